// The Go scanner; see scanner.h.

#include "gofront/scanner.h"

#include <charconv>
#include <string>
#include <utility>

#include "gofront/unicodeClasses.h"
#include "support/goFormat.h"
#include "support/utf8.h"

namespace mw::gofront {

namespace {

constexpr int32_t kEof = -1;
constexpr int32_t kBom = 0xFEFF;

// Go's maximum line and column number in line directives (1 << 30): keeps
// them well inside an int32 after further arithmetic.
constexpr uint64_t kMaxLineCol = uint64_t{1} << 30;

constexpr int32_t lower(int32_t ch) { return ('a' - 'A') | ch; }
constexpr bool isDecimal(int32_t ch) { return ch >= '0' && ch <= '9'; }
constexpr bool isHex(int32_t ch) {
  return isDecimal(ch) || (lower(ch) >= 'a' && lower(ch) <= 'f');
}
bool isLetter(int32_t ch) {
  return (lower(ch) >= 'a' && lower(ch) <= 'z') || ch == '_' ||
         (ch >= 0x80 && IsUnicodeLetter(ch));
}
bool isDigit(int32_t ch) {
  return isDecimal(ch) || (ch >= 0x80 && IsUnicodeDigit(ch));
}
int digitVal(int32_t ch) {
  if (isDecimal(ch)) return ch - '0';
  if (lower(ch) >= 'a' && lower(ch) <= 'f') return lower(ch) - 'a' + 10;
  return 16;
}

// Identifier bytes of the ASCII fast path.
constexpr bool isAsciiIdentByte(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' ||
         (b >= '0' && b <= '9');
}

std::string_view litName(int32_t prefix) {
  switch (prefix) {
    case 'x':
      return "hexadecimal literal";
    case 'o':
    case '0':
      return "octal literal";
    case 'b':
      return "binary literal";
    default:
      return "decimal literal";
  }
}

// Go's %q of a rune that our messages quote (an ASCII letter or digit, or
// a printable character): 'x'.
std::string quoteRune(int32_t ch) {
  std::string s = "'";
  if (ch == '\'' || ch == '\\') s += '\\';
  AppendRune(&s, static_cast<char32_t>(ch));
  s += "'";
  return s;
}

// The index of the first misplaced '_' in a number literal, or -1: '_' must
// sit between digits (a base prefix counts as a digit).
int invalidSep(std::string_view x) {
  int32_t x1 = ' ';
  int32_t d = '.';
  size_t i = 0;
  if (x.size() >= 2 && x[0] == '0') {
    x1 = lower(static_cast<unsigned char>(x[1]));
    if (x1 == 'x' || x1 == 'o' || x1 == 'b') {
      d = '0';
      i = 2;
    }
  }
  for (; i < x.size(); ++i) {
    int32_t p = d;
    d = static_cast<unsigned char>(x[i]);
    if (d == '_') {
      if (p != '0') return static_cast<int>(i);
    } else if (isDecimal(d) || (x1 == 'x' && isHex(d))) {
      d = '0';
    } else {
      if (p == '_') return static_cast<int>(i) - 1;
      d = '.';
    }
  }
  if (d == '_') return static_cast<int>(x.size()) - 1;
  return -1;
}

// Lexical cleaning of a slash-separated path, as Go's path/filepath.Clean
// does on Unix: no "." elements, ".." resolved where possible, no double or
// trailing slashes; "." for an empty result.
std::string cleanPath(std::string_view path) {
  if (path.empty()) return ".";
  bool rooted = path[0] == '/';
  std::string out;
  if (rooted) out = "/";
  size_t dotdot = out.size();  // where ".." can no longer backtrack
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view elem = path.substr(i, j - i);
    i = j;
    if (elem == ".") continue;
    if (elem == "..") {
      if (out.size() > dotdot) {
        size_t cut = out.rfind('/');
        if (cut == std::string::npos || cut < dotdot) cut = dotdot;
        out.resize(cut);
      } else if (!rooted) {
        if (!out.empty()) out += '/';
        out += "..";
        dotdot = out.size();
      }
      continue;
    }
    if (!(out.empty() || (rooted && out.size() == 1))) out += '/';
    out += elem;
  }
  if (out.empty()) return ".";
  return out;
}

// ":digits" at the end of text: the offset just after the last ':' (0 when
// there is none), the number, and whether the digits parse.
struct TrailingDigits {
  size_t index;
  uint64_t n;
  bool ok;
};

TrailingDigits trailingDigits(std::string_view text) {
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return {0, 0, false};
  std::string_view digits = text.substr(colon + 1);
  uint64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  bool ok = !digits.empty() && ec == std::errc() &&
            end == digits.data() + digits.size();
  return {colon + 1, ok ? n : 0, ok};
}

}  // namespace

