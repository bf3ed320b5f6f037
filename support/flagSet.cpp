// Go's flag package: parseOne's steps, the texts of its errors and
// PrintDefaults' layout, kept byte for byte so that our usage output and
// messages read exactly like those of a Go command.

#include "support/flagSet.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "support/goFormat.h"

namespace mw {
namespace {

// FlagSet::Bool hands out ptr(), so a later Set shows through the caller's pointer. Text that does
// not parse leaves the value as it was.
class BoolValue final : public FlagValue {
 public:
  explicit BoolValue(bool v) : value_(v) {}
  Status Set(std::string_view text) override {
    const std::optional<bool> b = ParseGoBool(text);
    if (!b) return Status::InvalidArgument("parse error");
    value_ = *b;
    return Status::Ok();
  }
  std::string String() const override { return value_ ? "true" : "false"; }
  std::string ZeroString() const override { return "false"; }
  bool IsBoolFlag() const override { return true; }
  bool* ptr() { return &value_; }

 private:
  bool value_;
};

class IntValue final : public FlagValue {
 public:
  explicit IntValue(int64_t v) : value_(v) {}
  Status Set(std::string_view text) override {
    Result<int64_t> r = ParseGoInt(text);
    return std::move(r).get(value_);
  }
  std::string String() const override { return std::to_string(value_); }
  std::string ZeroString() const override { return "0"; }
  std::string_view TypeName() const override { return "int"; }
  int64_t* ptr() { return &value_; }

 private:
  int64_t value_;
};

// Set accepts any text, the empty one included. Listing recognises this class by its type to print
// the default in quotes, so a text flag of another class is listed without them.
class StringValue final : public FlagValue {
 public:
  explicit StringValue(std::string v) : value_(std::move(v)) {}
  Status Set(std::string_view text) override {
    value_.assign(text);
    return Status::Ok();
  }
  std::string String() const override { return value_; }
  std::string ZeroString() const override { return ""; }
  std::string_view TypeName() const override { return "string"; }
  std::string* ptr() { return &value_; }

