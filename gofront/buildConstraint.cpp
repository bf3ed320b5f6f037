// Reading //go:build lines; see buildConstraint.h.

#include "gofront/buildConstraint.h"

#include <algorithm>
#include <charconv>

#include "gofront/unicodeClasses.h"
#include "support/utf8.h"

namespace mw::gofront {

namespace {

constexpr std::string_view kPrefix = "//go:build";

// The expression of a //go:build line, or false when the line is none
// (constraint's splitGoBuild).
bool splitGoBuild(std::string_view line, std::string_view* expr) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (line.find('\n') != std::string_view::npos) return false;
  if (!line.starts_with(kPrefix)) return false;
  line = TrimSpace(line).substr(kPrefix.size());
  // "//go:buildx" is another directive: the prefix must be followed by
  // white space, or by nothing at all.
  std::string_view trimmed = TrimSpace(line);
  if (line.size() == trimmed.size() && !line.empty()) return false;
  *expr = trimmed;
  return true;
}

}  // namespace

// The recursive-descent reader. An error stops it: every production
// returns -1 from then on, and the first error's text is kept.
class BuildExprParser {
 public:
  BuildExprParser(std::string_view s, BuildExpr* out) : s_(s), out_(out) {}

  Status Run() {
    int32_t x = orExpr();
    if (failed()) return Status::InvalidArgument(error_);
    if (!tok_.empty()) {
      return Status::InvalidArgument("unexpected token " + std::string(tok_));
    }
    out_->root_ = x;
    return Status::Ok();
  }

 private:
  using Op = BuildExpr::Op;

  bool failed() const { return !error_.empty(); }
  int32_t fail(std::string message) {
    if (!failed()) error_ = std::move(message);
    return -1;
  }
  int32_t node(Op op, int32_t x, int32_t y, std::string_view tag = {}) {
    out_->nodes_.push_back({op, x, y, tag});
    return static_cast<int32_t>(out_->nodes_.size() - 1);
  }

  // or := and {"||" and}. On return the next token has been read.
  int32_t orExpr() {
    int32_t x = andExpr();
    while (!failed() && tok_ == "||") {
      int32_t y = andExpr();
      if (failed()) break;
      x = node(Op::kOr, x, y);
    }
    return failed() ? -1 : x;
  }

  // and := not {"&&" not}.
  int32_t andExpr() {
    int32_t x = notExpr();
    while (!failed() && tok_ == "&&") {
      int32_t y = notExpr();
      if (failed()) break;
      x = node(Op::kAnd, x, y);
    }
    return failed() ? -1 : x;
  }

  // not := ["!"] atom. Every nesting level passes through here, so the
  // count bounds the recursion.
  int32_t notExpr() {
    if (++size_ > kMaxBuildExprSize) return fail("build expression too large");
    lex();
    if (failed()) return -1;
    if (tok_ == "!") {
      lex();
      if (failed()) return -1;
      if (tok_ == "!") return fail("double negation not allowed");
      int32_t x = atom();
      return failed() ? -1 : node(Op::kNot, x, -1);
    }
    return atom();
  }

  // atom := tag | "(" or ")". The current token has been read.
  int32_t atom() {
    if (tok_ == "(") {
      int32_t x = orExpr();
      if (failed()) {
        // Running out of text inside parentheses means one is not closed.
        if (error_ == "unexpected end of expression") {
          error_ = "missing close paren";
        }
        return -1;
      }
      if (tok_ != ")") return fail("missing close paren");
      lex();
      return failed() ? -1 : x;
    }
    if (!is_tag_) {
      if (tok_.empty()) return fail("unexpected end of expression");
      return fail("unexpected token " + std::string(tok_));
    }
    std::string_view tag = tok_;
    lex();
    return failed() ? -1 : node(Op::kTag, -1, -1, tag);
  }

  // Reads the next token into tok_: "" at the end, an operator, or a tag.
  void lex() {
    is_tag_ = false;
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    if (i_ >= s_.size()) {
      tok_ = {};
      return;
    }
    const char c = s_[i_];
    if (c == '(' || c == ')' || c == '!') {
      tok_ = s_.substr(i_++, 1);
      return;
    }
    if (c == '&' || c == '|') {
      if (i_ + 1 >= s_.size() || s_[i_ + 1] != c) {
        fail(std::string("invalid syntax at ") + c);
        return;
      }
      tok_ = s_.substr(i_, 2);
      i_ += 2;
      return;
    }
    size_t end = i_;
    while (end < s_.size()) {
      const DecodedRune d = DecodeRune(s_.substr(end));
      const auto r = static_cast<int32_t>(d.rune);
      if (!IsUnicodeLetter(r) && !IsUnicodeDigit(r) && r != '_' && r != '.') {
        break;
      }
      end += d.size;
    }
    if (end == i_) {
      std::string text = "invalid syntax at ";
      AppendRune(&text, DecodeRune(s_.substr(i_)).rune);
      fail(std::move(text));
      return;
    }
    tok_ = s_.substr(i_, end - i_);
    i_ = end;
    is_tag_ = true;
  }

  std::string_view s_;
  BuildExpr* out_;
  size_t i_ = 0;
  std::string_view tok_;
  bool is_tag_ = false;
  int size_ = 0;
  std::string error_;
};

Result<BuildExpr> BuildExpr::Parse(std::string_view line) {
  std::string_view text;
  if (!splitGoBuild(line, &text)) {
    return Status::InvalidArgument("not a build constraint");
  }
  BuildExpr expr;
  if (Status s = BuildExprParser(text, &expr).Run(); !s.ok()) return s;
  return expr;
}

bool IsGoBuildLine(std::string_view line) {
  std::string_view expr;
  return splitGoBuild(line, &expr);
}

// The minimum minor release implied by node i, or by its negation when
// sign < 0: -1 for none, 0 for go1, n for go1.n. The tree is as deep as
// the size limit allows, no deeper.
int64_t BuildExpr::minVersion(int32_t i, int sign) const {
  const Node& n = nodes_[static_cast<size_t>(i)];
  switch (n.op) {
    case Op::kAnd:
    case Op::kOr: {
      int64_t x = minVersion(n.x, sign);
      int64_t y = minVersion(n.y, sign);
      // A conjunction needs the later release, a disjunction the earlier;
      // under negation the two trade places.
      return (n.op == Op::kAnd) == (sign > 0) ? std::max(x, y) : std::min(x, y);
    }
    case Op::kNot:
      return minVersion(n.x, -sign);
    case Op::kTag:
      break;
  }
  if (sign < 0) return -1;  // !go1.21 implies nothing
  if (n.tag == "go1") return 0;
  // Like Go, the number is what follows the first "go1." anywhere in the
  // tag, read as strconv.Atoi reads it (tags hold no sign).
  size_t at = n.tag.find("go1.");
  if (at == std::string_view::npos) return -1;
  std::string_view digits = n.tag.substr(at + 4);
  int64_t v = 0;
  auto [end, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (digits.empty() || ec != std::errc() ||
      end != digits.data() + digits.size()) {
    return -1;
  }
  return v;
}

std::string BuildExpr::GoVersion() const {
  int64_t v = minVersion(root_, +1);
  if (v < 0) return "";
  if (v == 0) return "go1";
  return "go1." + std::to_string(v);
}

}  // namespace mw::gofront