TokenKind LookupKeyword(std::string_view ident) {
  // Keywords are 2 to 11 bytes; a switch on length then first byte keeps
  // the look-up to one or two comparisons.
  using T = TokenKind;
  auto is = [&ident](std::string_view kw, T t) {
    return ident == kw ? t : T::kIdent;
  };
  if (ident.size() < 2 || ident.size() > 11) return T::kIdent;
  switch (ident[0]) {
    case 'b':
      return is("break", T::kBreak);
    case 'c':
      if (ident.size() == 4) {
        if (ident == "case") return T::kCase;
        return is("chan", T::kChan);
      }
      if (ident.size() == 5) return is("const", T::kConst);
      return is("continue", T::kContinue);
    case 'd':
      if (ident.size() == 7) return is("default", T::kDefault);
      return is("defer", T::kDefer);
    case 'e':
      return is("else", T::kElse);
    case 'f':
      if (ident.size() == 3) return is("for", T::kFor);
      if (ident.size() == 4) return is("func", T::kFunc);
      return is("fallthrough", T::kFallthrough);
    case 'g':
      if (ident.size() == 2) return is("go", T::kGo);
      return is("goto", T::kGoto);
    case 'i':
      if (ident.size() == 2) return is("if", T::kIf);
      if (ident.size() == 6) return is("import", T::kImport);
      return is("interface", T::kInterface);
    case 'm':
      return is("map", T::kMap);
    case 'p':
      return is("package", T::kPackage);
    case 'r':
      if (ident.size() == 5) return is("range", T::kRange);
      return is("return", T::kReturn);
    case 's':
      if (ident.size() == 6) {
        if (ident == "select") return T::kSelect;
        if (ident == "struct") return T::kStruct;
        return is("switch", T::kSwitch);
      }
      return T::kIdent;
    case 't':
      return is("type", T::kType);
    case 'v':
      return is("var", T::kVar);
    default:
      return T::kIdent;
  }
}

Scanner::Scanner(File* file, std::string_view src, Mode mode,
                 ErrorHandler handler)
    : file_(file),
      base_(file->base()),
      src_(src.data()),
      size_(static_cast<uint32_t>(src.size())),
      mode_(mode),
      handler_(std::move(handler)) {
  std::string_view name = file->name();
  size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) dir_ = std::string(name.substr(0, slash + 1));
  next();
  if (ch_ == kBom) next();  // a BOM is allowed as the very first character
}

__attribute__((noinline)) void Scanner::error(uint32_t offset, std::string_view message) {
  if (handler_) handler_(file_->PosAt(offset), message);
}

// Reads the next character into ch_; kEof at the end. The common case,
// an ASCII character other than NUL after a character other than '\n', is
// kept small enough to inline everywhere.
__attribute__((always_inline)) inline void Scanner::next() {
  auto b = static_cast<unsigned char>(src_[rd_offset_]);
  if (ch_ != '\n' && b - 1u < 0x7Fu && rd_offset_ < size_) {
    offset_ = rd_offset_;
    ++rd_offset_;
    ch_ = b;
    return;
  }
  nextSlow();
}

