/*
 * Turns Go identifiers into column and table names. A column name is made in two passes, folding
 * initialisms and then inserting underscores, and a table name is that result put into the plural.
 * Plural and singular come from rule tables which compile turns into ordered lists of patterns;
 * inflect decodes the word to runes and stops at the first pattern that replaces something, so the
 * order of a list decides the result. Each list is built on first use and only read afterwards,
 * and column names are kept in a memo.
 */
#include "gormschema/naming.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/goCase.h"
#include "support/textMemo.h"
#include "support/utf8.h"

namespace mw::gormschema {
namespace {

// ------------------------------------------------------------ column names

// The initialisms GORM folds before snake-casing, in its order: at each
// position the first one in this order that matches wins, so "HTTPS" folds
// as "Http" followed by "S".
constexpr std::array<std::string_view, 33> kInitialisms = {
    "API",   "ASCII", "CPU", "CSS",  "DNS",  "EOF", "GUID", "HTML", "HTTP",
    "HTTPS", "ID",    "IP",  "JSON", "LHS",  "QPS", "RAM",  "RHS",  "RPC",
    "SLA",   "SMTP",  "SSH", "TLS",  "TTL",  "UID", "UI",   "UUID", "URI",
    "URL",   "UTF8",  "VM",  "XML",  "XSRF", "XSS"};

bool isUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// An initialism keeps its first letter and has the rest lowered, so "UserAPIURL" gives
// "UserApiUrl". The output has as many bytes as the input, which makes the reserve exact. Bytes of
// a multi-byte rune are not upper-case ASCII and are copied as they are.
std::string foldInitialisms(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  size_t i = 0;
  while (i < name.size()) {
    // Every initialism begins with an upper-case letter.
    if (!isUpper(static_cast<unsigned char>(name[i]))) {
      out.push_back(name[i++]);
      continue;
    }
    bool replaced = false;
    for (std::string_view word : kInitialisms) {
      if (name.substr(i).starts_with(word)) {
        out.push_back(word[0]);
        // The digit of "UTF8" has no lower case and is kept, giving "Utf8".
        for (char c : word.substr(1)) {
          out.push_back(isUpper(static_cast<unsigned char>(c))
                            ? static_cast<char>(c - 'A' + 'a')
                            : c);
        }
        i += word.size();
        replaced = true;
        break;
      }
    }
    // Only one byte is passed over, so an initialism can still start at the next one: in "XID" the
    // X is copied and "ID" then folds.
    if (!replaced) out.push_back(name[i++]);
  }
  return out;
}

// ------------------------------------------------------------- inflection

// A backtracking matcher for the few regular-expression forms the English
// inflection rules are written in: literal letters, classes ([a-z],
// [^aeiouy]), groups (capturing or (?:...)) of alternatives, an optional
// group (x)?, and the anchors ^ and $. It finds the leftmost match, trying
// alternatives in order and an optional group first with it: what Go's
// regexp finds for these patterns. Text is matched rune by rune.
class Pattern {
 public:
  // The whole pattern is parsed as a group without a number. The parser checks nothing:
  // parentheses must balance and every class must be closed. The nodes copy what they need, so
  // `text` may be a temporary, as the strings built in compile are.
  Pattern(std::string_view text, bool fold_case) : fold_(fold_case) {
    size_t pos = 0;
    root_ = parseGroup(text, &pos);
  }

  // Replaces the leftmost match in `s` by `replacement`, in which ${n}
  // stands for group n; false (and s untouched) when nothing matches.
  bool Replace(std::u32string& s, std::string_view replacement) const {
    for (size_t start = 0; start <= s.size(); ++start) {
      // The state refers to `s` itself, so `s` must stay unchanged until the result has been put
      // together in `out`.
      State st{s, {}, 0};
      bool matched = false;
      for (const Seq& alt : root_->alternatives) {
        // Captures left by an alternative that failed must not reach the replacement.
        st.caps = {};
        if (matchSeq(alt, 0, start, nullptr, &st)) {
          matched = true;
          break;
        }
      }
      if (!matched) continue;
      std::u32string out = s.substr(0, start);
      // Group numbers are a single digit. A group that took no part adds nothing: with
      // "${1}${2}ves", "wolf" sets only group 2 and gives "wo" + "l" + "ves", while "knife" sets
      // only group 1 and gives "kn" + "i" + "ves".
      for (size_t i = 0; i < replacement.size(); ++i) {
        if (replacement.substr(i).starts_with("${")) {
          const auto n = static_cast<size_t>(replacement[i + 2] - '0');
          if (n < st.caps.size() && st.caps[n].set) {
            out +=
                s.substr(st.caps[n].begin, st.caps[n].end - st.caps[n].begin);
          }
          // Stops on the brace; the loop's own increment then steps past it.
          i = replacement.find('}', i);
        } else {
          // One byte becomes one rune, so literal replacement text has to be ASCII.
          out.push_back(static_cast<unsigned char>(replacement[i]));
        }
      }
      out += s.substr(st.end);
      s = std::move(out);
      return true;
    }
    return false;
  }

