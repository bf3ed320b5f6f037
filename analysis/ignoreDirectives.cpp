/*
 * Turns the directive comments of parsed files into position ranges per name, and answers whether
 * a finding falls inside one. Find parses each directive and looks its comment group up in a map
 * from groups to declaration ranges. It then either files those ranges under every name given or
 * records a problem. Ranges are merged only after the last file, because the binary search in
 * Silences relies on sorted, disjoint ranges. Passes reach the result through Pass::silenced at
 * the end.
 */
#include "analysis/ignoreDirectives.h"

#include <algorithm>
#include <iterator>

#include "gofront/ast.h"
#include "gofront/walk.h"
#include "support/goFormat.h"

namespace mw::analysis {

const Analyzer IgnoreDirectiveAnalyzer{
    "IgnoreDirective",
    "reports //modelwarden:ignore directives that are malformed, name an "
    "unknown analyzer, give no reason or belong to no declaration",
    "", nullptr, true};

namespace {

namespace ast = gofront::ast;
using Range = std::pair<gofront::Pos, gofront::Pos>;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Whether a comment's text is a directive of ours: the exact prefix, then a
// blank or the end.
bool isDirective(std::string_view text) {
  // substr clamps its length, so a text shorter than the prefix just compares unequal.
  if (text.substr(0, kIgnoreDirective.size()) != kIgnoreDirective) return false;
  // Rejects a longer word such as "//modelwarden:ignored", which shares the prefix.
  return text.size() == kIgnoreDirective.size() ||
         isBlank(text[kIgnoreDirective.size()]);
}

// Whether a comment's text is "//", blanks, then a directive's text: what
// a writer means as a directive but Go's convention makes an ordinary
// comment.
bool isSpacedDirective(std::string_view text) {
  if (text.substr(0, 2) != "//") return false;
  size_t i = 2;
  while (i < text.size() && isBlank(text[i])) ++i;
  // No blank after the slashes is the form isDirective accepts, so a text can never satisfy both
  // predicates.
  if (i == 2) return false;
  // The directive without its two slashes, since the blanks in between have been skipped
  // separately.
  const std::string_view word = kIgnoreDirective.substr(2);
  text.remove_prefix(i);
  if (text.substr(0, word.size()) != word) return false;
  return text.size() == word.size() || isBlank(text[word.size()]);
}

// "A", "A and B", "A, B and C".
std::string joinNames(std::span<const std::string_view> names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 adds ", " and i = 2 adds " and "; with two names, i = 1 is already
    // the last and adds " and ".
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

// A directive's names, or the problem that makes it silence nothing (empty
// names then) and the check it is a finding of under GORM's rules.
struct Parsed {
  std::vector<std::string_view> names;
  std::string problem;
  // Read only when problem is non-empty; on success the default carries no meaning.
  checks::Check check = checks::Check::kIgnoreDirectiveMalformed;
};

Parsed problemOf(std::string problem, checks::Check check) {
  Parsed p;
  p.problem = std::move(problem);
  p.check = check;
  return p;
}

// `gorm_rules`: the directive's file is under GORM's rules, where a name
// may also be a check's.
Parsed parseDirective(std::string_view text,
                      std::span<const std::string_view> analyzers,
                      bool gorm_rules) {
  // The text must have passed isDirective: substr would throw on one shorter than the prefix. For
  // "//modelwarden:ignore a,b too slow" the list becomes "a,b" and the reason "too slow".
  std::string_view rest = trimBlanks(text.substr(kIgnoreDirective.size()));
  size_t blank = 0;
  while (blank < rest.size() && !isBlank(rest[blank])) ++blank;
  // The list ends at the first blank, so "a, b why" yields the list "a,". Its last name is then
  // empty, and the directive is refused rather than half applied.
  std::string_view list = rest.substr(0, blank);
  std::string_view reason = trimBlanks(rest.substr(blank));
  if (list.empty()) {
    return problemOf(std::string(kIgnoreMalformed),
                     checks::Check::kIgnoreDirectiveMalformed);
  }
  std::vector<std::string_view> names;
  for (std::string_view l = list;;) {
    size_t comma = l.find(',');
    // Without a further comma, find gives npos and substr takes the whole remainder as the last
    // name.
    std::string_view name = l.substr(0, comma);
    if (name.empty()) {
      return problemOf(GoFormat(kIgnoreEmptyName, list),
                       checks::Check::kIgnoreDirectiveEmptyName);
    }
    const bool analyzer =
        std::find(analyzers.begin(), analyzers.end(), name) != analyzers.end();
    // A check's name counts only under GORM's rules; elsewhere it is reported as an unknown
    // analyzer.
    if (!analyzer && !(gorm_rules && checks::CheckByName(name).has_value())) {
      return problemOf(
          GoFormat(gorm_rules ? kIgnoreUnknownName : kIgnoreUnknownAnalyzer,
                   name, joinNames(analyzers)),
          checks::Check::kIgnoreDirectiveUnknownName);
    }
    names.push_back(name);
    if (comma == std::string_view::npos) break;
    l.remove_prefix(comma + 1);
  }
  // Tested after the names, so a directive with both a bad name and no reason is reported for the
  // name alone.
  if (reason.empty()) {
    return problemOf(std::string(kIgnoreNoReason),
                     checks::Check::kIgnoreDirectiveNoReason);
  }
  Parsed p;
  // The names are views into the comment's text, so a caller that keeps one has to copy it, as
  // Find does.
  p.names = std::move(names);
  return p;
}

// The declarations that each doc or line comment of `file` belongs to.
using Attached =
    std::unordered_map<const ast::CommentGroup*, std::vector<Range>>;

void attach(Attached& attached, const ast::CommentGroup* group,
            gofront::Pos first, gofront::Pos end) {
  // A declaration without a comment passes null and adds nothing. A group attached more than once
  // keeps all its ranges.
  if (group != nullptr) attached[group].emplace_back(first, end);
}

Attached attachedComments(const ast::File& file) {
  Attached attached;
  for (const ast::Decl* decl : file.decls) {
    const auto* gen = ast::As<ast::GenDecl>(decl);
    // Docs of other declarations, such as functions, stay out of the map, which is how Find
    // recognizes a directive that belongs to no type or field.
    if (gen != nullptr && gen->tok == gofront::TokenKind::kType) {
      attach(attached, gen->doc, gen->Pos(), gen->End());
    }
  }
  // Every type specification, those in function bodies too, and the fields
  // of every struct type written in them (nested ones included).
  for (const ast::TypeSpec* spec : file.type_specs) {
    attach(attached, spec->doc, spec->Pos(), spec->End());
    attach(attached, spec->comment, spec->Pos(), spec->End());
    if (spec->type == nullptr) continue;
    ast::Walk(spec->type, [&attached](const ast::Node* n) {
      const auto* st = ast::As<ast::StructType>(n);
      if (st != nullptr && st->fields != nullptr) {
        for (const ast::Field* f : st->fields->list) {
          attach(attached, f->doc, f->Pos(), f->End());
          attach(attached, f->comment, f->Pos(), f->End());
        }
      }
      return true;
    });
  }
  return attached;
}

// A plain scan that spares files without directives the syntax walk of attachedComments.
bool hasDirective(const ast::File& file, bool spaced_checked) {
  for (const ast::CommentGroup* g : file.comments) {
    for (const ast::Comment* c : g->list) {
      if (isDirective(c->text())) return true;
      if (spaced_checked && isSpacedDirective(c->text())) return true;
    }
  }
  return false;
}

// Sorts ranges and merges those that overlap or touch.
void merge(std::vector<Range>& ranges) {
  // Sorting by start means that only the last range kept can meet the next one. [10,20), [15,30),
  // [30,40) and [50,60) become [10,40) and [50,60).
  std::sort(ranges.begin(), ranges.end());
  size_t out = 0;
  for (const Range& r : ranges) {
    if (out > 0 && r.first <= ranges[out - 1].second) {
      ranges[out - 1].second = std::max(ranges[out - 1].second, r.second);
    } else {
      // Compacts in place: out never overtakes the element being read, so no unread range is
      // overwritten.
      ranges[out++] = r;
    }
  }
  ranges.resize(out);
}

}  // namespace

IgnoreDirectives IgnoreDirectives::Find(
    std::span<const ast::File* const> files,
    std::span<const std::string_view> analyzers,
    const GormRuleFiles& gorm_rules) {
  IgnoreDirectives d;
  for (const ast::File* file : files) {
    if (file == nullptr) continue;
    const auto gorm = gorm_rules.find(file);
    const bool gorm_file = gorm != gorm_rules.end();
    // May be null even for a file under GORM's rules; every check then counts as enabled.
    const Config* config = gorm_file ? gorm->second : nullptr;
    if (!hasDirective(*file, gorm_file)) continue;
    // Recorded before parsing, so files whose directives are all wrong count as well.
    d.files_.insert(file);
    const Attached attached = attachedComments(*file);
    std::vector<Diagnostic>& problems = d.problems_[file];
    // Under GORM's rules a problem is a finding of its check, which the
    // configuration may turn off.
    auto addProblem = [&](gofront::Pos pos, std::string message,
                          checks::Check check) {
      // Drops only the report. The directive still silences nothing, since the loop below moves on
      // either way.
      if (config != nullptr && !config->CheckEnabled(check)) return;
      Diagnostic& diag = problems.emplace_back();
      diag.pos = pos;
      diag.message = std::move(message);
      if (gorm_file) {
        diag.category = std::string(checks::InfoOf(check).name);
        diag.url = checks::CheckUrl(
            config != nullptr ? std::string_view(config->checks_url) : "",
            check);
      }
    };
    for (const ast::CommentGroup* g : file->comments) {
      auto where = attached.find(g);
      for (const ast::Comment* c : g->list) {
        if (gorm_file && isSpacedDirective(c->text())) {
          addProblem(c->Pos(), std::string(kIgnoreSpaced),
                     checks::Check::kIgnoreDirectiveSpaced);
          continue;
        }
        if (!isDirective(c->text())) continue;
        Parsed p = parseDirective(c->text(), analyzers, gorm_file);
        // A parse problem takes precedence over a missing declaration, so each directive yields at
        // most one problem.
        if (p.problem.empty() && where == attached.end()) {
          p.problem = std::string(kIgnoreAlone);
          p.check = checks::Check::kIgnoreDirectiveNoDeclaration;
        }
        // Past this test `where` is a valid iterator, because a missing attachment has been turned
        // into a problem above.
        if (!p.problem.empty()) {
          addProblem(c->Pos(), std::move(p.problem), p.check);
          continue;
        }
        for (std::string_view name : p.names) {
          // One entry per name serves all files, so the ranges collected here are unordered until
          // the final merge.
          auto it =
              std::find_if(d.silenced_.begin(), d.silenced_.end(),
                           [name](const auto& s) { return s.first == name; });
          if (it == d.silenced_.end()) {
            it = d.silenced_.emplace(d.silenced_.end(), std::string(name),
                                     std::vector<Range>());
          }
          it->second.insert(it->second.end(), where->second.begin(),
                            where->second.end());
        }
      }
    }
    // The entry was created up front by operator[]; `problems` dangles once it is erased.
    if (problems.empty()) d.problems_.erase(file);
  }
  for (auto& [name, ranges] : d.silenced_) merge(ranges);
  return d;
}

bool IgnoreDirectives::Silences(std::string_view name, gofront::Pos pos) const {
  if (pos == gofront::kNoPos) return false;
  auto it = std::find_if(silenced_.begin(), silenced_.end(),
                         [name](const auto& s) { return s.first == name; });
  if (it == silenced_.end()) return false;
  const std::vector<Range>& ranges = it->second;
  // The last range that starts at or before pos.
  auto after = std::upper_bound(
      ranges.begin(), ranges.end(), pos,
      [](gofront::Pos p, const Range& r) { return p < r.first; });
  // As the ranges are disjoint, only this one can hold pos. With [10,20) and [30,40), 15 is
  // silenced, 20 is not because ends are exclusive, and 5 has no range before it.
  return after != ranges.begin() && pos < std::prev(after)->second;
}

std::span<const Diagnostic> IgnoreDirectives::ProblemsIn(
    const ast::File* file) const {
  auto it = problems_.find(file);
  if (it == problems_.end()) return {};
  // The span points into problems_, so it is valid only while this object lives.
  return it->second;
}

// Here rather than in pass.cpp: the directives know the pass, not the
// other way round.
bool Pass::silenced(gofront::Pos pos,
                    std::optional<checks::Check> check) const {
  if (ignores_ == nullptr) return false;
  // A directive naming the analyzer covers its findings of every check; the check's own name is
  // tried only after that.
  if (ignores_->Silences(analyzer_.name, pos)) return true;
  return check.has_value() &&
         ignores_->Silences(checks::InfoOf(*check).name, pos);
}

}  // namespace mw::analysis