__attribute__((noinline)) void Scanner::nextSlow() {
  if (rd_offset_ < size_) {
    offset_ = rd_offset_;
    if (ch_ == '\n') {
      line_offset_ = offset_;
      file_->AddLine(offset_);
    }
    auto b = static_cast<unsigned char>(src_[rd_offset_]);
    int32_t r = b;
    int w = 1;
    if (b == 0) {
      error(offset_, "illegal character NUL");
    } else if (b >= 0x80) {
      const DecodedRune d =
          DecodeRune(std::string_view(src_ + rd_offset_, size_ - rd_offset_));
      r = static_cast<int32_t>(d.rune);
      w = static_cast<int>(d.size);
      if (r == 0xFFFD && w == 1) {
        auto b1 = rd_offset_ + 1 < size_
                      ? static_cast<unsigned char>(src_[rd_offset_ + 1])
                      : 0;
        if (offset_ == 0 && size_ >= 2 &&
            ((b == 0xFF && b1 == 0xFE) || (b == 0xFE && b1 == 0xFF))) {
          // A UTF-16 byte order mark: the whole file is in the wrong
          // encoding, so one error says it all.
          error(offset_, "illegal UTF-8 encoding (got UTF-16)");
          w = static_cast<int>(size_ - rd_offset_);
        } else {
          error(offset_, "illegal UTF-8 encoding");
        }
      } else if (r == kBom && offset_ > 0) {
        error(offset_, "illegal byte order mark");
      }
    }
    rd_offset_ += static_cast<uint32_t>(w);
    ch_ = r;
  } else {
    offset_ = size_;
    if (ch_ == '\n') {
      line_offset_ = offset_;
      file_->AddLine(offset_);
    }
    ch_ = kEof;
  }
}

// Moves over the plain bytes that follow ch_ (ASCII, not NUL, not '\n',
// and not `stop` unless that is 0), leaving the last of them in ch_, so that
// the caller's next() reads the first byte that needs attention. ch_ must
// not be '\n'. Comments and raw strings are long runs of such bytes.
void Scanner::skipPlainBytes(unsigned char stop) {
  const char* p = src_ + rd_offset_;
  for (;;) {
    auto b = static_cast<unsigned char>(*p);
    if (b == '\n' || b - 1u >= 0x7Fu || b == stop) break;
    ++p;
  }
  if (p != src_ + rd_offset_) {
    rd_offset_ = static_cast<uint32_t>(p - src_) - 1;
    offset_ = rd_offset_;
    ch_ = static_cast<unsigned char>(src_[rd_offset_]);
    ++rd_offset_;
  }
}

// The byte after ch_, or 0 at the end (the sentinel).
inline uint8_t Scanner::peek() const {
  return static_cast<uint8_t>(src_[rd_offset_ < size_ ? rd_offset_ : size_]);
}

// Reads a comment whose '/' is consumed (ch_ is '/' or '*'). Sets
// *nl_offset to the offset of the first newline inside a /*...*/ comment
// (0 if none). Line directives are recorded as a side effect.
__attribute__((noinline)) std::string_view Scanner::scanComment(uint32_t* nl_offset) {
  uint32_t offs = offset_ - 1;
  int64_t next_off = -1;  // just after the comment; < 0 if unterminated
  *nl_offset = 0;

  if (ch_ == '/') {
    // A //-comment ends before the newline, which is not part of it.
    next();
    while (ch_ != '\n' && ch_ >= 0) {
      skipPlainBytes(0);
      next();
    }
    next_off = offset_;
    if (ch_ == '\n') ++next_off;
  } else {
    next();
    bool done = false;
    while (ch_ >= 0) {
      if (ch_ == '\n') {
        if (*nl_offset == 0) *nl_offset = offset_;
        next();
      } else if (ch_ == '*') {
        next();
        if (ch_ == '/') {
          next();
          next_off = offset_;
          done = true;
          break;
        }
      } else {
        skipPlainBytes('*');
        next();
      }
    }
    if (!done) error(offs, "comment not terminated");
  }

  std::string_view lit(src_ + offs, offset_ - offs);
  // A //-comment line may end in "\r\n"; the '\r' is not part of the
  // comment (Go drops it before reading line directives, too).
  if (lit.size() >= 2 && lit[1] == '/' && lit.back() == '\r') {
    lit.remove_suffix(1);
  }
  // //line directives count only at the start of a line; /*line*/ ones
  // anywhere.
  if (next_off >= 0 && (lit[1] == '*' || offs == line_offset_) &&
      lit.substr(2).starts_with("line ")) {
    updateLineInfo(static_cast<uint32_t>(next_off), offs, lit);
  }
  return lit;
}