 private:
  std::string value_;
};

// Sets the one bit in which ASCII upper and lower case differ. Other characters may change too
// ('@' becomes '`'), but only 'X' and 'x' give 'x', so comparing the result with a letter or a
// letter range is exact. Digits already have the bit set.
char lower(char c) { return static_cast<char>(c | ('x' - 'X')); }

// strconv's underscoreOK: underscores only between digits or after a base
// prefix, as in Go integer literals ("1_000", "0x_1F"; not "_1", "1__0").
bool underscoreOK(std::string_view s) {
  char saw = '^';  // ^ start, 0 digit or prefix, _ underscore, ! other
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' &&
      (lower(s[1]) == 'b' || lower(s[1]) == 'o' || lower(s[1]) == 'x')) {
    i = 2;
    // The prefix counts as a digit, which is what lets "0x_1F" through.
    saw = '0';
    hex = lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if ((c >= '0' && c <= '9') ||
        (hex && lower(c) >= 'a' && lower(c) <= 'f')) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    // An underscore must be followed by a digit, so "1_.5" fails here. In "1._5" the dot sets saw
    // to '!', and the underscore after it fails above.
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

enum class IntError : uint8_t { kNone, kSyntax, kRange };

// strconv.ParseUint(s, 0, 64). Overflow is reported as soon as it happens,
// even when a bad digit follows, as Go does.
IntError parseUint(std::string_view s, uint64_t* out) {
  *out = 0;
  if (s.empty()) return IntError::kSyntax;
  // The whole text is kept because underscoreOK needs to see the base prefix that is cut from s
  // below.
  const std::string_view s0 = s;
  unsigned base = 10;
  if (s[0] == '0') {
    if (s.size() >= 3 && lower(s[1]) == 'b') {
      base = 2;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && lower(s[1]) == 'o') {
      base = 8;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && lower(s[1]) == 'x') {
      base = 16;
      s.remove_prefix(2);
    } else {
      // A leading 0 alone means octal: "010" is 8 and "08" is a syntax error. "0" leaves no
      // digits, so the loop does not run and the result is 0. "0x" is too short for the branch
      // above and fails here, since 'x' is no octal digit.
      base = 8;
      s.remove_prefix(1);
    }
  }
  // For base 10 this is 1844674407370955162. One less times 10 is 18446744073709551610, which
  // still fits in 64 bits; the digit added afterwards can still overflow, so the loop checks the
  // sum separately.
  const uint64_t cutoff = UINT64_MAX / base + 1;  // n*base overflows from here
  bool underscores = false;
  uint64_t n = 0;
  for (const char c : s) {
    unsigned d;
    if (c == '_') {
      underscores = true;
      continue;
    } else if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (lower(c) >= 'a' && lower(c) <= 'z') {
      // Letters up to 'z' become 10 to 35, and the comparison with base then rejects those the
      // base does not have.
      d = static_cast<unsigned>(lower(c) - 'a') + 10;
    } else {
      return IntError::kSyntax;
    }
    if (d >= base) return IntError::kSyntax;
    if (n >= cutoff) return IntError::kRange;
    n *= base;
    const uint64_t n1 = n + d;
    // Unsigned addition wraps around, so a sum smaller than n means overflow.
    if (n1 < n) return IntError::kRange;
    n = n1;
  }
  // Checked only after the loop, so a number that overflows reports kRange even when its
  // underscores are misplaced.
  if (underscores && !underscoreOK(s0)) return IntError::kSyntax;
  *out = n;
  return IntError::kNone;
}

// flag.UnquoteUsage: a back-quoted word in the usage names the value in the
// listing and loses its quotes; else the value's type word.
std::pair<std::string, std::string> unquoteUsage(const Flag& flag) {
  const std::string& usage = flag.usage;
  const size_t i = usage.find('`');
  if (i != std::string::npos) {
    const size_t j = usage.find('`', i + 1);
    if (j != std::string::npos) {
      // "write to `file` now" gives the name "file" and the text "write to file now". Only the
      // first pair of quotes is treated this way, and a single quote without a partner stays in
      // the text.
      std::string name = usage.substr(i + 1, j - i - 1);
      std::string text = usage.substr(0, i) + name + usage.substr(j + 1);
      return {std::move(name), std::move(text)};
    }
  }
  return {std::string(flag.value->TypeName()), usage};
}

// Counts the leading characters of s that match prefix. Only s is folded, so prefix must be given
// in lower case.
size_t commonPrefixFold(std::string_view s, std::string_view prefix) {
  size_t n = 0;
  while (n < s.size() && n < prefix.size() && lower(s[n]) == prefix[n]) ++n;
  return n;
}

// strconv.ParseFloat(s, 64): the value in *out, or the error.
IntError parseFloat(std::string_view s, double* out) {
  if (s.empty()) return IntError::kSyntax;
  // Infinity and NaN, as strconv's special() reads them.
  {
    std::string_view t = s;
    size_t sign = 0;
    if (t[0] == '+' || t[0] == '-') {
      sign = 1;
      t.remove_prefix(1);
    }
    if (!t.empty() && lower(t[0]) == 'i') {
      size_t n = commonPrefixFold(t, "infinity");
      // Only the full words "inf" and "infinity" count. The test below also needs the word to
      // reach the end of s, so "infinit" and "inf1" fall through to the digit scan, which finds no
      // digits and reports a syntax error.
      if (n > 3 && n < 8) n = 3;
      if ((n == 3 || n == 8) && sign + n == s.size()) {
        *out = s[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        return IntError::kNone;
      }
    } else if (sign == 0 && !t.empty() && lower(t[0]) == 'n' &&
               commonPrefixFold(t, "nan") == 3 && s.size() == 3) {
      *out = std::nan("");
      return IntError::kNone;
    }
  }
  // The Go syntax of a floating-point literal, underscores allowed.
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool hex = false;
  if (i + 1 < s.size() && s[i] == '0' && lower(s[i + 1]) == 'x') {
    hex = true;
    i += 2;
  }
  bool digits = false, dot = false, underscores = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '_') {
      underscores = true;
    } else if (c == '.') {
      // A second dot stops the scan short of the end, so "1.2.3" is rejected by the length check
      // further down.
      if (dot) break;
      dot = true;
    } else if ((c >= '0' && c <= '9') ||
               (hex && lower(c) >= 'a' && lower(c) <= 'f')) {
      digits = true;
    } else {
      break;
    }
  }
  if (!digits) return IntError::kSyntax;
  // 'e' is itself a digit in a hexadecimal mantissa, so the exponent is marked by 'p' there:
  // "0x1p4" is 16.
  if (i < s.size() && lower(s[i]) == (hex ? 'p' : 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool exp_digits = false;
    for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '_'); ++i) {
      if (s[i] == '_') {
        underscores = true;
      } else {
        exp_digits = true;
      }
    }
    if (!exp_digits) return IntError::kSyntax;
  } else if (hex) {
    return IntError::kSyntax;  // a hexadecimal mantissa needs its p exponent
  }
  if (i != s.size()) return IntError::kSyntax;
  if (underscores && !underscoreOK(s)) return IntError::kSyntax;
  // strtod does not know underscores and needs a terminated string, hence the copy. The checks
  // above come first because strtod accepts more than this syntax, such as leading spaces, and
  // stops silently at the first character it cannot use.
  std::string plain;
  for (char c : s) {
    if (c != '_') plain.push_back(c);
  }
  errno = 0;
  *out = std::strtod(plain.c_str(), nullptr);
  // strtod may set ERANGE for results that are too small as well. Only an infinite result is an
  // error: "1e400" is out of range, while "1e-400" is accepted as what strtod returns.
  if (errno == ERANGE && std::isinf(*out)) return IntError::kRange;
  return IntError::kNone;
}

}  // namespace

