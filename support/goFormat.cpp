// Go's fmt verbs and strconv quoting, byte for byte.
//
// The printer walks the format the way Go's doPrintf does: flags, an
// optional argument index, width, precision, another index, the verb. Every
// odd case (missing or extra arguments, a verb that does not suit the kind,
// a bad index) is written in Go's "%!" marker forms instead of failing, so a
// malformed template still yields a readable message.

#include "support/goFormat.h"

#include <array>
#include <cstring>

#include "support/utf8.h"

namespace mw {
namespace {

constexpr char kLowerDigits[] = "0123456789abcdefx";
constexpr char kUpperDigits[] = "0123456789ABCDEFX";

void appendHex(std::string* out, uint32_t v, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    out->push_back(kLowerDigits[(v >> shift) & 0xF]);
  }
}

// strconv's appendEscapedRune: how one rune appears inside a quoted literal
// delimited by `quote`.
void appendEscapedRune(std::string* out, char32_t r, char quote,
                       bool ascii_only) {
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    out->push_back('\\');
    out->push_back(static_cast<char>(r));
    return;
  }
  if (ascii_only ? (r < 0x80 && IsPrint(r)) : IsPrint(r)) {
    AppendRune(out, r);
    return;
  }
  switch (r) {
    case '\a': out->append("\\a"); return;
    case '\b': out->append("\\b"); return;
    case '\f': out->append("\\f"); return;
    case '\n': out->append("\\n"); return;
    case '\r': out->append("\\r"); return;
    case '\t': out->append("\\t"); return;
    case '\v': out->append("\\v"); return;
    default: break;
  }
  if (r < ' ' || r == 0x7F) {
    out->append("\\x");
    appendHex(out, r, 2);
    return;
  }
  if (!ValidRune(r)) r = kRuneError;
  if (r < 0x10000) {
    out->append("\\u");
    appendHex(out, r, 4);
  } else {
    out->append("\\U");
    appendHex(out, r, 8);
  }
}

// strconv.Quote (and QuoteToASCII with ascii_only).
void appendQuoted(std::string* out, std::string_view s, bool ascii_only) {
  out->push_back('"');
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The common case: printable ASCII that needs no escape.
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
      out->push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    const DecodedRune d = DecodeRune(s.substr(i));
    if (d.size == 1 && d.rune == kRuneError) {
      // A byte that is not UTF-8: an encoded U+FFFD is a real rune and
      // printable, so only a lone bad byte lands here.
      out->append("\\x");
      appendHex(out, b, 2);
    } else {
      appendEscapedRune(out, d.rune, '"', ascii_only);
    }
    i += d.size;
  }
  out->push_back('"');
}

// strconv.QuoteRune (and QuoteRuneToASCII).
void appendQuotedRune(std::string* out, char32_t r, bool ascii_only) {
  if (!ValidRune(r)) r = kRuneError;
  out->push_back('\'');
  appendEscapedRune(out, r, '\'', ascii_only);
  out->push_back('\'');
}

// strconv.CanBackquote: s fits in a raw literal on one line.
bool canBackquote(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const DecodedRune d = DecodeRune(s.substr(i));
    i += d.size;
    if (d.size > 1) {
      if (d.rune == 0xFEFF) return false;
      continue;
    }
    if (d.rune == kRuneError) return false;
    if ((d.rune < ' ' && d.rune != '\t') || d.rune == '`' || d.rune == 0x7F) {
      return false;
    }
  }
  return true;
}

// Numbers in a format above this are taken as garbage, as Go does.
bool tooLarge(long long x) { return x > 1000000 || x < -1000000; }

std::string_view typeName(const FormatArg& a) {
  switch (a.kind()) {
    case FormatArg::Kind::kString: return "string";
    case FormatArg::Kind::kInt: return "int";
    case FormatArg::Kind::kUint: return "uint";
    case FormatArg::Kind::kBool: return "bool";
    case FormatArg::Kind::kBytes: return "[]uint8";
    case FormatArg::Kind::kCustom: return a.str();
  }
  return {};
}

