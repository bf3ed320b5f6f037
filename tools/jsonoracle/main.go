// Command jsonoracle prints what Go's encoding/json and strconv make of its
// input, so that tests can compare the C++ writer with Go byte for byte.
//
//	jsonoracle -mode=string  each input line is hex; prints json.Marshal of
//	                         the decoded bytes as a Go string, one per line
//	jsonoracle -mode=quote   the same lines; prints strconv.Quote of each
//	jsonoracle -mode=indent  stdin is one JSON document; prints it again
//	                         with json.MarshalIndent(v, "", "\t") (object
//	                         keys come out sorted, numbers keep their text)
package main

import (
	"bufio"
	"bytes"
	"encoding/hex"
	"encoding/json"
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
		default:
			fail(fmt.Errorf("unknown mode %q", *mode))
		}
		out.WriteByte('\n')
	}
	if err := in.Err(); err != nil {
		fail(err)
	}
}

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