// Reads the comment `text` at `offset` as a line directive and, if valid,
// records it for the position next_offset (the byte after the comment).
__attribute__((noinline)) void Scanner::updateLineInfo(uint32_t next_offset, uint32_t offset,
                             std::string_view text) {
  if (text[1] == '*') text.remove_suffix(2);  // "*/"
  text.remove_prefix(7);                      // "//line " or "/*line "
  offset += 7;

  TrailingDigits last = trailingDigits(text);
  if (last.index == 0) return;  // no ':' at all: not a line directive
  size_t i = last.index;
  if (!last.ok) {
    error(offset + static_cast<uint32_t>(i),
          "invalid line number: " + std::string(text.substr(i)));
    return;
  }
  uint64_t line = 0;
  uint64_t col = 0;
  TrailingDigits prev = trailingDigits(text.substr(0, i - 1));
  if (prev.ok) {
    // file:line:col
    size_t i2 = i;
    i = prev.index;
    line = prev.n;
    col = last.n;
    if (col == 0 || col > kMaxLineCol) {
      error(offset + static_cast<uint32_t>(i2),
            "invalid column number: " + std::string(text.substr(i2)));
      return;
    }
    text = text.substr(0, i2 - 1);
  } else {
    line = last.n;
  }
  if (line == 0 || line > kMaxLineCol) {
    error(offset + static_cast<uint32_t>(i),
          "invalid line number: " + std::string(text.substr(i)));
    return;
  }

  std::string filename(text.substr(0, i - 1));
  if (filename.empty() && prev.ok) {
    // file:line:col with an empty file keeps the current file name.
    filename = std::string(
        file_->PositionFor(file_->PosAt(offset), true).filename);
  } else if (!filename.empty()) {
    // Relative names are relative to the directory of the file.
    filename = cleanPath(filename);
    if (filename[0] != '/' && !dir_.empty()) {
      filename = cleanPath(dir_ + filename);
    }
  }
  file_->AddLineColumnInfo(next_offset, std::move(filename),
                           static_cast<uint32_t>(line),
                           static_cast<uint32_t>(col));
}

std::string_view Scanner::scanIdentifier() {
  uint32_t offs = offset_;
  // ASCII fast path; the sentinel '\0' ends the loop at the end of src.
  const char* p = src_ + rd_offset_;
  while (isAsciiIdentByte(static_cast<unsigned char>(*p))) ++p;
  rd_offset_ = static_cast<uint32_t>(p - src_);
  auto b = static_cast<unsigned char>(*p);
  if (rd_offset_ >= size_) {
    offset_ = size_;
    rd_offset_ = size_;
    ch_ = kEof;
  } else if (b > 0 && b < 0x80) {
    // The previous character is no '\n', so next()'s line bookkeeping can
    // be skipped.
    ch_ = b;
    offset_ = rd_offset_;
    ++rd_offset_;
  } else {
    next();
    while (isLetter(ch_) || isDigit(ch_)) next();
  }
  return std::string_view(src_ + offs, offset_ - offs);
}

