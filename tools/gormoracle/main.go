// Command gormoracle prints what gorm.io/gorm's schema.Parse concludes about
// every struct type of a Go package, so that tests can compare modelwarden's
// own view of GORM's rules with GORM itself.
//
// Usage: gormoracle -o OUT.json [-gorm VERSION] [-keep] FILE_OR_DIR...
//
// The .go files named (directories: their .go files, test files excluded)
// must form one package. The packages in the folders below a directory
// named are copied with it, below the package, whose files import them as
// oracle/<package>/<folder>. They are copied into a temporary module that
// requires gorm.io/gorm through this tool's go.mod (or at VERSION, such as
// v1.25.5, when -gorm names one), next to a generated test
// that calls schema.Parse on a pointer to each struct type (each with a
// cache of its own and the default naming strategy) and writes the records
// of package describe, sorted by name, to OUT.json. The package's import
// path there is "oracle/<package name>", which GORM's error texts show. A
// schema.Parse that panics (older releases do on some models) is recorded
// as the error "panic: <value>" and no schema.
//
// Generic struct types are left out (they cannot be named without type
// arguments). A struct type declared at the top of a function's body is
// described as "<function>.<Type>": the copy of its file gets a function
// that declares the same types in the same order (so that they shadow the
// package's as the originals do) and hands back a pointer to each. Types
// declared in methods, in nested blocks or after a statement that they
// could depend on are left out.
package main

import (
	"bytes"
	"flag"
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"sort"
	"strings"
)

func main() {
	out := flag.String("o", "", "where to write the JSON records")
	keep := flag.Bool("keep", false, "keep the temporary module and print its path")
	gorm := flag.String("gorm", "", "the gorm.io/gorm version to run (default: this tool's go.mod's)")
	flag.Parse()
	if *out == "" || flag.NArg() == 0 || (*gorm != "" && !strings.HasPrefix(*gorm, "v")) {
		fmt.Fprintln(os.Stderr, "usage: gormoracle -o OUT.json [-gorm VERSION] [-keep] FILE_OR_DIR...")
		os.Exit(2)
	}
	if err := run(*out, *gorm, *keep, flag.Args()); err != nil {
		fmt.Fprintln(os.Stderr, "gormoracle:", err)
		os.Exit(1)
	}
}

func run(out, gorm string, keep bool, args []string) error {
	files, err := goFiles(args)
	if err != nil {
		return err
	}
	pkg, types, locals, err := structTypes(files)
	if err != nil {
		return err
	}
	toolDir, err := sourceDir()
	if err != nil {
		return err
	}
	outAbs, err := filepath.Abs(out)
	if err != nil {
		return err
	}

	work, err := os.MkdirTemp("", "gormoracle-")
	if err != nil {
		return err
	}
	if keep {
		fmt.Println(work)
	} else {
		defer os.RemoveAll(work)
	}
	if err := writeModule(work, toolDir, gorm); err != nil {
		return err
	}
	pkgDir := filepath.Join(work, pkg)
	if err := os.Mkdir(pkgDir, 0o755); err != nil {
		return err
	}
	for _, f := range files {
		data, err := os.ReadFile(f)
		if err != nil {
			return err
		}
		for _, l := range locals {
			if l.file == f {
				data = append(data, l.redeclare()...)
			}
		}
		if err := os.WriteFile(filepath.Join(pkgDir, filepath.Base(f)), data, 0o644); err != nil {
			return err
		}
	}
	for _, a := range args {
		if err := copyPackagesBelow(a, pkgDir); err != nil {
			return err
		}
	}
	if err := os.WriteFile(filepath.Join(pkgDir, "zz_gormoracle_test.go"), generatedTest(pkg, types, locals), 0o644); err != nil {
		return err
	}

	cmd := exec.Command("go", "test", "-count=1", "-run", "^TestGormOracle$", "./"+pkg)
	cmd.Dir = work
	cmd.Env = append(os.Environ(), "GORMORACLE_OUT="+outAbs, "GOFLAGS=-mod=mod", "GOWORK=off")
	var output bytes.Buffer
	cmd.Stdout = &output
	cmd.Stderr = &output
	if err := cmd.Run(); err != nil {
		return fmt.Errorf("go test: %v\n%s", err, output.String())
	}
	return nil
}

