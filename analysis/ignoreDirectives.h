// IgnoreDirectives: the //modelwarden:ignore comments of a set of files,
// the findings they silence and the directives that are wrong.
//
//   //modelwarden:ignore NAME[,NAME...] reason
//
// A directive is a // comment that begins with exactly "//modelwarden:ignore"
// followed by a blank or the comment's end; like Go's own directives
// (//go:generate) it has no space after the slashes, and a /* */ comment is
// never one. It belongs to the declaration whose comment it is, as go/ast
// attaches comments:
//   - in the doc comment of a type declaration, a type specification in a
//     grouped declaration, or a struct field: the comment lines right above
//     it, with no blank line between;
//   - in the line comment of a type specification or a struct field: the
//     comment after it on the line where it ends (for a struct type written
//     over several lines, after its closing brace).
// It silences the findings of the named analyzers whose position lies in
// that declaration, from its first byte to its end: a type declaration's
// directive covers the whole struct, its fields included; a field's covers
// the field's names, type and tag.
//
// Under GORM's rules, a NAME may also be the name of a check
// (checks/checks.def), which silences that check's findings alone; a
// comment that would be a directive but for blanks after its slashes
// ("// modelwarden:ignore") is reported as well, since it silences nothing
// and the writer meant it to (elsewhere it stays an ordinary comment, as it
// always was); and each problem of a directive is a finding of its own
// check, which carries the check's name and link, and which the
// configuration's `checks` key may turn off.
//
// A directive is reported instead, and silences nothing at all, when it
// names no analyzer, has an empty name in its list, names an analyzer that
// is not in the suite (an analyzer of the suite that is not selected is
// fine), gives no reason, or is the comment of no type or field
// declaration (a blank line under it, a function's doc, a comment after a
// struct's opening brace). So a typo never silences anything.
//
// Declarations inside function bodies: the parser does not keep the bodies,
// so a directive above a type declared in one has nothing to attach to;
// its line comment, and the doc comments of its fields, still work.
//
// An IgnoreDirectives is immutable once made; any number of threads may ask
// it at once. It keeps pointers to the files, which must outlive it.

#ifndef MODELWARDEN_ANALYSIS_IGNOREDIRECTIVES_H_
#define MODELWARDEN_ANALYSIS_IGNOREDIRECTIVES_H_

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/pass.h"
#include "gofront/position.h"

namespace mw::gofront::ast {
struct File;
}

namespace mw::analysis {

inline constexpr std::string_view kIgnoreDirective = "//modelwarden:ignore";

// The problems of directives, reported at the directive.
inline constexpr std::string_view kIgnoreMalformed =
    "malformed //modelwarden:ignore directive: want "
    "\"//modelwarden:ignore NAME[,NAME...] reason\"";
inline constexpr std::string_view kIgnoreEmptyName =
    "malformed //modelwarden:ignore directive: empty analyzer name in %q";
inline constexpr std::string_view kIgnoreUnknownAnalyzer =
    "//modelwarden:ignore names unknown analyzer %q (the analyzers are %s)";
// Under GORM's rules, where a name may be a check's as well.
inline constexpr std::string_view kIgnoreUnknownName =
    "//modelwarden:ignore names %q, which is neither an analyzer (%s) nor a "
    "check of GORM's rules";
inline constexpr std::string_view kIgnoreNoReason =
    "//modelwarden:ignore directive without a reason: write why after the "
    "analyzer names";
inline constexpr std::string_view kIgnoreSpaced =
    "\"// modelwarden:ignore\" is an ordinary comment and silences nothing: "
    "write //modelwarden:ignore, with no space after the slashes";
inline constexpr std::string_view kIgnoreAlone =
    "//modelwarden:ignore directive belongs to no type or field declaration: "
    "write it on the lines right above one, or after it on its last line";

// The name under which the problems of directives are reported, beside the
// analyzers' own findings (a key of its own in JSON output). It is no
// analyzer of the suite: it cannot be selected, and it never runs (its run
// operation is null); the driver makes its results from IgnoreDirectives.
extern const Analyzer IgnoreDirectiveAnalyzer;

// The files under GORM's rules, each with the configuration that governs
// it.
using GormRuleFiles =
    std::unordered_map<const gofront::ast::File*, const Config*>;

class IgnoreDirectives {
 public:
  IgnoreDirectives() = default;

  // Reads the directives of `files` (each file once); `analyzers` are the
  // names that a directive may give, in suite order. The files of
  // `gorm_rules` are read under GORM's rules (see above): check names are
  // names too, a comment written "// modelwarden:ignore", which looks like
  // a directive but is none, is reported (kIgnoreSpaced), and problems are
  // findings of checks.
  static IgnoreDirectives Find(std::span<const gofront::ast::File* const> files,
                               std::span<const std::string_view> analyzers,
                               const GormRuleFiles& gorm_rules = {});

  // Whether no file of the set holds a directive, good or bad.
  bool empty() const { return files_.empty(); }

  // Whether `file` holds a directive, good or bad.
  bool HasDirectives(const gofront::ast::File* file) const {
    return files_.contains(file);
  }

  // Whether a finding of `name` (an analyzer, or under GORM's rules a
  // check) at `pos` is silenced.
  bool Silences(std::string_view name, gofront::Pos pos) const;

  // The problems of the directives in `file`, in source order (each a
  // diagnostic at the directive's position); empty for a file not in the
  // set.
  std::span<const Diagnostic> ProblemsIn(const gofront::ast::File* file) const;

 private:
  using Range = std::pair<gofront::Pos, gofront::Pos>;  // [first, end)
  // By analyzer or check (a directive names few): sorted ranges that do
  // not overlap.
  std::vector<std::pair<std::string, std::vector<Range>>> silenced_;
  std::unordered_map<const gofront::ast::File*, std::vector<Diagnostic>>
      problems_;
  std::unordered_set<const gofront::ast::File*> files_;  // with directives
};

}  // namespace mw::analysis

#endif  // MODELWARDEN_ANALYSIS_IGNOREDIRECTIVES_H_