 private:
  // A half-open range of runes. `begin` is written on entering the group, `end` and `set` on
  // leaving it, so `begin` means nothing while `set` is false.
  struct Capture {
    size_t begin = 0, end = 0;
    bool set = false;
  };
  struct Node;
  using Seq = std::vector<std::unique_ptr<Node>>;
  struct Node {
    enum class Kind : uint8_t { kLiteral, kClass, kGroup, kBegin, kEnd };
    Kind kind = Kind::kGroup;
    char32_t ch = 0;
    std::string set;  // kClass: letters and ranges, e.g. "a-z"
    bool negated = false;
    std::vector<Seq> alternatives;  // kGroup
    int capture = -1;  // group number; -1 for (?:...) and the whole pattern
    bool optional = false;
  };
  struct State {
    const std::u32string& s;
    // Groups count from 1 and slot 0 stays unset. The longest singular rule has nine groups and
    // fills slots 1 to 9; a tenth group would need a larger array.
    std::array<Capture, 10> caps;
    size_t end;
  };
  // What to match after a group's alternative: the rest of the sequence
  // that holds the group, then that sequence's own continuation.
  struct Rest {
    const Seq* seq;
    size_t index;
    const Node* group;
    const Rest* next;
  };

  // Stops at the closing parenthesis without consuming it, which is left to the caller, or at the
  // end of the text. There is at least one alternative, possibly empty.
  std::unique_ptr<Node> parseGroup(std::string_view t, size_t* pos) {
    auto group = std::make_unique<Node>();
    group->alternatives.emplace_back();
    while (*pos < t.size() && t[*pos] != ')') {
      const char c = t[*pos];
      if (c == '|') {
        group->alternatives.emplace_back();
        ++*pos;
        continue;
      }
      std::unique_ptr<Node> node;
      if (c == '(') {
        int capture = -1;
        if (t.substr(*pos).starts_with("(?:")) {
          *pos += 3;
        } else {
          // Numbered before the recursion, so an outer group has a lower number than the groups
          // inside it.
          capture = ++groups_;
          ++*pos;
        }
        node = parseGroup(t, pos);
        node->capture = capture;
        ++*pos;  // ')'
        // A question mark has this meaning only right after a group; anywhere else it is parsed as
        // a literal.
        if (*pos < t.size() && t[*pos] == '?') {
          node->optional = true;
          ++*pos;
        }
      } else {
        node = std::make_unique<Node>();
        ++*pos;
        if (c == '[') {
          node->kind = Node::Kind::kClass;
          if (t[*pos] == '^') {
            node->negated = true;
            ++*pos;
          }
          while (t[*pos] != ']') node->set.push_back(t[(*pos)++]);
          ++*pos;
        } else if (c == '^') {
          node->kind = Node::Kind::kBegin;
        } else if (c == '$') {
          node->kind = Node::Kind::kEnd;
        } else {
          node->kind = Node::Kind::kLiteral;
          node->ch = static_cast<unsigned char>(c);
        }
      }
      group->alternatives.back().push_back(std::move(node));
    }
    return group;
  }

  static char32_t lower(char32_t c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
  }
  static char32_t upper(char32_t c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  }

  bool sameLetter(char32_t a, char32_t b) const {
    return a == b || (fold_ && lower(a) == lower(b));
  }

