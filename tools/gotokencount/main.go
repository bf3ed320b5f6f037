// Command gotokencount scans each Go file it is given with go/scanner
// (comments included) and prints one line per file:
//
//	<name> <tokens> <errors>
//
// <tokens> counts every token up to EOF, the semicolons that the scanner
// inserts included; <errors> is the number of errors the scanner reported.
// The comparing test runs our scanner over the same files and expects the
// same counts.
//
// Usage: gotokencount [file ...]   (no arguments: one file name per stdin line)
package main

import (
	"bufio"
	"fmt"
	"go/scanner"
	"go/token"
	"os"
	"strings"
)

func main() {
	out := bufio.NewWriter(os.Stdout)
	defer out.Flush()
	for _, name := range fileNames() {
		src, err := os.ReadFile(name)
		if err != nil {
			fmt.Fprintf(out, "%s UNREADABLE\n", name)
			continue
		}
		tokens, errors := count(name, src)
		fmt.Fprintf(out, "%s %d %d\n", name, tokens, errors)
	}
}

func count(name string, src []byte) (tokens, errors int) {
	fset := token.NewFileSet()
	file := fset.AddFile(name, -1, len(src))
	var s scanner.Scanner
	s.Init(file, src, func(token.Position, string) { errors++ }, scanner.ScanComments)
	for {
		_, tok, _ := s.Scan()
		if tok == token.EOF {
			return tokens, errors
		}
		tokens++
	}
}

func fileNames() []string {
	if len(os.Args) > 1 {
		return os.Args[1:]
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