// Reads { digit | '_' }. For base <= 10 any decimal digit is accepted and
// the offset of the first one >= base goes to *invalid. Returns bit 0 set
// when a digit was seen, bit 1 when a '_' was.
int Scanner::digits(int base, int64_t* invalid) {
  // Digits and '_' are ASCII and never '\n': walk them as bytes, then let
  // next() read the first byte after them. ch_ is the byte at offset_.
  auto isDigitByte = [base](unsigned char c) {
    return base <= 10 ? (c >= '0' && c <= '9') || c == '_'
                      : isHex(c) || c == '_';
  };
  if (ch_ < 0 || ch_ >= 0x80 || !isDigitByte(static_cast<unsigned char>(ch_))) {
    return 0;
  }
  int digsep = 0;
  auto max = static_cast<unsigned char>('0' + base);
  const char* p = src_ + offset_;
  for (;;) {
    auto c = static_cast<unsigned char>(*p);
    if (!isDigitByte(c)) break;
    if (c == '_') {
      digsep |= 2;
    } else {
      digsep |= 1;
      if (base <= 10 && c >= max && invalid != nullptr && *invalid < 0) {
        *invalid = p - src_;
      }
    }
    ++p;
  }
  rd_offset_ = static_cast<uint32_t>(p - src_) - 1;
  offset_ = rd_offset_;
  ch_ = static_cast<unsigned char>(src_[rd_offset_]);
  ++rd_offset_;
  next();
  return digsep;
}

TokenKind Scanner::scanNumber(std::string_view* lit) {
  uint32_t offs = offset_;
  TokenKind tok = TokenKind::kIllegal;
  int base = 10;
  int32_t prefix = 0;  // 0 decimal, '0' old octal, 'x', 'o' or 'b'
  int digsep = 0;
  int64_t invalid = -1;

  if (ch_ != '.') {
    tok = TokenKind::kInt;
    if (ch_ == '0') {
      next();
      switch (lower(ch_)) {
        case 'x':
          next();
          base = 16;
          prefix = 'x';
          break;
        case 'o':
          next();
          base = 8;
          prefix = 'o';
          break;
        case 'b':
          next();
          base = 2;
          prefix = 'b';
          break;
        default:
          base = 8;
          prefix = '0';
          digsep = 1;  // the leading 0 is a digit
      }
    }
    digsep |= digits(base, &invalid);
  }

  if (ch_ == '.') {
    tok = TokenKind::kFloat;
    if (prefix == 'o' || prefix == 'b') {
      error(offset_, "invalid radix point in " + std::string(litName(prefix)));
    }
    next();
    digsep |= digits(base, &invalid);
  }

  if ((digsep & 1) == 0) {
    error(offset_, std::string(litName(prefix)) + " has no digits");
  }

  int32_t e = lower(ch_);
  if (e == 'e' || e == 'p') {
    if (e == 'e' && prefix != 0 && prefix != '0') {
      error(offset_, quoteRune(ch_) + " exponent requires decimal mantissa");
    } else if (e == 'p' && prefix != 'x') {
      error(offset_,
            quoteRune(ch_) + " exponent requires hexadecimal mantissa");
    }
    next();
    tok = TokenKind::kFloat;
    if (ch_ == '+' || ch_ == '-') next();
    int ds = digits(10, nullptr);
    digsep |= ds;
    if ((ds & 1) == 0) error(offset_, "exponent has no digits");
  } else if (prefix == 'x' && tok == TokenKind::kFloat) {
    error(offset_, "hexadecimal mantissa requires a 'p' exponent");
  }

  if (ch_ == 'i') {
    tok = TokenKind::kImag;
    next();
  }

  *lit = std::string_view(src_ + offs, offset_ - offs);
  if (tok == TokenKind::kInt && invalid >= 0) {
    auto at = static_cast<uint32_t>(invalid);
    error(at, "invalid digit " +
                  quoteRune(static_cast<unsigned char>(src_[at])) + " in " +
                  std::string(litName(prefix)));
  }
  if ((digsep & 2) != 0) {
    int i = invalidSep(*lit);
    if (i >= 0) {
      error(offs + static_cast<uint32_t>(i),
            "'_' must separate successive digits");
    }
  }
  return tok;
}