// The state of one verb: Go's fmt.fmt flags plus the output.
class Printer {
 public:
  explicit Printer(std::string* out) : out_(out) {}

  void Run(std::string_view format, std::span<const FormatArg> args);

 private:
  void clearFlags() {
    plus_ = minus_ = sharp_ = space_ = zero_ = false;
    plus_v_ = sharp_v_ = false;
    wid_ = prec_ = 0;
    wid_present_ = prec_present_ = false;
  }

  void writePadding(int n) {
    if (n <= 0) return;
    out_->append(static_cast<size_t>(n), zero_ && !minus_ ? '0' : ' ');
  }

  // Writes s within the width, counted in runes.
  void pad(std::string_view s) {
    if (!wid_present_ || wid_ == 0) {
      out_->append(s);
      return;
    }
    const int width = wid_ - static_cast<int>(RuneCount(s));
    if (!minus_) {
      writePadding(width);
      out_->append(s);
    } else {
      out_->append(s);
      writePadding(width);
    }
  }

  // Pads with spaces even under the '0' flag (numbers handle zeros earlier).
  void padNoZero(std::string_view s) {
    const bool old_zero = zero_;
    zero_ = false;
    pad(s);
    zero_ = old_zero;
  }

  // The precision cuts a text to that many runes.
  std::string_view truncate(std::string_view s) const {
    if (!prec_present_) return s;
    int n = prec_;
    for (size_t i = 0; i < s.size();) {
      if (--n < 0) return s.substr(0, i);
      i += DecodeRune(s.substr(i)).size;
    }
    return s;
  }

  void printArg(const FormatArg& a, char32_t verb);
  void badVerb(const FormatArg& a, char32_t verb);
  void writeVerb(char32_t verb) {
    out_->append("%!");
    AppendRune(out_, verb);
  }

  void fmtString(const FormatArg& a, char32_t verb);
  void fmtBytes(const FormatArg& a, char32_t verb);
  void fmtIntegerVerb(uint64_t v, bool is_signed, char32_t verb,
                      std::string_view type_name, const FormatArg* arg);
  void fmtInteger(uint64_t u, int base, bool is_signed, char32_t verb,
                  const char* digits);
  void fmtHexBytes(std::string_view s, const char* digits);
  void fmtQ(std::string_view s);
  void fmtUnicode(uint64_t u);

  std::string* out_;
  bool plus_ = false, minus_ = false, sharp_ = false, space_ = false;
  bool zero_ = false, plus_v_ = false, sharp_v_ = false;
  int wid_ = 0, prec_ = 0;
  bool wid_present_ = false, prec_present_ = false;
  bool good_arg_num_ = true;
  bool reordered_ = false;
};

