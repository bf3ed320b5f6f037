// PathGlob: a pattern for slash-separated relative paths, as the `exclude`
// list of a configuration file writes them.
//
// A pattern is a relative path whose elements may hold wildcards:
//   *       any run of characters within one element (never a '/')
//   ?       one character (one UTF-8 encoded rune)
//   [abc]   one character of the class; ranges [a-z]; [!abc] or [^abc]
//           negate it
//   \c      the character c itself (also '*', '?', '[' and '\')
//   **      as a whole element: any number of elements, none included
// A pattern matches a path when it matches the path itself or one of the
// directories that hold it ("gen" matches "gen/a.go"); a trailing '/'
// restricts it to directories ("gen/" matches "gen/a.go" but not a file
// named "gen"). Unlike a .gitignore line, a pattern without a slash is not
// matched at every depth: patterns are anchored at the start of the path
// ("*.go" matches "a.go", not "sub/a.go"; "**/*.go" matches both).
//
// Patterns are checked when they are made: an empty pattern, an absolute
// one, an empty, "." or ".." element, "**" inside a longer element, an
// unclosed or empty class, a reversed range and a trailing backslash are
// errors, so that a typo is reported rather than matching nothing.
//
// A PathGlob owns its text and is immutable: any number of threads may
// match with it at once.

#ifndef MODELWARDEN_SUPPORT_PATHGLOB_H_
#define MODELWARDEN_SUPPORT_PATHGLOB_H_

#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace mw {

class PathGlob {
 public:
  // Checks `pattern` and makes the glob; the error names what is wrong with
  // it, without repeating the pattern.
  static Result<PathGlob> Compile(std::string_view pattern);

  // Whether `path` (relative, '/'-separated, without empty, "." or ".."
  // elements) or a directory that holds it matches.
  bool Matches(std::string_view path) const;

  const std::string& pattern() const { return pattern_; }

 private:
  PathGlob() = default;

  std::string pattern_;
  std::vector<std::string> elements_;  // the pattern's elements, in order
  bool directories_only_ = false;      // written with a trailing '/'
};

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_PATHGLOB_H_