// Reads an escape sequence after its '\\' (quote is the literal's quote).
// On error it stops at the offending character and returns false.
bool Scanner::scanEscape(int32_t quote) {
  uint32_t offs = offset_;
  int n = 0;
  uint32_t base = 0;
  uint32_t max = 0;
  switch (ch_) {
    case 'a':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
    case 'v':
    case '\\':
      next();
      return true;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
      n = 3;
      base = 8;
      max = 255;
      break;
    case 'x':
      next();
      n = 2;
      base = 16;
      max = 255;
      break;
    case 'u':
      next();
      n = 4;
      base = 16;
      max = 0x10FFFF;
      break;
    case 'U':
      next();
      n = 8;
      base = 16;
      max = 0x10FFFF;
      break;
    default:
      if (ch_ == quote) {
        next();
        return true;
      }
      error(offs, ch_ < 0 ? "escape sequence not terminated"
                          : "unknown escape sequence");
      return false;
  }
  uint32_t x = 0;
  for (; n > 0; --n) {
    auto d = static_cast<uint32_t>(digitVal(ch_));
    if (d >= base) {
      if (ch_ < 0) {
        error(offset_, "escape sequence not terminated");
      } else {
        error(offset_,
              GoFormat("illegal character %#U in escape sequence", ch_));
      }
      return false;
    }
    x = x * base + d;
    next();
  }
  if (x > max || (x >= 0xD800 && x < 0xE000)) {
    error(offs, "escape sequence is invalid Unicode code point");
    return false;
  }
  return true;
}

__attribute__((noinline)) std::string_view Scanner::scanRune() {
  uint32_t offs = offset_ - 1;
  bool valid = true;
  int n = 0;
  for (;;) {
    int32_t ch = ch_;
    if (ch == '\n' || ch < 0) {
      if (valid) {
        error(offs, "rune literal not terminated");
        valid = false;
      }
      break;
    }
    next();
    if (ch == '\'') break;
    ++n;
    if (ch == '\\' && !scanEscape('\'')) valid = false;
  }
  if (valid && n != 1) error(offs, "illegal rune literal");
  return std::string_view(src_ + offs, offset_ - offs);
}

std::string_view Scanner::scanString() {
  uint32_t offs = offset_ - 1;
  for (;;) {
    // Plain bytes in bulk: nothing but '"', '\\', '\n', NUL and non-ASCII
    // needs next()'s attention.
    const char* p = src_ + rd_offset_;
    if (ch_ != '"' && ch_ != '\\' && ch_ != '\n' && ch_ > 0 && ch_ < 0x80) {
      for (;;) {
        auto b = static_cast<unsigned char>(*p);
        if (b == '"' || b == '\\' || b == '\n' || b == 0 || b >= 0x80) break;
        ++p;
      }
      if (p != src_ + rd_offset_) {
        // Land on the byte before p as the current character.
        rd_offset_ = static_cast<uint32_t>(p - src_) - 1;
        ch_ = static_cast<unsigned char>(src_[rd_offset_]);
        offset_ = rd_offset_;
        ++rd_offset_;
      }
    }
    int32_t ch = ch_;
    if (ch == '\n' || ch < 0) {
      error(offs, "string literal not terminated");
      break;
    }
    next();
    if (ch == '"') break;
    if (ch == '\\') scanEscape('"');
  }
  return std::string_view(src_ + offs, offset_ - offs);
}