// fmt.fmtInteger: digits right to left, then precision or zero padding,
// then the '#' prefix and the sign.
void Printer::fmtInteger(uint64_t u, int base, bool is_signed, char32_t verb,
                         const char* digits) {
  const bool negative = is_signed && static_cast<int64_t>(u) < 0;
  if (negative) u = 0 - u;

  std::array<char, 68> small;
  std::string big;
  char* buf = small.data();
  size_t len = small.size();
  if (wid_present_ || prec_present_) {
    const size_t need = 3 + static_cast<size_t>(wid_) + static_cast<size_t>(prec_);
    if (need > len) {
      big.assign(need, '\0');
      buf = big.data();
      len = need;
    }
  }

  // %.3d and %03d both ask for leading zeros; with both, the precision wins
  // and the width pads with spaces.
  int prec = 0;
  if (prec_present_) {
    prec = prec_;
    if (prec == 0 && u == 0) {
      const bool old_zero = zero_;
      zero_ = false;
      writePadding(wid_);
      zero_ = old_zero;
      return;
    }
  } else if (zero_ && !minus_ && wid_present_) {
    prec = wid_;
    if (negative || plus_ || space_) --prec;  // room for the sign
  }

  size_t i = len;
  switch (base) {
    case 10:
      while (u >= 10) {
        buf[--i] = static_cast<char>('0' + u % 10);
        u /= 10;
      }
      break;
    case 16:
      while (u >= 16) {
        buf[--i] = digits[u & 0xF];
        u >>= 4;
      }
      break;
    case 8:
      while (u >= 8) {
        buf[--i] = static_cast<char>('0' + (u & 7));
        u >>= 3;
      }
      break;
    default:
      while (u >= 2) {
        buf[--i] = static_cast<char>('0' + (u & 1));
        u >>= 1;
      }
      break;
  }
  buf[--i] = digits[u];
  while (i > 0 && prec > static_cast<int>(len - i)) buf[--i] = '0';

  if (sharp_) {
    if (base == 2) {
      buf[--i] = 'b';
      buf[--i] = '0';
    } else if (base == 8) {
      if (buf[i] != '0') buf[--i] = '0';
    } else if (base == 16) {
      buf[--i] = digits[16];
      buf[--i] = '0';
    }
  }
  if (verb == 'O') {
    buf[--i] = 'o';
    buf[--i] = '0';
  }
  if (negative) {
    buf[--i] = '-';
  } else if (plus_) {
    buf[--i] = '+';
  } else if (space_) {
    buf[--i] = ' ';
  }
  padNoZero(std::string_view(buf + i, len - i));
}

// fmt.fmtUnicode: U+0041, or with '#' U+0041 'A' for a printable rune.
void Printer::fmtUnicode(uint64_t u) {
  // Hex digits right to left, then zeros up to the precision (at least 4).
  std::string hex;
  int prec = prec_present_ && prec_ > 4 ? prec_ : 4;
  for (uint64_t v = u;; v >>= 4) {
    hex.push_back(kUpperDigits[v & 0xF]);
    --prec;
    if (v < 16) break;
  }
  for (; prec > 0; --prec) hex.push_back('0');
  std::string text = "U+";
  text.append(hex.rbegin(), hex.rend());
  if (sharp_ && u <= kMaxRune && IsPrint(static_cast<char32_t>(u))) {
    text.append(" '");
    AppendRune(&text, static_cast<char32_t>(u));
    text.push_back('\'');
  }
  padNoZero(text);
}

// fmt.fmtSbx: hex of each byte; ' ' separates bytes, '#' adds 0x.
void Printer::fmtHexBytes(std::string_view s, const char* digits) {
  size_t length = s.size();
  if (prec_present_ && static_cast<size_t>(prec_) < length) {
    length = static_cast<size_t>(prec_);
  }
  if (length == 0) {
    if (wid_present_) writePadding(wid_);
    return;
  }
  int width = static_cast<int>(2 * length);
  if (space_) {
    if (sharp_) width *= 2;
    width += static_cast<int>(length) - 1;
  } else if (sharp_) {
    width += 2;
  }
  if (wid_present_ && wid_ > width && !minus_) writePadding(wid_ - width);
  if (sharp_) {
    out_->push_back('0');
    out_->push_back(digits[16]);
  }
  for (size_t i = 0; i < length; ++i) {
    if (space_ && i > 0) {
      out_->push_back(' ');
      if (sharp_) {
        out_->push_back('0');
        out_->push_back(digits[16]);
      }
    }
    const auto c = static_cast<unsigned char>(s[i]);
    out_->push_back(digits[c >> 4]);
    out_->push_back(digits[c & 0xF]);
  }
  if (wid_present_ && wid_ > width && minus_) writePadding(wid_ - width);
}