  // A dash makes a range only with a character on both sides. When folding, both cases of `c` are
  // tried before negation is applied, so [^aeiouy] also refuses "E".
  bool inClass(const Node& n, char32_t c) const {
    bool found = false;
    for (size_t i = 0; i < n.set.size() && !found; ++i) {
      const char32_t lo = static_cast<unsigned char>(n.set[i]);
      char32_t hi = lo;
      if (i + 2 < n.set.size() && n.set[i + 1] == '-') {
        hi = static_cast<unsigned char>(n.set[i + 2]);
        i += 2;
      }
      auto within = [&](char32_t x) { return x >= lo && x <= hi; };
      found = within(c) || (fold_ && (within(lower(c)) || within(upper(c))));
    }
    return found != n.negated;
  }

  // Matches the elements of `seq` from `i` on and then everything in `rest`, and returns true only
  // when the whole pattern has matched. Because a group's alternative is matched together with
  // what follows the group, a failure later on makes the group try its next alternative.
  bool matchSeq(const Seq& seq, size_t i, size_t pos, const Rest* rest,
                State* st) const {
    if (i == seq.size()) {
      if (rest == nullptr) {
        st->end = pos;
        return true;
      }
      // The end of a group's alternative closes its capture before matching goes on behind the
      // group.
      if (rest->group->capture >= 0) {
        Capture& c = st->caps[static_cast<size_t>(rest->group->capture)];
        c.end = pos;
        c.set = true;
      }
      return matchSeq(*rest->seq, rest->index, pos, rest->next, st);
    }
    const Node& n = *seq[i];
    const std::u32string& s = st->s;
    switch (n.kind) {
      case Node::Kind::kLiteral:
        return pos < s.size() && sameLetter(s[pos], n.ch) &&
               matchSeq(seq, i + 1, pos + 1, rest, st);
      case Node::Kind::kClass:
        return pos < s.size() && inClass(n, s[pos]) &&
               matchSeq(seq, i + 1, pos + 1, rest, st);
      case Node::Kind::kBegin:
        return pos == 0 && matchSeq(seq, i + 1, pos, rest, st);
      case Node::Kind::kEnd:
        return pos == s.size() && matchSeq(seq, i + 1, pos, rest, st);
      case Node::Kind::kGroup: {
        // Lives on this call's stack, which is enough: whatever follows the group is matched
        // inside the calls below, before this one returns.
        const Rest after{&seq, i + 1, &n, rest};
        for (const Seq& alt : n.alternatives) {
          // Undoes captures written by an alternative that matched by itself but failed further
          // on.
          const auto saved = st->caps;
          if (n.capture >= 0) {
            st->caps[static_cast<size_t>(n.capture)].begin = pos;
          }
          if (matchSeq(alt, 0, pos, &after, st)) return true;
          st->caps = saved;
        }
        // Leaving the group out is the last resort. "(bus)(es)?$" takes "buses" with the group and
        // "bus" without it, and both give "bus".
        return n.optional && matchSeq(seq, i + 1, pos, rest, st);
      }
    }
    return false;
  }