// copyPackagesBelow copies the packages in the folders below dir (when dir
// is a folder), their non-test .go files, to the same places below
// pkgDir: the package's files import them as oracle/<package>/<folder>.
func copyPackagesBelow(dir, pkgDir string) error {
	if st, err := os.Stat(dir); err != nil || !st.IsDir() {
		return err
	}
	return filepath.WalkDir(dir, func(path string, d os.DirEntry, err error) error {
		if err != nil || d.IsDir() || path == dir {
			return err
		}
		rel, err := filepath.Rel(dir, path)
		if err != nil {
			return err
		}
		if filepath.Dir(rel) == "." || !strings.HasSuffix(rel, ".go") || strings.HasSuffix(rel, "_test.go") {
			return nil
		}
		data, err := os.ReadFile(path)
		if err != nil {
			return err
		}
		to := filepath.Join(pkgDir, rel)
		if err := os.MkdirAll(filepath.Dir(to), 0o755); err != nil {
			return err
		}
		return os.WriteFile(to, data, 0o644)
	})
}

// goFiles expands directories to their non-test .go files.
func goFiles(args []string) ([]string, error) {
	var files []string
	for _, a := range args {
		st, err := os.Stat(a)
		if err != nil {
			return nil, err
		}
		if !st.IsDir() {
			files = append(files, a)
			continue
		}
		matches, err := filepath.Glob(filepath.Join(a, "*.go"))
		if err != nil {
			return nil, err
		}
		for _, m := range matches {
			if !strings.HasSuffix(m, "_test.go") {
				files = append(files, m)
			}
		}
	}
	if len(files) == 0 {
		return nil, fmt.Errorf("no .go files in %v", args)
	}
	return files, nil
}

// localTypes are the struct types declared at the top of one function's
// body, with the text of every type declaration there, in order.
type localTypes struct {
	file  string
	fn    string
	decls []string
	names []string
}

// redeclare is the function appended to the copy of the file: the same
// declarations, and a pointer to each struct type with its label.
func (l localTypes) redeclare() string {
	var b strings.Builder
	fmt.Fprintf(&b, "\nfunc gormoracleLocals_%s() (labels []string, values []any) {\n", l.fn)
	for _, d := range l.decls {
		fmt.Fprintf(&b, "\t%s\n", d)
	}
	for _, n := range l.names {
		fmt.Fprintf(&b, "\tlabels = append(labels, %q)\n\tvalues = append(values, &%s{})\n", l.fn+"."+n, n)
	}
	b.WriteString("\treturn labels, values\n}\n")
	return b.String()
}

func isPlainStruct(ts *ast.TypeSpec) bool {
	_, isStruct := ts.Type.(*ast.StructType)
	return isStruct && ts.TypeParams == nil && !ts.Assign.IsValid()
}

// structTypes gives the package name, the names of the package-level,
// non-generic struct types that the files declare, sorted, and the struct
// types declared at the top of the functions' bodies.
func structTypes(files []string) (string, []string, []localTypes, error) {
	fset := token.NewFileSet()
	pkg := ""
	var names []string
	var locals []localTypes
	for _, path := range files {
		src, err := os.ReadFile(path)
		if err != nil {
			return "", nil, nil, err
		}
		f, err := parser.ParseFile(fset, path, src, parser.SkipObjectResolution)
		if err != nil {
			return "", nil, nil, err
		}
		if pkg != "" && f.Name.Name != pkg {
			return "", nil, nil, fmt.Errorf("%s: package %s, not %s", path, f.Name.Name, pkg)
		}
		pkg = f.Name.Name
		for _, decl := range f.Decls {
			if fn, ok := decl.(*ast.FuncDecl); ok && fn.Recv == nil && fn.Body != nil {
				if l := localsOf(fset, src, path, fn); len(l.names) > 0 {
					locals = append(locals, l)
				}
				continue
			}
			gen, ok := decl.(*ast.GenDecl)
			if !ok || gen.Tok != token.TYPE {
				continue
			}
			for _, spec := range gen.Specs {
				if ts := spec.(*ast.TypeSpec); isPlainStruct(ts) {
					names = append(names, ts.Name.Name)
				}
			}
		}
	}
	sort.Strings(names)
	return pkg, names, locals, nil
}