// fmt.fmtQ: %q quotes, %+q quotes in ASCII, %#q uses back quotes when it can.
void Printer::fmtQ(std::string_view s) {
  s = truncate(s);
  std::string quoted;
  if (sharp_ && canBackquote(s)) {
    quoted.reserve(s.size() + 2);
    quoted.push_back('`');
    quoted.append(s);
    quoted.push_back('`');
  } else {
    appendQuoted(&quoted, s, plus_);
  }
  pad(quoted);
}

void Printer::fmtString(const FormatArg& a, char32_t verb) {
  switch (verb) {
    case 'v':
      if (sharp_v_) {
        fmtQ(a.str());
      } else {
        pad(truncate(a.str()));
      }
      return;
    case 's': pad(truncate(a.str())); return;
    case 'x': fmtHexBytes(a.str(), kLowerDigits); return;
    case 'X': fmtHexBytes(a.str(), kUpperDigits); return;
    case 'q': fmtQ(a.str()); return;
    default: badVerb(a, verb); return;
  }
}

void Printer::fmtBytes(const FormatArg& a, char32_t verb) {
  const std::string_view b = a.str();
  switch (verb) {
    case 's': pad(truncate(b)); return;
    case 'x': fmtHexBytes(b, kLowerDigits); return;
    case 'X': fmtHexBytes(b, kUpperDigits); return;
    case 'q': fmtQ(b); return;
    default: break;
  }
  if ((verb == 'v' || verb == 'd') && sharp_v_) {
    // Go syntax: []byte{0x1, 0x2}.
    out_->append("[]byte{");
    for (size_t i = 0; i < b.size(); ++i) {
      if (i > 0) out_->append(", ");
      sharp_ = true;
      fmtInteger(static_cast<unsigned char>(b[i]), 16, false, 'v', kLowerDigits);
      sharp_ = false;
    }
    out_->push_back('}');
    return;
  }
  // Every other verb applies to each byte as an uint8: [104 105] for %v.
  out_->push_back('[');
  for (size_t i = 0; i < b.size(); ++i) {
    if (i > 0) out_->push_back(' ');
    fmtIntegerVerb(static_cast<unsigned char>(b[i]), false, verb, "uint8",
                   nullptr);
  }
  out_->push_back(']');
}

// pp.fmtInteger: the verbs an integer accepts. `arg` is the argument a bad
// verb names; null for a byte inside a byte string.
void Printer::fmtIntegerVerb(uint64_t v, bool is_signed, char32_t verb,
                             std::string_view type_name, const FormatArg* arg) {
  switch (verb) {
    case 'v':
      if (sharp_v_ && !is_signed) {
        const bool old_sharp = sharp_;
        sharp_ = true;
        fmtInteger(v, 16, false, 'v', kLowerDigits);
        sharp_ = old_sharp;
      } else {
        fmtInteger(v, 10, is_signed, verb, kLowerDigits);
      }
      return;
    case 'd': fmtInteger(v, 10, is_signed, verb, kLowerDigits); return;
    case 'b': fmtInteger(v, 2, is_signed, verb, kLowerDigits); return;
    case 'o':
    case 'O': fmtInteger(v, 8, is_signed, verb, kLowerDigits); return;
    case 'x': fmtInteger(v, 16, is_signed, verb, kLowerDigits); return;
    case 'X': fmtInteger(v, 16, is_signed, verb, kUpperDigits); return;
    case 'c': {
      std::string text;
      AppendRune(&text, v > kMaxRune ? kRuneError : static_cast<char32_t>(v));
      pad(text);
      return;
    }
    case 'q': {
      std::string text;
      appendQuotedRune(&text,
                       v > kMaxRune ? kRuneError : static_cast<char32_t>(v),
                       plus_);
      pad(text);
      return;
    }
    case 'U': fmtUnicode(v); return;
    default: break;
  }
  if (arg != nullptr) {
    badVerb(*arg, verb);
    return;
  }
  writeVerb(verb);
  out_->push_back('(');
  out_->append(type_name);
  out_->push_back('=');
  fmtInteger(v, 10, is_signed, 'v', kLowerDigits);
  out_->push_back(')');
}