  bool fold_;
  int groups_ = 0;
  std::unique_ptr<Node> root_;
};

struct Rule {
  std::string_view find, replace;
};

// The rules in the order they are written; they are tried last first.
constexpr Rule kPluralRules[] = {
    {"([a-z])$", "${1}s"},
    {"s$", "s"},
    {"^(ax|test)is$", "${1}es"},
    {"(octop|vir)us$", "${1}i"},
    {"(octop|vir)i$", "${1}i"},
    {"(alias|status)$", "${1}es"},
    {"(bu)s$", "${1}ses"},
    {"(buffal|tomat)o$", "${1}oes"},
    {"([ti])um$", "${1}a"},
    {"([ti])a$", "${1}a"},
    {"sis$", "ses"},
    {"(?:([^f])fe|([lr])f)$", "${1}${2}ves"},
    {"(hive)$", "${1}s"},
    {"([^aeiouy]|qu)y$", "${1}ies"},
    {"(x|ch|ss|sh)$", "${1}es"},
    {"(matr|vert|ind)(?:ix|ex)$", "${1}ices"},
    {"^(m|l)ouse$", "${1}ice"},
    {"^(m|l)ice$", "${1}ice"},
    {"^(ox)$", "${1}en"},
    {"^(oxen)$", "${1}"},
    {"(quiz)$", "${1}zes"},
};

// The general rule stands first and is thus tried last; a special rule must be written below the
// one it overrides. "wolves" reaches ([lr])ves before ([^f])ves and gives "wolf", while "knives"
// fits only the latter of the two and gives "knife".
constexpr Rule kSingularRules[] = {
    {"s$", ""},
    {"(ss)$", "${1}"},
    {"(n)ews$", "${1}ews"},
    {"([ti])a$", "${1}um"},
    {"((a)naly|(b)a|(d)iagno|(p)arenthe|(p)rogno|(s)ynop|(t)he)(sis|ses)$",
     "${1}sis"},
    {"(^analy)(sis|ses)$", "${1}sis"},
    {"([^f])ves$", "${1}fe"},
    {"(hive)s$", "${1}"},
    {"(tive)s$", "${1}"},
    {"([lr])ves$", "${1}f"},
    {"([^aeiouy]|qu)ies$", "${1}y"},
    {"(s)eries$", "${1}eries"},
    {"(m)ovies$", "${1}ovie"},
    {"(c)ookies$", "${1}ookie"},
    {"(x|ch|ss|sh)es$", "${1}"},
    {"^(m|l)ice$", "${1}ouse"},
    {"(bus)(es)?$", "${1}"},
    {"(o)es$", "${1}"},
    {"(shoe)s$", "${1}"},
    {"(cris|test)(is|es)$", "${1}is"},
    {"^(a)x[ie]s$", "${1}xis"},
    {"(octop|vir)(us|i)$", "${1}us"},
    {"(alias|status)(es)?$", "${1}"},
    {"^(ox)en", "${1}"},
    {"(vert|ind)ices$", "${1}ex"},
    {"(matr)ices$", "${1}ix"},
    {"(quiz)zes$", "${1}"},
    {"(database)s$", "${1}"},
};

struct Irregular {
  std::string_view singular, plural;
};
constexpr Irregular kIrregulars[] = {
    {"person", "people"}, {"man", "men"},    {"child", "children"},
    {"sex", "sexes"},     {"move", "moves"}, {"mombie", "mombies"},
};

constexpr std::array<std::string_view, 10> kUncountables = {
    "equipment", "information", "rice",  "money", "species",
    "series",    "fish",        "sheep", "jeans", "police"};

// One compiled rule: a pattern and its replacement.
struct Inflection {
  Pattern pattern;
  // Owned and not a view, since the upper-case replacements are temporaries made in compile.
  std::string replace;
};

std::string titleAscii(std::string_view s) {
  std::string out(s);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') {
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  }
  return out;
}

// The inflection list for one direction, in the order the rules are tried:
// uncountable words, irregular words (upper case, title case, as written),
// then the regular rules from the last written to the first, each in upper
// case, as written and without regard to case.
std::vector<Inflection> compile(const Rule* rules, size_t count, bool plural) {
  std::vector<Inflection> out;
  // Anchored at both ends and matched in any case; the group puts the word back as it was spelled,
  // so "Fish" stays "Fish".
  for (std::string_view word : kUncountables) {
    out.push_back({Pattern("^(" + std::string(word) + ")$", true), "${1}"});
  }
  for (const Irregular& irr : kIrregulars) {
    const std::string_view from = plural ? irr.singular : irr.plural;
    const std::string_view to = plural ? irr.plural : irr.singular;
    // Anchored only at the end, so compounds follow their last part: "SalesPerson" becomes
    // "SalesPeople" through the title-case form.
    out.push_back({Pattern(GoToUpper(from) + "$", false), GoToUpper(to)});
    out.push_back({Pattern(titleAscii(from) + "$", false), titleAscii(to)});
    out.push_back({Pattern(std::string(from) + "$", false), std::string(to)});
  }
  // All three forms of a rule come before the next rule. "Status" fails the upper-case and the
  // written form of (alias|status)$, and the form that ignores case makes it "Statuses" before the
  // plain "s" rules are reached.
  for (size_t i = count; i-- > 0;) {
    const Rule& r = rules[i];
    out.push_back({Pattern(GoToUpper(r.find), false), GoToUpper(r.replace)});
    out.push_back({Pattern(r.find, false), std::string(r.replace)});
    out.push_back({Pattern(r.find, true), std::string(r.replace)});
  }
  return out;
}

std::string inflect(const std::vector<Inflection>& list,
                    std::string_view word) {
  std::u32string runes;
  for (std::string_view rest = word; !rest.empty();) {
    const DecodedRune d = DecodeRune(rest);
    runes.push_back(d.rune);
    rest.remove_prefix(d.size);
  }
  for (const Inflection& inf : list) {
    if (inf.pattern.Replace(runes, inf.replace)) {
      std::string out;
      for (char32_t r : runes) AppendRune(&out, r);
      return out;
    }
  }
  // No rule fits, as for an empty word or the plural of "item2", whose last character is a digit.
  return std::string(word);
}

// The column name of a Go name: see GormColumnName.
std::string columnName(std::string_view name) {
  if (name.empty()) return std::string();
  const std::string value = foldInitialisms(name);
  std::string out;
  out.reserve(value.size() + 4);
  bool last_upper = false;
  bool cur_upper = isUpper(static_cast<unsigned char>(value[0]));
  // Every rune but the last byte's: an upper-case letter becomes lower
  // case, with an underscore before it where a new word starts.
  const std::string_view head =
      std::string_view(value).substr(0, value.size() - 1);
  size_t i = 0;
  while (i < head.size()) {
    const DecodedRune d = DecodeRune(head.substr(i));
    // In range, because `head` leaves out the last byte of `value`.
    const auto next = static_cast<unsigned char>(value[i + 1]);
    const bool next_upper = isUpper(next);
    const bool next_digit = next >= '0' && next <= '9';
    if (cur_upper) {
      // Inside a run of capitals an underscore is held back until the letter before a lower-case
      // one: "ABCName" gives "abc_name", the N being followed by "a". No second underscore is put
      // beside one already in the name.
      if (!(last_upper && (next_upper || next_digit)) && i > 0 &&
          value[i - 1] != '_' && value[i + 1] != '_') {
        out.push_back('_');
      }
      AppendRune(&out, d.rune + 32);
    } else {
      AppendRune(&out, d.rune);
    }
    last_upper = cur_upper;
    cur_upper = next_upper;
    i += d.size;
  }
  const char last = value.back();
  // The last byte has no successor to look at, so only the letter before it counts: "UserX" gives
  // "user_x", "VersionAB" gives "version_ab", and a lone "X" gives "x".
  if (cur_upper) {
    if (!last_upper && value.size() > 1) out.push_back('_');
    out.push_back(static_cast<char>(last + 32));
  } else {
    out.push_back(last);
  }
  return out;
}

}  // namespace

