// Command jsonoracle prints what Go's encoding/json and strconv make of its
// input, so that tests can compare the C++ writer with Go byte for byte.
//
//	jsonoracle -mode=string  each input line is hex; prints json.Marshal of
//	                         the decoded bytes as a Go string, one per line
//	jsonoracle -mode=quote   the same lines; prints strconv.Quote of each
//	jsonoracle -mode=indent  stdin is one JSON document; prints it again
//	                         with json.MarshalIndent(v, "", "\t") (object
//	                         keys come out sorted, numbers keep their text)
//	jsonoracle -mode=sprintf each line is a hex format; prints, in hex,
//	                         fmt.Sprintf of it with the arguments of
//	                         sprintfArgs
//	jsonoracle -mode=parseint each line is hex; prints the value of
//	                         strconv.ParseInt(s, 0, 64) or the flag
//	                         package's error text for it
package main

import (
	"bufio"
	"bytes"
	"encoding/hex"
	"encoding/json"
	"errors"
	"flag"
	"fmt"
	"io"
	"os"
	"strconv"
)

func main() {
	mode := flag.String("mode", "string", "string, quote or indent")
	flag.Parse()
	out := bufio.NewWriter(os.Stdout)
	defer out.Flush()
	if *mode == "indent" {
		if err := reindent(os.Stdin, out); err != nil {
			fail(err)
		}
		return
	}
	in := bufio.NewScanner(os.Stdin)
	in.Buffer(make([]byte, 1<<20), 1<<26)
	for in.Scan() {
		raw, err := hex.DecodeString(in.Text())
		if err != nil {
			fail(err)
		}
		switch *mode {
		case "string":
			text, err := json.Marshal(string(raw))
			if err != nil {
				fail(err)
			}
			out.Write(text)
		case "quote":
			out.WriteString(strconv.Quote(string(raw)))
		case "sprintf":
			out.WriteString(hex.EncodeToString([]byte(fmt.Sprintf(string(raw), sprintfArgs...))))
		case "parseint":
			v, err := strconv.ParseInt(string(raw), 0, 64)
			switch {
			case errors.Is(err, strconv.ErrRange):
				out.WriteString("value out of range")
			case err != nil:
				out.WriteString("parse error")
			default:
				out.WriteString(strconv.FormatInt(v, 10))
			}
		default:
			fail(fmt.Errorf("unknown mode %q", *mode))
		}
		out.WriteByte('\n')
	}
	if err := in.Err(); err != nil {
		fail(err)
	}
}

// sprintfArgs must match the argument list of the C++ test that uses the
// sprintf mode (tests/support/oracleComparison.cpp).
var sprintfArgs = []any{"h\u00e9llo", 42, -7, uint(255), true, []byte("a\x00\xff"), "", 0}

func reindent(r io.Reader, w io.Writer) error {
	data, err := io.ReadAll(r)
	if err != nil {
		return err
	}
	dec := json.NewDecoder(bytes.NewReader(data))
	dec.UseNumber()
	var v any
	if err := dec.Decode(&v); err != nil {
		return err
	}
	text, err := json.MarshalIndent(v, "", "\t")
	if err != nil {
		return err
	}
	_, err = w.Write(text)
	return err
}

func fail(err error) {
	fmt.Fprintln(os.Stderr, "jsonoracle:", err)
	os.Exit(1)
}