// pp.badVerb: %!verb(type=value), the value printed with %v and the flags
// of the failed verb.
void Printer::badVerb(const FormatArg& a, char32_t verb) {
  writeVerb(verb);
  out_->push_back('(');
  out_->append(typeName(a));
  out_->push_back('=');
  printArg(a, 'v');
  out_->push_back(')');
}

void Printer::printArg(const FormatArg& a, char32_t verb) {
  if (verb == 'T') {
    pad(truncate(typeName(a)));
    return;
  }
  switch (a.kind()) {
    case FormatArg::Kind::kString:
      fmtString(a, verb);
      return;
    case FormatArg::Kind::kInt:
      fmtIntegerVerb(static_cast<uint64_t>(a.int_value()), true, verb, "int",
                     &a);
      return;
    case FormatArg::Kind::kUint:
      fmtIntegerVerb(a.uint_value(), false, verb, "uint", &a);
      return;
    case FormatArg::Kind::kBool:
      if (verb == 't' || verb == 'v') {
        pad(a.bool_value() ? "true" : "false");
      } else {
        badVerb(a, verb);
      }
      return;
    case FormatArg::Kind::kBytes:
      fmtBytes(a, verb);
      return;
    case FormatArg::Kind::kCustom:
      if (verb < 0x80 && a.render() != nullptr) {
        a.render()(a.custom(), static_cast<char>(verb), out_);
      } else {
        writeVerb(verb);
        out_->push_back('(');
        out_->append(typeName(a));
        out_->push_back(')');
      }
      return;
  }
}

// parsenum: a decimal number in s[start, end); a number too large sends the
// caller to the end of the format, as Go does.
struct Num {
  int value;
  bool ok;
  size_t next;
};
Num parseNum(std::string_view s, size_t start, size_t end) {
  Num n{0, false, start};
  if (start >= end) return {0, false, end};
  for (; n.next < end && s[n.next] >= '0' && s[n.next] <= '9'; ++n.next) {
    if (tooLarge(n.value)) return {0, false, end};
    n.value = n.value * 10 + (s[n.next] - '0');
    n.ok = true;
  }
  return n;
}

