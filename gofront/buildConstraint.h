// Build constraints: the boolean expression of a //go:build line, read,
// evaluated and searched for a Go version the way go/build/constraint does.
//
// The grammar: or := and {"||" and}; and := not {"&&" not};
// not := ["!"] atom (a second "!" is an error); atom := tag | "(" or ")".
// A tag is a run of Unicode letters, digits, '_' and '.'. The reader is
// recursive, so, like Go's, it counts the `not` productions it enters and
// gives up with "build expression too large" past kMaxBuildExprSize: no line,
// however long, can take more than that many levels of stack, and the line
// that Go rejects for its size is rejected here too.
//
// A BuildExpr views the text of the line it was parsed from (its tags), so
// that text must outlive it. It is a plain value; read-only use from several
// threads at once is safe.

#ifndef MODELWARDEN_GOFRONT_BUILDCONSTRAINT_H_
#define MODELWARDEN_GOFRONT_BUILDCONSTRAINT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace mw::gofront {

// The most `not` productions one expression may enter, as in Go.
inline constexpr int kMaxBuildExprSize = 1000;

class BuildExpr {
 public:
  // Parses a "//go:build <expr>" line (one trailing newline allowed). An
  // error carries go/build/constraint's text: "not a build constraint",
  // "unexpected end of expression", "missing close paren", "unexpected
  // token )", "invalid syntax at |", "double negation not allowed",
  // "build expression too large" and the like.
  static Result<BuildExpr> Parse(std::string_view line);

  // Whether the expression holds when `has(tag)` says which tags are set.
  // Like Go, && and || look at their right side only when they must.
  template <class HasTag>
  bool Eval(const HasTag& has) const {
    return eval(root_, has);
  }

  // The minimum Go release the expression implies, as constraint.GoVersion
  // gives it: "go1.21", "go1", or "" when it can hold without one.
  std::string GoVersion() const;

 private:
  enum class Op : uint8_t { kTag, kNot, kAnd, kOr };
  struct Node {
    Op op;
    int32_t x = -1;  // operands: indices into nodes_
    int32_t y = -1;
    std::string_view tag;
  };
  friend class BuildExprParser;

  template <class HasTag>
  bool eval(int32_t i, const HasTag& has) const {
    const Node& n = nodes_[static_cast<size_t>(i)];
    switch (n.op) {
      case Op::kTag:
        return has(n.tag);
      case Op::kNot:
        return !eval(n.x, has);
      case Op::kAnd:
        return eval(n.x, has) && eval(n.y, has);
      case Op::kOr:
        return eval(n.x, has) || eval(n.y, has);
    }
    return false;
  }
  int64_t minVersion(int32_t i, int sign) const;

  std::vector<Node> nodes_;
  int32_t root_ = -1;
};

// Whether `line` is a //go:build line: the prefix followed by white space or
// nothing (constraint.IsGoBuild); the expression itself is not checked.
bool IsGoBuildLine(std::string_view line);

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_BUILDCONSTRAINT_H_
