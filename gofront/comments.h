// Comment text: what a comment group says, without its markup, as go/ast's
// CommentGroup.Text gives it.
//
// The model table keeps the text of each type's and field's line comment.
// The rules, all Go's: the markers (`//`, `/*`, `*/`) go, and so does the
// first blank after `//`; directives (`//go:generate`, `//line f:1`,
// `//export f`, `//extern f`, any `//word:word`) are dropped whole; carriage
// returns go (Go's scanner drops them from comments); lines lose their
// trailing blanks, tabs and line ends; leading and trailing empty lines go
// and runs of empty lines become one; a non-empty text ends in "\n".
//
// Pure functions: safe from any thread.

#ifndef MODELWARDEN_GOFRONT_COMMENTS_H_
#define MODELWARDEN_GOFRONT_COMMENTS_H_

#include <string>
#include <string_view>

#include "gofront/ast.h"

namespace mw::gofront {

// The text of g; "" for nullptr or a group that holds only directives.
std::string CommentText(const ast::CommentGroup* g);

// Whether c, a `//` comment's text after the two slashes, is a directive
// that CommentText leaves out ("go:embed x", "line a.go:3", "export F").
bool IsCommentDirective(std::string_view c);

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_COMMENTS_H_
