#include "gofront/comments.h"

#include <vector>

namespace mw::gofront {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isLowerOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The comment as Go's scanner hands it out: without carriage returns. One
// exception keeps a `/*` comment closed where it was: a '\r' between '*' and
// the final '/' stays, since dropping it would end the comment early.
std::string withoutCR(std::string_view text, bool block) {
  std::string out;
  out.reserve(text.size());
  for (size_t j = 0; j < text.size(); ++j) {
    char ch = text[j];
    if (ch != '\r' || (block && out.size() > 2 && out.back() == '*' &&
                       j + 1 < text.size() && text[j + 1] == '/')) {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace

bool IsCommentDirective(std::string_view c) {
  if (c.starts_with("line ") || c.starts_with("extern ") ||
      c.starts_with("export ")) {
    return true;
  }
  // "//[a-z0-9]+:[a-z0-9]": a tool's name, a colon, the start of a word.
  size_t colon = c.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= c.size()) {
    return false;
  }
  for (size_t i = 0; i <= colon + 1; ++i) {
    if (i != colon && !isLowerOrDigit(c[i])) return false;
  }
  return true;
}

std::string CommentText(const ast::CommentGroup* g) {
  if (g == nullptr) return "";
  std::vector<std::string> lines;
  for (const ast::Comment* comment : g->list) {
    std::string_view raw = comment->text();
    if (raw.size() < 2) continue;  // not a comment; never made by the parser
    bool block = raw[1] == '*';
    std::string text = withoutCR(raw, block);
    std::string_view c = text;
    if (!block) {
      c.remove_prefix(2);
      if (!c.empty()) {
        if (c.front() == ' ') {
          // The first blank belongs to the markup (Example tests rely on
          // it), and a comment that starts with one is no directive.
          c.remove_prefix(1);
        } else if (IsCommentDirective(c)) {
          continue;
        }
      }
    } else {
      // An unterminated /* comment has no closing marker to strip.
      c.remove_prefix(2);
      if (c.size() >= 2 && c.ends_with("*/")) c.remove_suffix(2);
    }
    for (;;) {
      size_t nl = c.find('\n');
      std::string_view line = c.substr(0, nl);
      while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
      lines.emplace_back(line);
      if (nl == std::string_view::npos) break;
      c.remove_prefix(nl + 1);
    }
  }

  // Leading empty lines go; a run of empty lines inside becomes one.
  size_t n = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() || (n > 0 && !lines[n - 1].empty())) {
      if (n != i) lines[n] = std::move(lines[i]);
      ++n;
    }
  }
  lines.resize(n);
  // What is left ends in at most one empty line; dropping it and ending
  // every line with '\n' gives the single final newline.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& line : lines) {
    out.append(line);
    out.push_back('\n');
  }
  return out;
}

}  // namespace mw::gofront
