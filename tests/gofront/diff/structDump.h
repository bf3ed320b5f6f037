// The C++ side of the differential tests against Go's own front end.
//
// DumpStructs prints for one file, from our parser, exactly the records
// that tools/goparsedump prints from go/parser (see that tool's comment for
// the format): the first syntax error (position and message, which users
// see among a package's errors), or every struct type
// declared by a type specification with its fields' positions, types
// (ExprString), tags and comments (CommentText). CountTokens scans one
// file as tools/gotokencount does. DumpNodes checks every node's extent and
// the walk's order against go/ast.Inspect. Equal outputs mean our parser, scanner,
// position table, ExprString and CommentText agree with Go on that file.
//
// Functions keep no state; each call owns its file set and arena.

#ifndef MODELWARDEN_TESTS_GOFRONT_DIFF_STRUCTDUMP_H_
#define MODELWARDEN_TESTS_GOFRONT_DIFF_STRUCTDUMP_H_

#include <string>
#include <string_view>

#include "gofront/parser.h"

namespace mw::gofront::diff {

// The goparsedump block of the file at `path`, starting "FILE <path>\n";
// `all_errors` as goparsedump's -allerrors. With `drop_bodies` the file is
// parsed without keeping function bodies and the structs are read from the
// file's list of type specifications, as the analyzers read them.
// `go_release` picks the grammar (ParseOptions::go_release) of the go/parser
// that goparsedump was built with.
std::string DumpStructs(const std::string& path, bool all_errors,
                        bool drop_bodies = false,
                        int go_release = kNewestGoRelease);

// goparsedump -nodes (or -nodelist when `full`) for the file at `path`:
// every node our Walk visits, with its kind, Pos() and End() (and for an
// expression its ExprString), hashed.
std::string DumpNodes(const std::string& path, bool all_errors, bool full,
                      int go_release = kNewestGoRelease);

// The gotokencount line of the file at `path`: "<path> <tokens> <errors>\n".
std::string CountTokens(const std::string& path);

// Bytes outside '!'..'~' and the backslash as \xNN, "" as `""`: keeps a
// record's fields free of blanks, as goparsedump's escape does.
std::string EscapeField(std::string_view s);

}  // namespace mw::gofront::diff

#endif  // MODELWARDEN_TESTS_GOFRONT_DIFF_STRUCTDUMP_H_