__attribute__((noinline)) std::string_view Scanner::scanRawString() {
  uint32_t offs = offset_ - 1;
  for (;;) {
    if (ch_ < 0) {
      error(offs, "raw string literal not terminated");
      break;
    }
    // Struct tags make raw strings common: move over their plain bytes at
    // once.
    if (ch_ != '`' && ch_ != '\n') skipPlainBytes('`');
    int32_t ch = ch_;
    next();
    if (ch == '`') break;
  }
  return std::string_view(src_ + offs, offset_ - offs);
}

inline void Scanner::skipWhitespace() {
  for (;;) {
    if (ch_ == ' ' || ch_ == '\t' || ch_ == '\r') {
      // Indentation comes in runs: move over the run's bytes at once.
      const char* p = src_ + rd_offset_;
      while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
      if (p != src_ + rd_offset_) {
        rd_offset_ = static_cast<uint32_t>(p - src_) - 1;
        offset_ = rd_offset_;
        ch_ = static_cast<unsigned char>(src_[rd_offset_]);
        ++rd_offset_;
      }
      next();
    } else if (ch_ == '\n' && !insert_semi_) {
      next();
    } else {
      return;
    }
  }
}

TokenKind Scanner::switch2(TokenKind tok0, TokenKind tok1) {
  if (ch_ == '=') {
    next();
    return tok1;
  }
  return tok0;
}

TokenKind Scanner::switch3(TokenKind tok0, TokenKind tok1, int32_t ch2,
                           TokenKind tok2) {
  if (ch_ == '=') {
    next();
    return tok1;
  }
  if (ch_ == ch2) {
    next();
    return tok2;
  }
  return tok0;
}

TokenKind Scanner::switch4(TokenKind tok0, TokenKind tok1, int32_t ch2,
                           TokenKind tok2, TokenKind tok3) {
  if (ch_ == '=') {
    next();
    return tok1;
  }
  if (ch_ == ch2) {
    next();
    if (ch_ == '=') {
      next();
      return tok3;
    }
    return tok2;
  }
  return tok0;
}

// Reports a character that starts no token (kept out of Scan's way).
__attribute__((noinline, cold)) void Scanner::illegalCharacter(uint32_t at,
                                                               int32_t ch) {
  // next() has already reported a misplaced BOM.
  if (ch == kBom) return;
  if (ch == 0x201C || ch == 0x201D) {
    // Curly quotes come from copy and paste; say what to use.
    std::string msg = "curly quotation mark ";
    msg += quoteRune(ch);
    msg += " (use neutral '\"')";
    error(at, msg);
  } else {
    error(at, GoFormat("illegal character %#U", ch));
  }
}

