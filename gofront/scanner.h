// The Go scanner, after go/scanner.
//
// A Scanner turns one file's source text into tokens with go/scanner's
// semantics: automatic semicolons (the Go spec's "Semicolons" rule, with
// literal "\n" for inserted ones), comments on request, //line and /*line*/
// directives recorded into the File, and go/scanner's error messages
// ("illegal character NUL", "string literal not terminated", ...).
//
// The source must be followed by one readable '\0' byte (src.data()[
// src.size()] == 0; SourceFile provides it), so the scanner can look one
// byte ahead without bounds checks; an actual NUL inside the text is still
// reported. Literal texts are views into src: scanning allocates nothing
// per token. So, unlike go/scanner, comments and raw strings keep their
// carriage returns here (a //-comment's final '\r' aside); the parser
// removes them for the syntax tree.
//
// Threads: a Scanner is used by one thread. It writes the line table of
// its File; different Scanners may run at once on different Files of one
// FileSet.

#ifndef MODELWARDEN_GOFRONT_SCANNER_H_
#define MODELWARDEN_GOFRONT_SCANNER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gofront/position.h"
#include "gofront/token.h"

namespace mw::gofront {

class Scanner {
 public:
  enum class Mode : uint8_t {
    kDefault = 0,       // comments are skipped
    kScanComments = 1,  // comments are returned as kComment tokens
  };

  // Called for every error with its position and message; may be empty.
  using ErrorHandler = std::function<void(Pos pos, std::string_view message)>;

  // `file` must have been added with size == src.size(); its line table is
  // filled as the scanner passes each newline.
  Scanner(File* file, std::string_view src, Mode mode, ErrorHandler handler);

  // Scans the next token: returns its kind, sets *pos to its first byte and
  // *lit to its text for identifiers, keywords, literals and comments, to
  // ";" or "\n" (inserted) for semicolons, to the offending character for
  // kIllegal, and to the empty view for operators and kEOF. After kEOF,
  // every call returns kEOF again.
  TokenKind Scan(Pos* pos, std::string_view* lit);

 private:
  void next();
  void nextSlow();
  void skipPlainBytes(unsigned char stop);
  void illegalCharacter(uint32_t at, int32_t ch);
  uint8_t peek() const;
  void error(uint32_t offset, std::string_view message);

  std::string_view scanComment(uint32_t* nl_offset);
  void updateLineInfo(uint32_t next_offset, uint32_t offset,
                      std::string_view text);
  std::string_view scanIdentifier();
  TokenKind scanNumber(std::string_view* lit);
  int digits(int base, int64_t* invalid);
  bool scanEscape(int32_t quote);
  std::string_view scanRune();
  std::string_view scanString();
  std::string_view scanRawString();
  void skipWhitespace();
  TokenKind switch2(TokenKind tok0, TokenKind tok1);
  TokenKind switch3(TokenKind tok0, TokenKind tok1, int32_t ch2,
                    TokenKind tok2);
  TokenKind switch4(TokenKind tok0, TokenKind tok1, int32_t ch2,
                    TokenKind tok2, TokenKind tok3);

  File* file_;
  Pos base_;  // file_->base(), kept here for the per-token position
  const char* src_;
  uint32_t size_;
  Mode mode_;
  ErrorHandler handler_;
  std::string dir_;  // directory of the file's name, for //line file names

  int32_t ch_ = ' ';          // current character (rune), -1 at EOF
  uint32_t offset_ = 0;       // offset of ch_
  uint32_t rd_offset_ = 0;    // offset after ch_
  uint32_t line_offset_ = 0;  // offset of the current line's start
  bool insert_semi_ = false;  // insert a ';' before the next '\n'
  Pos nl_pos_ = kNoPos;       // where a pending inserted ';' would be
};

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_SCANNER_H_
