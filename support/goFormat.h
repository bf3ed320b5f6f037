// Go-style printf formatting: the verbs of Go's fmt package that our
// messages, log lines and help texts use, with Go's exact output.
//
// Supported: %s %q %v %d %x %X %t %c %b %o %O %U %T with flags '-', '0',
// '+', ' ', '#', width and precision (e.g. %-12s, %02x, %.3s, %*d), explicit
// argument indexes (%[1]s, later verbs going on from the index) and %%. A verb without an argument is
// written as "%!s(MISSING)"; a verb that does not fit its argument's kind is
// written in Go's "%!verb(type=value)" form; unused arguments are listed as
// Go does ("%!(EXTRA type=value, ...)").
//
// An argument is a FormatArg: a text, an integer, a boolean, a byte string
// (for %x of a digest), or a custom value that renders itself (syntax nodes
// use this for Go's generic "&{...}" rendering). Functions here keep no
// state and are safe to call from any thread.

#ifndef MODELWARDEN_SUPPORT_GOFORMAT_H_
#define MODELWARDEN_SUPPORT_GOFORMAT_H_

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace mw {

class FormatArg {
 public:
  enum class Kind : uint8_t { kString, kInt, kUint, kBool, kBytes, kCustom };

  // Renders a custom value for `verb` (the verb letter, e.g. 's' or 'v'),
  // appending to *out. Go's generic form for records is the renderer's job.
  using RenderFn = void (*)(const void* value, char verb, std::string* out);

  FormatArg(std::string_view s) : kind_(Kind::kString), str_(s) {}  // NOLINT
  FormatArg(const char* s) : kind_(Kind::kString), str_(s) {}       // NOLINT
  FormatArg(const std::string& s) : kind_(Kind::kString), str_(s) {}  // NOLINT
  FormatArg(int v) : kind_(Kind::kInt), int_(v) {}                  // NOLINT
  FormatArg(long v) : kind_(Kind::kInt), int_(v) {}                 // NOLINT
  FormatArg(long long v) : kind_(Kind::kInt), int_(v) {}            // NOLINT
  FormatArg(unsigned v) : kind_(Kind::kUint), uint_(v) {}           // NOLINT
  FormatArg(unsigned long v) : kind_(Kind::kUint), uint_(v) {}      // NOLINT
  FormatArg(unsigned long long v) : kind_(Kind::kUint), uint_(v) {}  // NOLINT
  FormatArg(bool v) : kind_(Kind::kBool), bool_(v) {}               // NOLINT

  // A byte string: %x writes it as lowercase hex, %s as its bytes.
  static FormatArg Bytes(std::string_view bytes) {
    FormatArg a(bytes);
    a.kind_ = Kind::kBytes;
    return a;
  }
  // A value that renders itself; `value` must outlive the formatting call.
  // `type_name` is the Go type that %T, "%!(EXTRA ...)" and bad-verb markers
  // show (e.g. "*ast.StarExpr"). Width, precision and flags are not applied
  // to custom values: the renderer sees only the verb.
  static FormatArg Custom(const void* value, RenderFn render,
                          std::string_view type_name = {}) {
    FormatArg a(type_name);
    a.kind_ = Kind::kCustom;
    a.custom_ = value;
    a.render_ = render;
    return a;
  }

  Kind kind() const { return kind_; }
  std::string_view str() const { return str_; }
  long long int_value() const { return int_; }
  unsigned long long uint_value() const { return uint_; }
  bool bool_value() const { return bool_; }
  const void* custom() const { return custom_; }
  // For a custom value, str() holds its Go type name (may be empty).
  RenderFn render() const { return render_; }

 private:
  Kind kind_;
  std::string_view str_;
  long long int_ = 0;
  unsigned long long uint_ = 0;
  bool bool_ = false;
  const void* custom_ = nullptr;
  RenderFn render_ = nullptr;
};

// Appends the formatted text to *out.
void GoAppendf(std::string* out, std::string_view format,
               std::span<const FormatArg> args);

// Returns the formatted text.
std::string GoSprintf(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string GoFormat(std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  return GoSprintf(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

// strconv.Quote: a double-quoted Go string literal for s. Printable runes
// (by Go's rules) stay as they are; other runes and bytes of invalid UTF-8
// are escaped as Go escapes them.
std::string GoQuote(std::string_view s);

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_GOFORMAT_H_