void Printer::Run(std::string_view format, std::span<const FormatArg> args) {
  const size_t end = format.size();
  const int num_args = static_cast<int>(args.size());
  int arg_num = 0;
  bool after_index = false;
  reordered_ = false;

  // argNumber: an optional [n] at i. A malformed or out-of-range index
  // spoils the verb (BADINDEX) but parsing goes on after it.
  auto argNumber = [&](size_t& i) {
    if (i >= end || format[i] != '[') return false;
    reordered_ = true;
    size_t width = 1;
    bool ok = false;
    int index = 0;
    if (end - i >= 3) {
      for (size_t j = i + 1; j < end; ++j) {
        if (format[j] == ']') {
          const Num n = parseNum(format, i + 1, j);
          width = j - i + 1;
          if (n.ok && n.next == j) {
            ok = true;
            index = n.value - 1;
          }
          break;
        }
      }
    }
    i += width;
    if (ok && index >= 0 && index < num_args) {
      arg_num = index;
      return true;
    }
    good_arg_num_ = false;
    return ok;
  };

  // intFromArg: the value of a '*' width or precision.
  auto intFromArg = [&](int& value) {
    bool is_int = false;
    value = 0;
    if (arg_num < num_args) {
      const FormatArg& a = args[static_cast<size_t>(arg_num)];
      if (a.kind() == FormatArg::Kind::kInt) {
        is_int = true;
        if (tooLarge(a.int_value())) {
          is_int = false;
        } else {
          value = static_cast<int>(a.int_value());
        }
      } else if (a.kind() == FormatArg::Kind::kUint) {
        is_int = a.uint_value() <= 1000000;
        if (is_int) value = static_cast<int>(a.uint_value());
      }
      ++arg_num;
    }
    return is_int;
  };

  for (size_t i = 0; i < end;) {
    good_arg_num_ = true;
    const size_t last = i;
    while (i < end && format[i] != '%') ++i;
    if (i > last) out_->append(format.substr(last, i - last));
    if (i >= end) break;
    ++i;  // the '%'

    clearFlags();
    for (; i < end; ++i) {
      const char c = format[i];
      if (c == '#') {
        sharp_ = true;
      } else if (c == '0') {
        zero_ = true;
      } else if (c == '+') {
        plus_ = true;
      } else if (c == '-') {
        minus_ = true;
      } else if (c == ' ') {
        space_ = true;
      } else {
        break;
      }
    }

    after_index = argNumber(i);

    if (i < end && format[i] == '*') {
      ++i;
      wid_present_ = intFromArg(wid_);
      if (!wid_present_) out_->append("%!(BADWIDTH)");
      if (wid_ < 0) {
        wid_ = -wid_;
        minus_ = true;
        zero_ = false;
      }
      after_index = false;
    } else {
      const Num n = parseNum(format, i, end);
      wid_ = n.value;
      wid_present_ = n.ok;
      i = n.next;
      if (after_index && wid_present_) good_arg_num_ = false;  // "%[3]2d"
    }

    if (i + 1 < end && format[i] == '.') {
      ++i;
      if (after_index) good_arg_num_ = false;  // "%[3].2d"
      after_index = argNumber(i);
      if (i < end && format[i] == '*') {
        ++i;
        prec_present_ = intFromArg(prec_);
        if (prec_ < 0) {
          prec_ = 0;
          prec_present_ = false;
        }
        if (!prec_present_) out_->append("%!(BADPREC)");
        after_index = false;
      } else {
        const Num n = parseNum(format, i, end);
        prec_ = n.value;
        prec_present_ = true;  // "%.s" means precision 0
        i = n.next;
      }
    }

    if (!after_index) after_index = argNumber(i);

    if (i >= end) {
      out_->append("%!(NOVERB)");
      break;
    }

    char32_t verb = static_cast<unsigned char>(format[i]);
    size_t size = 1;
    if (verb >= 0x80) {
      const DecodedRune d = DecodeRune(format.substr(i));
      verb = d.rune;
      size = d.size;
    }
    i += size;

    if (verb == '%') {
      // Percent takes no argument and ignores width and precision.
      out_->push_back('%');
    } else if (!good_arg_num_) {
      writeVerb(verb);
      out_->append("(BADINDEX)");
    } else if (arg_num >= num_args) {
      writeVerb(verb);
      out_->append("(MISSING)");
    } else {
      if (verb == 'v') {
        // %#v is Go syntax and %+v field names: they leave '#' and '+'
        // unset for the value itself.
        sharp_v_ = sharp_;
        sharp_ = false;
        plus_v_ = plus_;
        plus_ = false;
      }
      printArg(args[static_cast<size_t>(arg_num)], verb);
      ++arg_num;
    }
  }

  // Unused arguments are listed, unless an index reordered them: then
  // leftovers may be deliberate.
  if (!reordered_ && arg_num < num_args) {
    clearFlags();
    out_->append("%!(EXTRA ");
    for (int k = arg_num; k < num_args; ++k) {
      if (k > arg_num) out_->append(", ");
      const FormatArg& a = args[static_cast<size_t>(k)];
      out_->append(typeName(a));
      out_->push_back('=');
      printArg(a, 'v');
    }
    out_->push_back(')');
  }
}

}  // namespace

void GoAppendf(std::string* out, std::string_view format,
               std::span<const FormatArg> args) {
  Printer printer(out);
  printer.Run(format, args);
}

std::string GoSprintf(std::string_view format,
                      std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  GoAppendf(&out, format, args);
  return out;
}

std::string GoQuote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  appendQuoted(&out, s, false);
  return out;
}

}  // namespace mw
