/*
 * Checks a suite of analyzers for consistency and produces the program's usage and help texts.
 * ValidateSuite walks the prerequisites of each analyzer and returns the first problem as a
 * Status. HelpText lists the selected analyzers with the first paragraph of their documentation,
 * cut out by DocSummary, while PrintHelpForNames prints the whole documentation of the named ones
 * and returns an exit status.
 */
#include "driver/help.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "driver/exitStatus.h"
#include "support/goFormat.h"
#include "support/utf8.h"

namespace mw::driver {

namespace {

// The names of the analyzers in the cycle follow, each after a blank.
constexpr std::string_view kPrerequisiteCycle =
    "cycle detected involving the following analyzers:%s";

// Go identifiers: a letter or '_' first, then letters, digits or '_', where
// letters and digits are Unicode categories L* and Nd.
bool IsIdentifier(std::string_view name) {
  if (name.empty()) return false;
  bool first = true;
  for (std::string_view rest = name; !rest.empty();) {
    // Decoded rune by rune, so letters outside ASCII count. The size tells an undecodable byte
    // (size 1) from a U+FFFD that is really in the text (three bytes).
    const DecodedRune d = DecodeRune(rest);
    // A byte of invalid UTF-8 is no letter.
    if (d.rune == kRuneError && d.size == 1) return false;
    const char32_t rune = d.rune;
    utf8proc_category_t cat =
        utf8proc_category(static_cast<utf8proc_int32_t>(rune));
    bool letter = cat == UTF8PROC_CATEGORY_LU || cat == UTF8PROC_CATEGORY_LL ||
                  cat == UTF8PROC_CATEGORY_LT || cat == UTF8PROC_CATEGORY_LM ||
                  cat == UTF8PROC_CATEGORY_LO;
    bool digit = cat == UTF8PROC_CATEGORY_ND;
    // A digit passes only after the first rune: "x1" is an identifier, "1x" is not.
    if (!(rune == '_' || letter || (!first && digit))) return false;
    first = false;
    rest.remove_prefix(d.size);
  }
  return true;
}

}  // namespace

Status ValidateSuite(std::span<const analysis::Analyzer* const> suite) {
  // Depth first through the prerequisites: an analyzer still on the path
  // (kOnPath) met again closes a cycle.
  enum class Mark : uint8_t { kOnPath, kDone };
  std::map<const analysis::Analyzer*, Mark> marks;
  std::vector<const analysis::Analyzer*> path;
  // A lambda cannot name itself, so it gets itself as the parameter self for the recursion.
  auto visit = [&](auto& self, const analysis::Analyzer* a) -> Status {
    // The iterator stays valid while the recursion below adds more marks, since inserting into a
    // std::map moves no element; the last step uses it to set kDone.
    auto [it, added] = marks.try_emplace(a, Mark::kOnPath);
    if (!added) {
      if (it->second == Mark::kDone) return Status::Ok();
      std::set<std::string_view> cycle;
      // Only the part of the path from the repeated analyzer on is the cycle. With a -> b -> c ->
      // b the path is a, b, c, and the message names b and c but not a. The set puts the names in
      // alphabetical order, whatever analyzer the walk entered by.
      for (auto p = std::find(path.begin(), path.end(), a); p != path.end();
           ++p) {
        cycle.insert((*p)->name);
      }
      std::string names;
      for (std::string_view n : cycle) names += " " + std::string(n);
      return Status::InvalidArgument(
          GoFormat(kPrerequisiteCycle, names));
    }
    // An analyzer's own fields are checked before its prerequisites, so when both are faulty the
    // dependent is the one reported.
    if (!IsIdentifier(a->name)) {
      return Status::InvalidArgument(
          GoFormat("invalid analyzer name %q", a->name));
    }
    if (a->doc.empty()) {
      return Status::InvalidArgument(
          GoFormat("analyzer %q is undocumented", a->name));
    }
    if (a->run == nullptr) {
      return Status::InvalidArgument(
          GoFormat("analyzer %q has nil Run", a->name));
    }
    path.push_back(a);
    for (const analysis::Analyzer* p : a->prerequisites) {
      if (Status s = self(self, p); !s.ok()) return s;
    }
    path.pop_back();
    // Marked only after the whole subtree has passed, so a prerequisite shared by several
    // analyzers is walked once and is not mistaken for a cycle.
    it->second = Mark::kDone;
    return Status::Ok();
  };
  for (const analysis::Analyzer* a : suite) {
    if (Status s = visit(visit, a); !s.ok()) return s;
  }
  // Compares the names in the suite alone; prerequisites outside it are not checked for
  // duplicates. The same analyzer listed twice counts as one.
  std::set<std::string_view> names;
  for (const analysis::Analyzer* a : suite) {
    if (!names.insert(a->name).second) {
      return Status::InvalidArgument(
          GoFormat("duplicate analyzer: %s", a->name));
    }
  }
  return Status::Ok();
}

std::string UsageText(std::string_view program_name) {
  return GoFormat(
      "%[1]s is a tool for static analysis of Go programs.\n"
      "\n"
      "Usage: %[1]s [-flag] [package]\n"
      "\n"
      "Run '%[1]s help' for more detail,\n"
      " or '%[1]s help name' for details and flags of a specific analyzer.\n",
      program_name);
}

std::string_view DocSummary(std::string_view doc) {
  // A doc without a blank line is its own summary. The result is a view into doc and lives no
  // longer than its text.
  size_t cut = doc.find("\n\n");
  return cut == std::string_view::npos ? doc : doc.substr(0, cut);
}

std::string HelpText(std::string_view program_name,
                     std::span<const analysis::Analyzer* const> selected,
                     std::string_view flag_listing) {
  std::string intro =
      "PROGNAME is a tool for static analysis of Go programs.\n"
      "\n"
      "PROGNAME examines Go source code and reports suspicious constructs,\n"
      "such as Printf calls whose arguments do not align with the format\n"
      "string. It uses heuristics that do not guarantee all reports are\n"
      "genuine problems, but it can find errors not caught by the compilers.\n";
  std::string out;
  // Copies the text between placeholders and puts the program's name in place of each; 8 is the
  // length of "PROGNAME". The search goes on in intro, not in out, so a program name that contains
  // the placeholder is not expanded again.
  for (size_t at = 0;;) {
    size_t p = intro.find("PROGNAME", at);
    out.append(intro, at, p == std::string::npos ? std::string::npos : p - at);
    if (p == std::string::npos) break;
    out.append(program_name);
    at = p + 8;
  }
  out.append("\n");
  out.append("Registered analyzers:\n\n");
  std::vector<const analysis::Analyzer*> sorted(selected.begin(),
                                                selected.end());
  // Sorts a copy by name, leaving the caller's order alone.
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const analysis::Analyzer* a, const analysis::Analyzer* b) {
        return a->name < b->name;
      });
  for (const analysis::Analyzer* a : sorted) {
    // Names are padded to 12 columns: a name of 7 letters gets 5 blanks and then the separating
    // one. Longer names are not cut, they push their summary to the right.
    out.append(GoFormat("    %-12s %s\n", a->name, DocSummary(a->doc)));
  }
  out.append(
      "\nBy default all analyzers are run.\n"
      "To select specific analyzers, use the -NAME flag for each one,\n"
      " or -NAME=false to run all analyzers not explicitly disabled.\n"
      "\nCore flags:\n\n");
  out.append(flag_listing);
  out.append(GoFormat(
      "\nTo see details and flags of a specific analyzer, run '%s help name'.\n",
      program_name));
  return out;
}

int PrintHelpForNames(const Console& console,
                      std::span<const analysis::Analyzer* const> selected,
                      std::span<const std::string> names) {
  for (const std::string& name : names) {
    auto it = std::find_if(
        selected.begin(), selected.end(),
        [&](const analysis::Analyzer* a) { return a->name == name; });
    // Stops at the first unknown name; the help for the names before it has already been printed.
    if (it == selected.end()) {
      console.Log(GoFormat("Analyzer %q not registered", name));
      return kExitError;
    }
    const analysis::Analyzer* a = *it;
    std::string_view summary = DocSummary(a->doc);
    std::string text = GoFormat("%s: %s\n", a->name, summary);
    // Our analyzers have no flags of their own, so no "Analyzer flags:"
    // section; further documentation paragraphs follow after a blank line.
    if (summary.size() < a->doc.size()) {
      text.append("\n");
      // A summary shorter than the doc means that DocSummary cut at a blank line, so skipping its
      // two newlines stays within the doc.
      text.append(a->doc.substr(summary.size() + 2));
      text.append("\n");
    }
    console.Out(text);
  }
  return kExitOk;
}

}  // namespace mw::driver
