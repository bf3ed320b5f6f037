/*
 * Turns the text of a TOML configuration file into a ConfigFile, or into an error for the first
 * thing found wrong. ParseConfigFile checks the nesting, parses, puts the top-level entries in
 * file order and hands each to the reader that the key table holds for its name. The readers all
 * fill the same ConfigFile, so a key that is left out keeps its default. Excludes is used
 * afterwards and tests file names against the compiled patterns, relative to the configuration
 * file's directory.
 */
#include "config/configFile.h"

#include <algorithm>
#include <bitset>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checks/check.h"
#include "config/findDeepNesting.h"
#include "config/tomlParser.h"
#include "support/goCase.h"
#include "support/goFormat.h"

namespace mw::config {

namespace {

// "a string", "an array", ... for the messages about wrong types.
std::string_view typeName(toml::node_type t) {
  // The words include their article because the messages put them right after "is", as in: key
  // "models" is an integer, want a string.
  switch (t) {
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a floating-point number";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date-time";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

// Makes the errors of one file: "<path>:<line>:<column>: <text>".
class Errors {
 public:
  // Keeps a view, not a copy, so the path's text must outlive this object.
  explicit Errors(std::string_view path) : path_(path) {}

  Status At(const toml::source_region& where, std::string_view text) const {
    std::string msg(path_);
    if (where.begin.line > 0) {
      msg += GoFormat(":%d:%d", static_cast<int>(where.begin.line),
                      static_cast<int>(where.begin.column));
    }
    msg += ": ";
    msg += text;
    return Status::InvalidArgument(std::move(msg));
  }

 private:
  std::string_view path_;
};

// The string value of `node` for key `key`, or the error that it is none.
Result<std::string> stringOf(const Errors& errors, std::string_view key,
                             const toml::node& node) {
  // Nothing is converted: the integer 1 is an error here, not the string "1".
  if (const toml::value<std::string>* s = node.as_string()) return s->get();
  return errors.At(node.source(), GoFormat("key %q is %s, want a string", key,
                                           typeName(node.type())));
}

// The strings of an array value, each with its node, or the error.
Result<std::vector<std::pair<std::string, const toml::node*>>> stringsOf(
    const Errors& errors, std::string_view key, const toml::node& node) {
  const toml::array* a = node.as_array();
  if (a == nullptr) {
    return errors.At(node.source(),
                     GoFormat("key %q is %s, want an array of strings", key,
                              typeName(node.type())));
  }
  std::vector<std::pair<std::string, const toml::node*>> out;
  for (const toml::node& item : *a) {
    const toml::value<std::string>* s = item.as_string();
    if (s == nullptr) {
      // Elements are counted from 1, and `out` holds those accepted so far: in ["a", 2] it has one
      // entry when the integer is met, so the message says element 2.
      return errors.At(
          item.source(),
          GoFormat("key %q: element %d is %s, want a string", key,
                   static_cast<int>(out.size() + 1), typeName(item.type())));
    }
    // The text is copied but the node is only pointed at, so the pairs are usable while the parsed
    // tree lives. Callers need the node to place a later error at the element itself, not at the
    // whole array.
    out.emplace_back(s->get(), &item);
  }
  return out;
}

// GORM reads a tag's settings by splitting it at ';', each setting's name
// at ':', and trimming the name: a name with either character, or with
// space around it, can never be one GORM reads.
Status checkSetting(const Errors& errors, const toml::node& node,
                    std::string_view name) {
  auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
           c == '\f';
  };
  std::string_view why;
  // The empty name must be ruled out first, since front() and back() below need at least one
  // character.
  if (name.empty()) {
    why = "an empty name";
  } else if (name.find(';') != std::string_view::npos) {
    why = "GORM splits settings at ';'";
  } else if (name.find(':') != std::string_view::npos) {
    why = "a setting's name ends at ':'";
  } else if (isSpace(name.front()) || isSpace(name.back())) {
    why = "GORM trims the space around a setting's name";
  }
  if (why.empty()) return Status::Ok();
  return errors.At(
      node.source(),
      GoFormat("key \"settings\": %q is not a setting name (%s)", name, why));
}

// One of two words: `builtin` (the default, written out) or "gorm".
Result<bool> gormOrDefault(const Errors& errors, std::string_view key,
                           const toml::node& node, std::string_view builtin) {
  std::string value;
  if (Status s = stringOf(errors, key, node).get(value); !s.ok()) return s;
  // Both words are compared exactly, so "GORM" is an unknown value.
  if (value == builtin) return false;
  if (value == "gorm") return true;
  return errors.At(node.source(),
                   GoFormat("key %q has unknown value %q, want %q or \"gorm\"",
                            key, value, builtin));
}

Status readModels(const Errors& errors, std::string_view key,
                  const toml::node& node, ConfigFile* file) {
  bool gorm = false;
  if (Status s = gormOrDefault(errors, key, node, "all").get(gorm); !s.ok()) {
    return s;
  }
  // The word "all" writes nothing and relies on the default already in `file`.
  if (gorm) file->analysis.models = analysis::Config::Models::kGorm;
  return Status::Ok();
}

Status readRules(const Errors& errors, std::string_view key,
                 const toml::node& node, ConfigFile* file) {
  bool gorm = false;
  if (Status s = gormOrDefault(errors, key, node, "builtin").get(gorm);
      !s.ok()) {
    return s;
  }
  if (gorm) file->analysis.rules = analysis::Config::Rules::kGorm;
  return Status::Ok();
}

Status readExclude(const Errors& errors, std::string_view key,
                   const toml::node& node, ConfigFile* file) {
  std::vector<std::pair<std::string, const toml::node*>> patterns;
  if (Status s = stringsOf(errors, key, node).get(patterns); !s.ok()) return s;
  for (const auto& [pattern, item] : patterns) {
    // Compiling while the file is read lets a bad pattern be reported at its own element, and
    // leaves Excludes with nothing that can fail.
    Result<PathGlob> glob = PathGlob::Compile(pattern);
    if (!glob.ok()) {
      return errors.At(item->source(),
                       GoFormat("key %q: pattern %q: %s", key, pattern,
                                glob.status().message()));
    }
    file->exclude.push_back(std::move(glob).value());
  }
  return Status::Ok();
}

Status readSettings(const Errors& errors, std::string_view key,
                    const toml::node& node, ConfigFile* file) {
  std::vector<std::pair<std::string, const toml::node*>> names;
  if (Status s = stringsOf(errors, key, node).get(names); !s.ok()) return s;
  for (const auto& [setting, item] : names) {
    // The name is checked as written, before it is upper-cased, so the message shows the user's
    // own spelling. Repeated names are kept.
    if (Status s = checkSetting(errors, *item, setting); !s.ok()) return s;
    // GORM compares setting names upper-cased by strings.ToUpper.
    file->analysis.settings.push_back(GoToUpper(setting));
  }
  return Status::Ok();
}

// "all", "NAME" or "-NAME", in order, starting from no check at all.
Status readChecks(const Errors& errors, std::string_view key,
                  const toml::node& node, ConfigFile* file) {
  std::vector<std::pair<std::string, const toml::node*>> items;
  if (Status s = stringsOf(errors, key, node).get(items); !s.ok()) return s;
  // Later items override earlier ones: "all" then "-NAME" leaves everything but NAME on, while
  // "-NAME" then "all" leaves everything on. An empty array enables nothing, which differs from
  // leaving the key out.
  std::bitset<checks::kCheckCount> enabled;
  for (const auto& [item, where] : items) {
    if (item == "all") {
      enabled.set();
      continue;
    }
    // Only the whole item "all" is special; "-all" comes this far and is looked up as a check
    // named "all".
    const bool off = item.starts_with('-');
    const std::string_view name = std::string_view(item).substr(off ? 1 : 0);
    const std::optional<checks::Check> check = checks::CheckByName(name);
    if (!check.has_value()) {
      return errors.At(
          where->source(),
          GoFormat("key %q: %q is no check (write \"all\", a check's name, or "
                   "'-' and a check's name; docs/checks.md lists the names)",
                   key, item));
    }
    enabled.set(static_cast<size_t>(*check), !off);
  }
  // The configuration stores the checks that are off, hence the complement. An unknown name has
  // returned before this, so a list with an error changes nothing.
  file->analysis.disabled_checks = ~enabled;
  return Status::Ok();
}

// An absolute http, https or file URL without a fragment: each finding's
// link is the URL, '#' and its check's anchor.
Status readChecksUrl(const Errors& errors, std::string_view key,
                     const toml::node& node, ConfigFile* file) {
  std::string url;
  if (Status s = stringOf(errors, key, node).get(url); !s.ok()) return s;
  std::string_view why;
  // Without "://" the position is npos and `scheme` becomes the whole text; the npos test below
  // comes first, so that text is not taken for a scheme.
  const size_t scheme_end = url.find("://");
  const std::string_view scheme = std::string_view(url).substr(0, scheme_end);
  if (scheme_end == std::string::npos ||
      (scheme != "http" && scheme != "https" && scheme != "file")) {
    why = "want an http, https or file URL";
  } else if (url.size() == scheme_end + 3) {
    why = "the URL names nothing after its scheme";
  } else if (url.find('#') != std::string::npos) {
    why = "the URL has a fragment; each finding adds its check's";
  } else if (std::any_of(url.begin(), url.end(), [](char c) {
               // The cast keeps bytes from 0x80 up, as in UTF-8 text, from being negative where
               // char is signed and so counting as control characters.
               return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
             })) {
    why = "the URL holds a blank or a control character";
  }
  if (!why.empty()) {
    return errors.At(node.source(), GoFormat("key %q: %q: %s", key, url, why));
  }
  file->analysis.checks_url = std::move(url);
  return Status::Ok();
}

// The keys of the file, each with the reader of its value, in the order
// the unknown-key message lists them.
struct Key {
  // The name is both what the lookup compares and what the reader receives as `key` for its
  // messages.
  std::string_view name;
  Status (*read)(const Errors& errors, std::string_view key,
                 const toml::node& node, ConfigFile* file);
};

// A new key needs a reader of this signature and a row here; the lookup and the unknown-key
// message both follow the table.
constexpr Key kKeys[] = {
    {"models", readModels},   {"rules", readRules},
    {"exclude", readExclude}, {"settings", readSettings},
    {"checks", readChecks},   {"checks_url", readChecksUrl},
};

// "models, rules, exclude, settings, checks and checks_url".
std::string keyList() {
  std::string list;
  for (size_t i = 0; i < std::size(kKeys); i++) {
    if (i > 0) list += i + 1 == std::size(kKeys) ? " and " : ", ";
    list += kKeys[i].name;
  }
  return list;
}

}  // namespace

bool ConfigFile::Excludes(std::string_view file_name) const {
  if (exclude.empty()) return false;
  std::string_view rel = file_name;
  if (dir != "/") {
    // The size test makes the index below valid and leaves at least one character after the slash.
    // The slash test stops at a directory boundary: with dir "/a/b", "/a/b/x.go" becomes "x.go",
    // but "/a/bc/x.go" is not under it. Names are compared as text, without resolving "." or "..".
    if (rel.size() <= dir.size() + 1 || rel.substr(0, dir.size()) != dir ||
        rel[dir.size()] != '/') {
      return false;
    }
    rel.remove_prefix(dir.size() + 1);
  } else {
    // The root directory already ends in the slash, so the test above, which expects another one
    // after `dir`, would refuse "/x.go".
    if (rel.size() < 2 || rel.front() != '/') return false;
    rel.remove_prefix(1);
  }
  for (const PathGlob& g : exclude) {
    if (g.Matches(rel)) return true;
  }
  return false;
}

Result<ConfigFile> ParseConfigFile(std::string_view path,
                                   std::string_view text) {
  const Errors errors(path);
  ConfigFile file;
  file.path = std::string(path);
  // "a.toml" gives ".", "/a.toml" gives "/" and "/etc/a.toml" gives "/etc"; the root needs its own
  // case because the text before its slash is empty.
  size_t slash = path.rfind('/');
  file.dir = slash == std::string_view::npos ? "."
             : slash == 0                    ? "/"
                          : std::string(path.substr(0, slash));

  // toml++ walks and frees the tree it builds by recursion, a level for
  // each key segment too: a text that nests deeper than it can take never
  // reaches it.
  if (std::optional<TomlPlace> deep = FindDeepNesting(text)) {
    // Only the start is filled in, as the error message uses nothing else of a region.
    toml::source_region where;
    where.begin = {deep->line, deep->column};
    return errors.At(where, GoFormat("nested too deeply: more than %d levels "
                                     "of tables, arrays and dotted keys",
                                     kMaxNesting));
  }
  toml::parse_result parsed = toml::parse(text, path);
  // A syntax error arrives as a value, not as an exception: this form of parse_result is the one
  // toml++ has when built without exceptions.
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    // The description is copied so that its first letter can be lowered to read on after "invalid
    // TOML: "; an empty one is left alone.
    std::string why(e.description());
    if (!why.empty() && why[0] >= 'A' && why[0] <= 'Z')
      why[0] = static_cast<char>(why[0] - 'A' + 'a');
    return errors.At(e.source(), "invalid TOML: " + why);
  }
  // The table is ordered by key; its entries are checked in the order the
  // file writes them, so that the first error in the file is the one named.
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  // These are addresses inside `parsed`, which must stay alive and unchanged until the last reader
  // has run.
  for (const auto& [key, node] : parsed.table())
    entries.emplace_back(&key, &node);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const toml::source_position& pa = a.first->source().begin;
    const toml::source_position& pb = b.first->source().begin;
    return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
  });
  for (const auto& [key, node] : entries) {
    const std::string_view name = key->str();
    // Names match byte for byte, so "Models" is unknown. A top-level table such as [models] is an
    // entry too and reaches the same reader, which then refuses its type.
    const Key* k =
        std::find_if(std::begin(kKeys), std::end(kKeys),
                     [&](const Key& row) { return row.name == name; });
    if (k == std::end(kKeys)) {
      return errors.At(
          key->source(),
          GoFormat("unknown key %q (the keys are %s)", name, keyList()));
    }
    // A failing reader may have filled part of `file` already; returning the error drops that
    // partial result, so the caller gets either a complete configuration or none.
    if (Status s = k->read(errors, name, *node, &file); !s.ok()) return s;
  }
  return file;
}

}  // namespace mw::config