TokenKind Scanner::Scan(Pos* pos, std::string_view* lit) {
  using T = TokenKind;
  static constexpr std::string_view kNewline = "\n";
  for (;;) {
    if (nl_pos_ != kNoPos) {
      // The ';' implied by a newline inside a /*...*/ comment, after the
      // comment itself.
      *pos = nl_pos_;
      *lit = kNewline;
      nl_pos_ = kNoPos;
      return T::kSemicolon;
    }
    skipWhitespace();
    *pos = base_ + offset_;
    *lit = std::string_view();
    bool insert_semi = false;
    T tok = T::kIllegal;
    int32_t ch = ch_;
    if (isLetter(ch)) {
      *lit = scanIdentifier();
      if (lit->size() > 1) {
        tok = LookupKeyword(*lit);
        insert_semi = tok == T::kIdent || tok == T::kBreak ||
                      tok == T::kContinue || tok == T::kFallthrough ||
                      tok == T::kReturn;
      } else {
        insert_semi = true;
        tok = T::kIdent;
      }
    } else if (isDecimal(ch) || (ch == '.' && isDecimal(peek()))) {
      insert_semi = true;
      tok = scanNumber(lit);
    } else {
      next();  // always make progress
      switch (ch) {
        case kEof:
          if (insert_semi_) {
            insert_semi_ = false;
            *lit = kNewline;
            return T::kSemicolon;
          }
          tok = T::kEOF;
          break;
        case '\n':
          // Only reached when a ';' is due: skipWhitespace stopped here.
          insert_semi_ = false;
          *lit = kNewline;
          return T::kSemicolon;
        case '"':
          insert_semi = true;
          tok = T::kString;
          *lit = scanString();
          break;
        case '\'':
          insert_semi = true;
          tok = T::kChar;
          *lit = scanRune();
          break;
        case '`':
          insert_semi = true;
          tok = T::kString;
          *lit = scanRawString();
          break;
        case ':':
          tok = switch2(T::kColon, T::kDefine);
          break;
        case '.':
          tok = T::kPeriod;
          if (ch_ == '.' && peek() == '.') {
            next();
            next();
            tok = T::kEllipsis;
          }
          break;
        case ',':
          tok = T::kComma;
          break;
        case ';':
          tok = T::kSemicolon;
          *lit = std::string_view(src_ + offset_ - 1, 1);
          break;
        case '(':
          tok = T::kLParen;
          break;
        case ')':
          insert_semi = true;
          tok = T::kRParen;
          break;
        case '[':
          tok = T::kLBrack;
          break;
        case ']':
          insert_semi = true;
          tok = T::kRBrack;
          break;
        case '{':
          tok = T::kLBrace;
          break;
        case '}':
          insert_semi = true;
          tok = T::kRBrace;
          break;
        case '+':
          tok = switch3(T::kAdd, T::kAddAssign, '+', T::kInc);
          insert_semi = tok == T::kInc;
          break;
        case '-':
          tok = switch3(T::kSub, T::kSubAssign, '-', T::kDec);
          insert_semi = tok == T::kDec;
          break;
        case '*':
          tok = switch2(T::kMul, T::kMulAssign);
          break;
        case '/':
          if (ch_ == '/' || ch_ == '*') {
            uint32_t nl_offset = 0;
            std::string_view comment = scanComment(&nl_offset);
            if (insert_semi_ && nl_offset != 0) {
              // A /*...*/ comment spanning lines ends the statement: the
              // comment comes first, then the ';' at its first newline.
              nl_pos_ = file_->PosAt(nl_offset);
              insert_semi_ = false;
            } else {
              insert_semi = insert_semi_;
            }
            if (mode_ != Mode::kScanComments) {
              insert_semi_ = insert_semi;
              continue;
            }
            tok = T::kComment;
            *lit = comment;
          } else {
            tok = switch2(T::kQuo, T::kQuoAssign);
          }
          break;
        case '%':
          tok = switch2(T::kRem, T::kRemAssign);
          break;
        case '^':
          tok = switch2(T::kXor, T::kXorAssign);
          break;
        case '<':
          if (ch_ == '-') {
            next();
            tok = T::kArrow;
          } else {
            tok = switch4(T::kLss, T::kLeq, '<', T::kShl, T::kShlAssign);
          }
          break;
        case '>':
          tok = switch4(T::kGtr, T::kGeq, '>', T::kShr, T::kShrAssign);
          break;
        case '=':
          tok = switch2(T::kAssign, T::kEql);
          break;
        case '!':
          tok = switch2(T::kNot, T::kNeq);
          break;
        case '&':
          if (ch_ == '^') {
            next();
            tok = switch2(T::kAndNot, T::kAndNotAssign);
          } else {
            tok = switch3(T::kAnd, T::kAndAssign, '&', T::kLAnd);
          }
          break;
        case '|':
          tok = switch3(T::kOr, T::kOrAssign, '|', T::kLOr);
          break;
        case '~':
          tok = T::kTilde;
          break;
        default: {
          uint32_t at = file_->OffsetOf(*pos);
          illegalCharacter(at, ch);
          insert_semi = insert_semi_;
          tok = T::kIllegal;
          *lit = std::string_view(src_ + at, offset_ - at);
          break;
        }
      }
    }
    insert_semi_ = insert_semi;
    return tok;
  }
}

}  // namespace mw::gofront