const std::string& GormColumnName(std::string_view name) {
  // Declared but not defined: it serves only as a type that tells this memo from others.
  struct ColumnNames;
  return RunMemo<ColumnNames, std::string>().Get(
      name, [](std::string_view text, std::string& column) {
        column = columnName(text);
      });
}

std::string InflectPlural(std::string_view word) {
  // Initialised once even when threads race for the first call; matching does not change the
  // patterns, so the list can be shared.
  static const std::vector<Inflection> kList =
      compile(kPluralRules, std::size(kPluralRules), true);
  return inflect(kList, word);
}

std::string InflectSingular(std::string_view word) {
  static const std::vector<Inflection> kList =
      compile(kSingularRules, std::size(kSingularRules), false);
  return inflect(kList, word);
}

std::string GormTableName(std::string_view type_name) {
  // The plural is taken after snake-casing, so the rules see lower-case ASCII letters: "Person"
  // becomes "person" and then "people".
  return InflectPlural(GormColumnName(type_name));
}

std::string GormJoinTableName(std::string_view name) {
  // A lower-case name is not pluralised either: "user_speak" stays as it is.
  if (GoToLower(name) == name) return std::string(name);
  return InflectPlural(GormColumnName(name));
}

std::string TitleWords(std::string_view s) {
  std::string out(s);
  bool word_start = true;
  for (char& c : out) {
    // Only a space or a tab ends a word, so "user_name" becomes "User_name". Any other character
    // uses up the start of the word: "2nd item" becomes "2nd Item".
    if (c == ' ' || c == '\t') {
      word_start = true;
      continue;
    }
    if (word_start && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    word_start = false;
  }
  return out;
}

}  // namespace mw::gormschema