std::optional<bool> ParseGoBool(std::string_view text) {
  if (text == "1" || text == "t" || text == "T" || text == "TRUE" ||
      text == "true" || text == "True") {
    return true;
  }
  if (text == "0" || text == "f" || text == "F" || text == "FALSE" ||
      text == "false" || text == "False") {
    return false;
  }
  return std::nullopt;
}

// Takes the sign off, reads the magnitude as unsigned and then checks it against the signed range.
// Only one sign is removed, so "--5" fails in parseUint, as does a sign with nothing after it.
Result<int64_t> ParseGoInt(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
  } else if (!s.empty() && s[0] == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  uint64_t un = 0;
  const IntError err = text.empty() ? IntError::kSyntax : parseUint(s, &un);
  if (err == IntError::kSyntax) return Status::InvalidArgument("parse error");
  constexpr uint64_t kCutoff = uint64_t{1} << 63;
  // The negative side reaches one further: 9223372036854775808 is out of range, but
  // -9223372036854775808 is accepted.
  if (err == IntError::kRange || (!negative && un >= kCutoff) ||
      (negative && un > kCutoff)) {
    return Status::InvalidArgument("value out of range");
  }
  // Two's complement negation in unsigned arithmetic keeps -2^63 exact.
  return static_cast<int64_t>(negative ? 0 - un : un);
}

// No sign is removed first, so even "+5" is a parse error.
Result<uint64_t> ParseGoUint(std::string_view text) {
  uint64_t n = 0;
  switch (parseUint(text, &n)) {
    case IntError::kNone:
      return n;
    case IntError::kSyntax:
      return Status::InvalidArgument("parse error");
    case IntError::kRange:
      break;
  }
  return Status::InvalidArgument("value out of range");
}

Result<double> ParseGoFloat(std::string_view text) {
  double v = 0;
  switch (parseFloat(text, &v)) {
    case IntError::kNone:
      return v;
    case IntError::kSyntax:
      return Status::InvalidArgument("parse error");
    case IntError::kRange:
      break;
  }
  return Status::InvalidArgument("value out of range");
}

