// Command goparsedump prints, for each Go file it is given, what go/parser
// makes of the file's struct types, in a line format that the C++ program
// tests/gofront/diff/parseDump.cpp prints from our own parser. The two
// outputs are compared file by file; any difference is a front-end bug
// (or a documented exception in the comparing test).
//
// Usage: goparsedump [-allerrors] [-bench runs [-noresolve]] [file ...]
// (no file arguments: one file name per stdin line)
//
// With -bench, nothing is dumped: the files are read into memory, then each
// run parses all of them with ParseComments, and the fastest run is printed
// as "files <n> bytes <b> seconds <s> cpu <c>" (wall clock and process CPU
// time; bench/parse_vs_goparser.sh reads it).
// -noresolve adds SkipObjectResolution, which our parser never does.
//
// -nodes prints, instead of the struct records, one line per file that
// parses: "NODES <count> <hash>", the number of nodes ast.Inspect visits
// and the 64-bit FNV-1a hash (hex) of the lines "<Type> <Pos> <End>\n" it
// would give for them in visiting order (Type as in "StructType", positions
// as token.Pos numbers of a fresh FileSet; an expression's line also has a
// blank and its types.ExprString before the newline). -nodelist prints
// those lines.
//
// -allerrors parses with AllErrors, as go/packages-based loaders do; without
// it go/parser keeps one error per line and stops after ten, as go vet's
// unit checker parses. The first error can differ between the two.
//
// Output, per file:
//
//	FILE <name>
//	ERROR <l:c> <message>             first syntax error (adjusted); nothing else follows
//	GOVERSION <version>               the file's GoVersion, from its //go:build line, if any
//	TYPE <l:c> <file:l:c> <name> <comment>
//	FIELD <l:c> <file:l:c> <names> <type> <tag> <doc> <comment>
//
// <l:c> is the unadjusted line:column, <file:l:c> the position after //line
// directives. <names> is the field's names joined by ",", "-" for an
// embedded field. <type> is go/types.ExprString of the field type, <tag> the
// tag literal as written ("-" when absent), <doc> and <comment> the
// CommentGroup.Text of the field's doc and line comment. Free texts are
// escaped byte-wise (see escape) so that every record stays on one line.
package main

import (
	"bufio"
	"flag"
	"fmt"
	"go/ast"
	"go/parser"
	"go/scanner"
	"go/token"
	"go/types"
	"os"
	"runtime"
	"strings"
	"syscall"
	"time"
)

func main() {
	runs := flag.Int("bench", 0, "time `runs` parses of all files instead of dumping")
	noResolve := flag.Bool("noresolve", false, "with -bench: skip object resolution")
	allErrors := flag.Bool("allerrors", false, "parse with AllErrors")
	nodes := flag.Bool("nodes", false, "print a hash of every node's type and extent")
	nodeList := flag.Bool("nodelist", false, "print every node's type and extent")
	flag.Parse()
	out := bufio.NewWriter(os.Stdout)
	defer out.Flush()
	if *runs > 0 {
		mode := parser.ParseComments
		if *noResolve {
			mode |= parser.SkipObjectResolution
		}
		if err := bench(out, fileNames(), *runs, mode); err != nil {
			fmt.Fprintln(os.Stderr, "goparsedump:", err)
			os.Exit(1)
		}
		return
	}
	mode := parser.ParseComments
	if *allErrors {
		mode |= parser.AllErrors
	}
	for _, name := range fileNames() {
		if *nodes || *nodeList {
			dumpNodes(out, name, mode, *nodeList)
		} else {
			dumpFile(out, name, mode)
		}
	}
}

func dumpNodes(out *bufio.Writer, name string, mode parser.Mode, full bool) {
	fmt.Fprintf(out, "FILE %s\n", name)
	src, err := os.ReadFile(name)
	if err != nil {
		fmt.Fprintf(out, "UNREADABLE\n")
		return
	}
	fset := token.NewFileSet()
	file, err := parser.ParseFile(fset, name, src, mode)
	if err != nil {
		fmt.Fprintf(out, "ERROR\n")
		return
	}
	const offset64, prime64 = 14695981039346656037, 1099511628211
	hash, count := uint64(offset64), 0
	ast.Inspect(file, func(n ast.Node) bool {
		if n == nil {
			return false
		}
		line := fmt.Sprintf("%s %d %d", strings.TrimPrefix(fmt.Sprintf("%T", n), "*ast."), n.Pos(), n.End())
		if e, ok := n.(ast.Expr); ok {
			line += " " + types.ExprString(e)
		}
		line += "\n"
		if full {
			out.WriteString(line)
		}
		for i := 0; i < len(line); i++ {
			hash = (hash ^ uint64(line[i])) * prime64
		}
		count++
		return true
	})
	fmt.Fprintf(out, "NODES %d %016x\n", count, hash)
}

