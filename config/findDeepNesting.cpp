#include "config/findDeepNesting.h"

#include <vector>

#include "support/utf8.h"

namespace mw::config {

namespace {

bool isBareKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of numbers, booleans, dates and times. A scalar ends at
// any other: ending early can only make the scan count more, never less.
bool isScalarChar(char c) {
  return isBareKeyChar(c) || c == '.' || c == ':' || c == '+';
}

// "1979-05-27", the date that may stand before " 07:32:00".
bool isDate(std::string_view s) {
  if (s.size() != 10) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i == 4 || i == 7 ? s[i] != '-' : !isDigit(s[i])) return false;
  }
  return true;
}

// An array or inline table the scan is inside.
struct Frame {
  bool table;  // an inline table; otherwise an array
  int level;   // the level of its opening bracket
};

class NestingScanner {
 public:
  explicit NestingScanner(std::string_view text) : text_(text) {
    // toml++ drops a byte order mark before it counts columns.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  std::optional<TomlPlace> Scan();

 private:
  enum class Mode : uint8_t { kStatement, kValue, kArray, kInlineTable };

  bool eof() const { return pos_ >= text_.size(); }
  // The byte `ahead` bytes on, or '\0' past the end (a NUL byte in the
  // text means nothing to the scan either).
  char peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  // Steps over one code point (one byte of invalid UTF-8).
  void advance() {
    const char c = text_[pos_];
    if (c == '\n') {
      ++line_;
      column_ = 1;
      ++pos_;
      return;
    }
    pos_ += static_cast<unsigned char>(c) < 0x80
                ? 1
                : DecodeRune(text_.substr(pos_)).size;
    ++column_;
  }
  // Whether `level` is past the bound; the place is kept when it is.
  bool tooDeep(int level) {
    if (level <= kMaxNesting) return false;
    deep_ = TomlPlace{line_, column_};
    return true;
  }

  void skipSpace() {
    while (peek() == ' ' || peek() == '\t') advance();
  }
  // White space, line breaks and comments.
  void skipBlank() {
    while (!eof()) {
      const char c = peek();
      if (c == '#') {
        while (!eof() && peek() != '\n') advance();
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        advance();
      } else {
        return;
      }
    }
  }
  // To the start of the next line. Only white space and a comment may
  // follow a table header or a key's whole value on its line; whatever
  // else stands there makes toml++ stop.
  void skipLine() {
    while (!eof() && peek() != '\n') advance();
    if (!eof()) advance();
  }
  void skipString();
  void skipScalar();
  // A key whose first segment is one level below `base`; false when a
  // segment is too deep.
  bool readKey(int base, int* segments);

  std::string_view text_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
  uint32_t column_ = 1;
  TomlPlace deep_;
};

// A basic or literal string, on one line or many. A line break ends a
// string on one line (toml++ refuses it there).
void NestingScanner::skipString() {
  const char quote = peek();
  const bool basic = quote == '"';
  if (peek(1) == quote && peek(2) == quote) {
    for (int i = 0; i < 3; ++i) advance();
    while (!eof()) {
      if (basic && peek() == '\\') {
        advance();
        if (!eof()) advance();
      } else if (peek() == quote && peek(1) == quote && peek(2) == quote) {
        for (int i = 0; i < 3; ++i) advance();
        // Up to two more quotes right after the closing ones belong to
        // the string.
        for (int i = 0; i < 2 && peek() == quote; ++i) advance();
        return;
      } else {
        advance();
      }
    }
    return;
  }
  advance();
  while (!eof() && peek() != '\n') {
    const char c = peek();
    advance();
    if (c == quote) return;
    if (basic && c == '\\' && !eof() && peek() != '\n') advance();
  }
}

void NestingScanner::skipScalar() {
  const size_t start = pos_;
  while (isScalarChar(peek())) advance();
  if (isDate(text_.substr(start, pos_ - start)) && peek() == ' ' &&
      isDigit(peek(1))) {
    advance();
    while (isScalarChar(peek())) advance();
  }
}

bool NestingScanner::readKey(int base, int* segments) {
  int n = 0;
  while (true) {
    const char c = peek();
    const bool quoted = c == '"' || c == '\'';
    if (!quoted && !isBareKeyChar(c)) break;
    if (tooDeep(base + ++n)) return false;
    if (quoted) {
      skipString();
    } else {
      while (isBareKeyChar(peek())) advance();
    }
    skipSpace();
    if (peek() != '.') break;
    advance();
    skipSpace();
  }
  *segments = n;
  return true;
}

std::optional<TomlPlace> NestingScanner::Scan() {
  std::vector<Frame> open;
  Mode mode = Mode::kStatement;
  int table_level = 0;  // the segments of the current table header
  int value_level = 0;  // the level of the value about to be read
  // Where a value is whole: back into its array or inline table, or on to
  // the next line.
  auto valueDone = [&] {
    if (open.empty()) {
      skipLine();
      mode = Mode::kStatement;
    } else {
      mode = open.back().table ? Mode::kInlineTable : Mode::kArray;
    }
  };
  // Reads a key whose segments start at `base` and, when '=' follows, sets
  // up the reading of its value. False when the key is too deep.
  auto readAssignment = [&](int base) {
    int segments = 0;
    if (!readKey(base, &segments)) return false;
    skipSpace();
    if (peek() == '=') {
      advance();
      skipSpace();
      value_level = base + segments;
      mode = Mode::kValue;
    }
    return true;
  };
  // Every round steps over at least one byte, or hands the byte at the
  // position to a mode that does.
  while (true) {
    switch (mode) {
      case Mode::kStatement: {
        skipBlank();
        if (eof()) return std::nullopt;
        const char c = peek();
        int segments = 0;
        if (c == '[') {
          advance();
          if (peek() == '[') advance();
          skipSpace();
          if (!readKey(0, &segments)) return deep_;
          table_level = segments;
          skipLine();
        } else if (c == '"' || c == '\'' || isBareKeyChar(c)) {
          if (!readAssignment(table_level)) return deep_;
          if (mode != Mode::kValue) skipLine();
        } else {
          skipLine();
        }
        break;
      }
      case Mode::kValue: {
        if (eof()) return std::nullopt;
        const char c = peek();
        if (c == '[' || c == '{') {
          if (tooDeep(value_level + 1)) return deep_;
          open.push_back(Frame{c == '{', value_level + 1});
          advance();
          mode = c == '{' ? Mode::kInlineTable : Mode::kArray;
          break;
        }
        if (c == '"' || c == '\'') {
          skipString();
        } else if (isScalarChar(c)) {
          skipScalar();
        } else if (c != ']' && c != '}' && c != ',' && c != '#' && c != ' ' &&
                   c != '\t' && c != '\n' && c != '\r') {
          advance();  // no value at all; toml++ stops here
        }
        valueDone();
        break;
      }
      case Mode::kArray: {
        skipBlank();
        if (eof()) return std::nullopt;
        const char c = peek();
        if (c == ']') {
          advance();
          open.pop_back();
          valueDone();
        } else if (c == ',' || c == '}') {
          advance();
        } else {
          value_level = open.back().level;
          mode = Mode::kValue;
        }
        break;
      }
      case Mode::kInlineTable: {
        skipBlank();
        if (eof()) return std::nullopt;
        const char c = peek();
        if (c == '}') {
          advance();
          open.pop_back();
          valueDone();
        } else if (c == '"' || c == '\'' || isBareKeyChar(c)) {
          if (!readAssignment(open.back().level)) return deep_;
        } else {
          advance();
        }
        break;
      }
    }
  }
}

}  // namespace

std::optional<TomlPlace> FindDeepNesting(std::string_view text) {
  return NestingScanner(text).Scan();
}

}  // namespace mw::config
