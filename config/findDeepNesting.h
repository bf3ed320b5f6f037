// FindDeepNesting: where a TOML text nests too deeply for toml++.
//
// toml++ builds a table for each segment of a dotted key and of a table
// header; once it has read the text it walks the tree by recursion (to set
// where each table ends), and it frees the tree by recursion too. Its own
// limit counts nested values only ([[...]] and {a={...}}), not the key
// segments, so "a.a.a... = 1" with a few hundred thousand segments, or
// inline tables each holding a long dotted key, overflow the stack while
// the tree is walked or freed. The configuration has a few flat keys, so
// a document is refused long before that: this pre-scan reads the text
// before toml++ does and finds the first place past kMaxNesting levels.
//
// A place's level is the number of key segments on the way to it (the
// current table header's, then those of the keys of each inline table
// around it and of its own key) plus the arrays and inline tables open
// around it, each opening bracket counting as one. The scan knows TOML's
// comments and its four kinds of strings, so brackets, dots and '#' inside
// them count for nothing. On a text toml++ refuses it reads on as best it
// can: it never stops before the end unless it finds a place too deep, so
// however a text is malformed, the tree toml++ builds from it before it
// stops is at most about twice as deep as the bound (each segment of a
// header can be an array of tables and a table in it).
//
// A plain function of its argument: no state, safe from any thread.

#ifndef MODELWARDEN_CONFIG_FINDDEEPNESTING_H_
#define MODELWARDEN_CONFIG_FINDDEEPNESTING_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace mw::config {

// Far beyond any configuration, and low enough that the tree toml++ builds
// is walked and freed with stack to spare, also in the sanitizer build.
inline constexpr int kMaxNesting = 256;

// A place as toml++ counts it: lines from 1, split at '\n'; columns from 1,
// in code points, after a leading byte order mark.
struct TomlPlace {
  uint32_t line = 0;
  uint32_t column = 0;
};

// The start of the first key segment or bracket in `text` that is more than
// kMaxNesting levels deep, or nullopt when there is none.
std::optional<TomlPlace> FindDeepNesting(std::string_view text);

}  // namespace mw::config

#endif  // MODELWARDEN_CONFIG_FINDDEEPNESTING_H_