void FlagSet::add(FlagValue* value, std::string name, std::string usage) {
  if (flags_.count(name) != 0) {
    // Flag tables are fixed in code, so this is a programmer error, as it
    // is a panic in Go.
    std::fprintf(stderr, "flag redefined: %s\n", name.c_str());
    std::abort();
  }
  Flag flag;
  // Copied, not moved, because name is moved into the map key below.
  flag.name = name;
  flag.usage = std::move(usage);
  // Taken once, here, so that Listing can still show the registered default after Parse has
  // changed the value.
  flag.def_value = value->String();
  flag.value = value;
  flags_.emplace(std::move(name), std::move(flag));
}

bool* FlagSet::Bool(std::string name, bool def, std::string usage) {
  auto v = std::make_unique<BoolValue>(def);
  // The value lives on the heap, so this pointer stays good when the unique_ptr moves into owned_
  // and when that vector grows.
  bool* p = v->ptr();
  add(v.get(), std::move(name), std::move(usage));
  owned_.push_back(std::move(v));
  return p;
}

int64_t* FlagSet::Int(std::string name, int64_t def, std::string usage) {
  auto v = std::make_unique<IntValue>(def);
  int64_t* p = v->ptr();
  add(v.get(), std::move(name), std::move(usage));
  owned_.push_back(std::move(v));
  return p;
}

std::string* FlagSet::String(std::string name, std::string def,
                             std::string usage) {
  auto v = std::make_unique<StringValue>(std::move(def));
  std::string* p = v->ptr();
  add(v.get(), std::move(name), std::move(usage));
  owned_.push_back(std::move(v));
  return p;
}

void FlagSet::Var(FlagValue* value, std::string name, std::string usage) {
  add(value, std::move(name), std::move(usage));
}

// Walks args with the index i. Each return goes through finish, which copies everything from i on
// into remaining, so i must already be past whatever has been consumed when finish is called.
// Flags set before an error keep their new values.
ParseResult FlagSet::Parse(std::span<const std::string> args) {
  ParseResult result;
  size_t i = 0;
  auto finish = [&](ParseOutcome outcome) {
    result.outcome = outcome;
    result.remaining.assign(args.begin() + static_cast<ptrdiff_t>(i),
                            args.end());
    // The lambda holds result by reference, so without the move this would copy it.
    return std::move(result);
  };

  while (i < args.size()) {
    const std::string& arg = args[i];
    // A non-flag argument, or "-" alone, ends the flags and stays.
    if (arg.size() < 2 || arg[0] != '-') break;
    size_t minuses = 1;
    if (arg[1] == '-') {
      minuses = 2;
      if (arg.size() == 2) {  // "--" ends the flags and is dropped
        ++i;
        break;
      }
    }
    std::string_view name = std::string_view(arg).substr(minuses);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      result.error = GoFormat("bad flag syntax: %s", arg);
      return finish(ParseOutcome::kError);
    }
    // From here on the flag counts as read, so later errors leave only what follows it in
    // remaining. After the syntax error above, the bad argument itself is still there.
    ++i;

    // -name=value; a name never starts with '=', so search from 1.
    bool has_value = false;
    std::string_view value;
    // Only the first '=' splits: "-o=a=b" sets o to "a=b". "-o=" gives an empty value that still
    // counts as given, so the next argument is not taken.
    if (const size_t eq = name.find('=', 1); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      has_value = true;
    }

    const auto it = flags_.find(name);
    if (it == flags_.end()) {
      // Tested only after the lookup fails, so a registered "h" or "help" works like other flags.
      if (name == "help" || name == "h") return finish(ParseOutcome::kHelp);
      result.error = GoFormat("flag provided but not defined: -%s", name);
      return finish(ParseOutcome::kError);
    }
    FlagValue* fv = it->second.value;

    if (fv->IsBoolFlag()) {
      // A boolean-like flag takes a value only as -name=value.
      if (has_value) {
        if (Status s = fv->Set(value); !s.ok()) {
          result.error = GoFormat("invalid boolean value %q for -%s: %v",
                                  value, name, s.message());
          return finish(ParseOutcome::kError);
        }
      } else if (Status s = fv->Set("true"); !s.ok()) {
        result.error =
            GoFormat("invalid boolean flag %s: %v", name, s.message());
        return finish(ParseOutcome::kError);
      }
    } else {
      // Without "=", the next argument is the value, whatever it looks like.
      if (!has_value && i < args.size()) {
        value = args[i];
        // Steps over the value so that it is not read as a flag: in "-o -v", "-v" becomes the
        // value of o. When -o is the last argument there is nothing to take, and the check below
        // reports it.
        ++i;
        has_value = true;
      }
      if (!has_value) {
        result.error = GoFormat("flag needs an argument: -%s", name);
        return finish(ParseOutcome::kError);
      }
      if (Status s = fv->Set(value); !s.ok()) {
        result.error = GoFormat("invalid value %q for flag -%s: %v", value,
                                name, s.message());
        return finish(ParseOutcome::kError);
      }
    }
    // Reached only when Set succeeded, so a rejected value does not mark the flag as set. It comes
    // before the stop test so that a stopping flag is marked too.
    actual_[it->first] = true;
    if (fv->StopsParsing()) {
      result.stopped_by = it->first;
      return finish(ParseOutcome::kStopped);
    }
  }
  return finish(ParseOutcome::kOk);
}