// localsOf reads the type declarations that open fn's body: those before
// its first other statement, which they cannot depend on.
func localsOf(fset *token.FileSet, src []byte, path string, fn *ast.FuncDecl) localTypes {
	l := localTypes{file: path, fn: fn.Name.Name}
	for _, stmt := range fn.Body.List {
		ds, ok := stmt.(*ast.DeclStmt)
		if !ok {
			break
		}
		gen, ok := ds.Decl.(*ast.GenDecl)
		if !ok || gen.Tok != token.TYPE {
			break
		}
		from, to := fset.Position(gen.Pos()).Offset, fset.Position(gen.End()).Offset
		l.decls = append(l.decls, string(src[from:to]))
		for _, spec := range gen.Specs {
			if ts := spec.(*ast.TypeSpec); isPlainStruct(ts) {
				l.names = append(l.names, ts.Name.Name)
			}
		}
	}
	return l
}

// sourceDir is this tool's own directory, whose go.mod and go.sum pin GORM.
func sourceDir() (string, error) {
	_, file, _, ok := runtime.Caller(0)
	if !ok {
		return "", fmt.Errorf("cannot find the tool's source directory")
	}
	dir := filepath.Dir(file)
	if _, err := os.Stat(filepath.Join(dir, "go.mod")); err != nil {
		return "", fmt.Errorf("the tool's source directory %s has no go.mod (run it with go run)", dir)
	}
	return dir, nil
}

// writeModule writes the temporary module: this tool's requirements (with
// gorm.io/gorm at version gorm, if given), and this tool itself (for
// package describe) through a replace directive. The go command adds the
// sums of another version (-mod=mod).
func writeModule(work, toolDir, gorm string) error {
	mod, err := os.ReadFile(filepath.Join(toolDir, "go.mod"))
	if err != nil {
		return err
	}
	sum, err := os.ReadFile(filepath.Join(toolDir, "go.sum"))
	if err != nil {
		return err
	}
	text := strings.Replace(string(mod), "module modelwarden/tools/gormoracle", "module oracle", 1)
	text += fmt.Sprintf("\nrequire modelwarden/tools/gormoracle v0.0.0\n\nreplace modelwarden/tools/gormoracle => %s\n", toolDir)
	if gorm != "" {
		// A replace pins the version whatever the requirements select.
		text += fmt.Sprintf("\nreplace gorm.io/gorm => gorm.io/gorm %s\n", gorm)
	}
	if err := os.WriteFile(filepath.Join(work, "go.mod"), []byte(text), 0o644); err != nil {
		return err
	}
	return os.WriteFile(filepath.Join(work, "go.sum"), sum, 0o644)
}

func generatedTest(pkg string, types []string, locals []localTypes) []byte {
	var b bytes.Buffer
	fmt.Fprintf(&b, "package %s\n\n", pkg)
	b.WriteString("import (\n\t\"os\"\n\t\"testing\"\n\n\t\"modelwarden/tools/gormoracle/describe\"\n)\n\n")
	b.WriteString("func TestGormOracle(t *testing.T) {\n\tmodels := []describe.Model{\n")
	for _, name := range types {
		fmt.Fprintf(&b, "\t\tdescribe.Parse(%q, &%s{}),\n", name, name)
	}
	b.WriteString("\t}\n")
	for _, l := range locals {
		fmt.Fprintf(&b, "\t{\n\t\tlabels, values := gormoracleLocals_%s()\n", l.fn)
		b.WriteString("\t\tfor i, v := range values {\n\t\t\tmodels = append(models, describe.Parse(labels[i], v))\n\t\t}\n\t}\n")
	}
	b.WriteString("\tif err := describe.Write(os.Getenv(\"GORMORACLE_OUT\"), models); err != nil {\n\t\tt.Fatal(err)\n\t}\n}\n")
	return b.Bytes()
}