func bench(out *bufio.Writer, names []string, runs int, mode parser.Mode) error {
	srcs := make([][]byte, len(names))
	total := 0
	for i, name := range names {
		src, err := os.ReadFile(name)
		if err != nil {
			return err
		}
		srcs[i] = src
		total += len(src)
	}
	best, bestCPU := time.Duration(0), time.Duration(0)
	for r := 0; r < runs; r++ {
		// A fresh FileSet per run keeps positions from growing across
		// runs, as each of our runs starts afresh too.
		fset := token.NewFileSet()
		runtime.GC()
		startCPU := cpuTime()
		start := time.Now()
		for i, src := range srcs {
			parser.ParseFile(fset, names[i], src, mode) // errors are expected in testdata
		}
		d, c := time.Since(start), cpuTime()-startCPU
		if r == 0 || d < best {
			best = d
		}
		if r == 0 || c < bestCPU {
			bestCPU = c
		}
	}
	fmt.Fprintf(out, "files %d bytes %d seconds %.6f cpu %.6f\n", len(names), total, best.Seconds(), bestCPU.Seconds())
	return nil
}

// cpuTime is the CPU time the process has used so far, the garbage
// collector's threads included: on a busy machine a fairer measure of
// what parsing costs than the wall clock.
func cpuTime() time.Duration {
	var ru syscall.Rusage
	if err := syscall.Getrusage(syscall.RUSAGE_SELF, &ru); err != nil {
		return 0
	}
	return time.Duration(ru.Utime.Nano() + ru.Stime.Nano())
}

func fileNames() []string {
	if flag.NArg() > 0 {
		return flag.Args()
	}
	var names []string
	in := bufio.NewScanner(os.Stdin)
	in.Buffer(make([]byte, 1<<16), 1<<20)
	for in.Scan() {
		if line := strings.TrimSpace(in.Text()); line != "" {
			names = append(names, line)
		}
	}
	return names
}

func dumpFile(out *bufio.Writer, name string, mode parser.Mode) {
	fmt.Fprintf(out, "FILE %s\n", name)
	src, err := os.ReadFile(name)
	if err != nil {
		fmt.Fprintf(out, "UNREADABLE\n")
		return
	}
	fset := token.NewFileSet()
	file, err := parser.ParseFile(fset, name, src, mode)
	if err != nil {
		// ParseFile sorts its error list; the first entry is the earliest
		// position. A non-list error (none is expected) shows as 0:0.
		line, col, msg := 0, 0, err.Error()
		if list, ok := err.(scanner.ErrorList); ok && len(list) > 0 {
			line, col, msg = list[0].Pos.Line, list[0].Pos.Column, list[0].Msg
		}
		fmt.Fprintf(out, "ERROR %d:%d %s\n", line, col, escape(msg))
		return
	}
	if file.GoVersion != "" {
		fmt.Fprintf(out, "GOVERSION %s\n", file.GoVersion)
	}
	ast.Inspect(file, func(n ast.Node) bool {
		spec, ok := n.(*ast.TypeSpec)
		if !ok {
			return true
		}
		st, ok := spec.Type.(*ast.StructType)
		if !ok {
			return true
		}
		fmt.Fprintf(out, "TYPE %s %s %s %s\n", rawPos(fset, st.Struct), fset.Position(st.Struct),
			spec.Name.Name, escape(spec.Comment.Text()))
		for _, f := range st.Fields.List {
			names := "-"
			if len(f.Names) > 0 {
				parts := make([]string, len(f.Names))
				for i, id := range f.Names {
					parts[i] = id.Name
				}
				names = strings.Join(parts, ",")
			}
			tag := "-"
			if f.Tag != nil {
				tag = escape(f.Tag.Value)
			}
			fmt.Fprintf(out, "FIELD %s %s %s %s %s %s %s\n", rawPos(fset, f.Pos()), fset.Position(f.Pos()),
				names, escape(types.ExprString(f.Type)), tag, escape(f.Doc.Text()), escape(f.Comment.Text()))
		}
		// Keep walking: a function literal in an array length can
		// declare further struct types.
		return true
	})
}

func rawPos(fset *token.FileSet, p token.Pos) string {
	pos := fset.PositionFor(p, false)
	return fmt.Sprintf("%d:%d", pos.Line, pos.Column)
}

// escape writes printable ASCII as is and every other byte, the backslash
// and the blank as \xNN, so a record's fields never contain a blank.
func escape(s string) string {
	if s == "" {
		return `""`
	}
	var b strings.Builder
	for i := 0; i < len(s); i++ {
		c := s[i]
		if c > ' ' && c < 0x7f && c != '\\' {
			b.WriteByte(c)
		} else {
			fmt.Fprintf(&b, `\x%02x`, c)
		}
	}
	return b.String()
}