// Passes on the value's own error without the wording Parse adds. A boolean flag needs its text
// here, since nothing fills in "true".
Status FlagSet::Set(std::string_view name, std::string_view text) {
  const auto it = flags_.find(name);
  if (it == flags_.end()) {
    return Status::InvalidArgument(GoFormat("no such flag -%v", name));
  }
  if (Status s = it->second.value->Set(text); !s.ok()) return s;
  actual_[it->first] = true;
  return Status::Ok();
}

// The pointer leads into a map node, and later registrations do not move it.
const Flag* FlagSet::Lookup(std::string_view name) const {
  const auto it = flags_.find(name);
  return it == flags_.end() ? nullptr : &it->second;
}

bool FlagSet::WasSet(std::string_view name) const {
  return actual_.find(name) != actual_.end();
}

void FlagSet::VisitAll(const std::function<void(const Flag&)>& fn) const {
  for (const auto& [name, flag] : flags_) fn(flag);
}

void FlagSet::Visit(const std::function<void(const Flag&)>& fn) const {
  // The keys of actual_ are copied from keys of flags_ and no flag is removed, so the find cannot
  // miss.
  for (const auto& [name, set] : actual_) fn(flags_.find(name)->second);
}

std::string FlagSet::Listing(
    ListingDefaults which,
    const std::function<bool(const Flag&)>& filter) const {
  std::string out;
  for (const auto& [name, flag] : flags_) {
    if (filter && !filter(flag)) continue;
    // Marks where this entry begins, so the width test below measures this flag alone. "  -v" is 4
    // bytes and keeps its usage on the line; "  -n int" is 8 and does not.
    const size_t entry_start = out.size();
    out.append("  -");
    out.append(name);
    auto [type_word, usage] = unquoteUsage(flag);
    if (!type_word.empty()) {
      out.push_back(' ');
      out.append(type_word);
    }
    // One-letter boolean flags keep their usage on the same line; four
    // spaces before the tab align with both 4- and 8-column tab stops.
    if (out.size() - entry_start <= 4) {
      out.push_back('\t');
    } else {
      out.append("\n    \t");
    }
    for (const char c : usage) {
      out.push_back(c);
      if (c == '\n') out.append("    \t");
    }
    const std::string def = which == ListingDefaults::kCurrent
                                ? flag.value->String()
                                : flag.def_value;
    // An int flag with default 0 shows no default, and one with 8 shows " (default 8)". With
    // kCurrent the same test applies to the present value, so a flag set back to its zero value
    // shows none.
    if (def != flag.value->ZeroString()) {
      const bool text_flag =
          dynamic_cast<const StringValue*>(flag.value) != nullptr;
      const FormatArg arg[] = {FormatArg(def)};
      GoAppendf(&out, text_flag ? " (default %q)" : " (default %v)", arg);
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace mw
