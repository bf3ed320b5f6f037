// Test harness for the analyzers and the model parser: Go sources parsed
// into one file set, passes over them that collect diagnostics (as
// "file:line:col: message") and trace writes, and a comparison of those
// diagnostics with the wanted ones.
//
// Sources are parsed on one thread; once parsed, any number of threads may
// run passes over them at the same time (the trees are read-only), each
// pass with its own diagnostics and prerequisites' results. A TraceLog may
// be shared by concurrent passes. Trees and positions live as long as
// their Sources.

#ifndef MODELWARDEN_TESTS_TESTING_PASSHARNESS_H_
#define MODELWARDEN_TESTS_TESTING_PASSHARNESS_H_

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/pass.h"
#include "gofront/ast.h"
#include "gofront/parser.h"
#include "gofront/sourceFile.h"
#include "support/arena.h"

namespace mw::testing {

// Keeps every trace write as one entry, so a test can see both the text and
// how it was cut into writes.
class TraceLog : public analysis::TraceOutput {
 public:
  void Write(std::string_view text) override {
    std::lock_guard<std::mutex> lock(mu_);
    writes_.emplace_back(text);
  }
  std::vector<std::string> writes() const {
    std::lock_guard<std::mutex> lock(mu_);
    return writes_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::string> writes_;
};

// What the prerequisites of analyzers made for one package, for runs over
// the package that share it as the driver's actions on a package do. Used
// by one thread at a time.
class PackageResults {
 public:
  // The result of `prerequisite` under `config`: made by a pass over
  // `files` the first time, found after.
  void* Get(const analysis::Analyzer& prerequisite,
            std::span<const gofront::ast::File* const> files,
            const gofront::FileSet& fset, const analysis::Config* config,
            const analysis::ImportedPackages* imported = nullptr) {
    for (const auto& [a, result] : made_) {
      if (a == &prerequisite) return result.get();
    }
    std::vector<analysis::Diagnostic> diags;
    analysis::Pass pass(prerequisite, files, fset, &diags, nullptr, config);
    pass.SetImportedPackages(imported);
    EXPECT_TRUE(prerequisite.run(pass).ok());
    EXPECT_TRUE(diags.empty()) << prerequisite.name << " reported";
    made_.emplace_back(&prerequisite, pass.TakeResult());
    return made_.back().second.get();
  }
  size_t size() const { return made_.size(); }

 private:
  std::vector<std::pair<const analysis::Analyzer*, std::shared_ptr<void>>>
      made_;
};

// Files parsed into one shared file set; a "package" is a list of them, so
// two packages can share a file the way a package and its test variant do.
class Sources {
 public:
  // Parses src as file `name`; nullptr (and a test failure) on a syntax
  // error.
  const gofront::ast::File* Parse(std::string_view name, std::string_view src) {
    std::string_view text = keep(name, src);
    gofront::SyntaxError err;
    const gofront::ast::File* f =
        gofront::ParseFile(fset_, arena_, name, text, &err);
    if (f == nullptr) {
      ADD_FAILURE() << name << ": " << fset_.PositionTextOf(err.pos) << ": "
                    << err.message;
    }
    return f;
  }

  // Parses src as one expression (e.g. a type) of a file "x.go"; nullptr
  // (and a test failure) on a syntax error.
  const gofront::ast::Expr* ParseExpr(std::string_view src) {
    std::string_view text = keep("x.go", src);
    gofront::SyntaxError err;
    const gofront::ast::Expr* e =
        gofront::ParseExpr(fset_, arena_, "x.go", text, &err);
    if (e == nullptr) ADD_FAILURE() << src << ": " << err.message;
    return e;
  }

  const gofront::FileSet& fset() const { return fset_; }
  // The file set, for a registry of imported packages to parse into.
  gofront::FileSet& mutable_fset() { return fset_; }
  // The packages the files import, read through a registry (nullptr:
  // none), which every later Run hands its passes.
  void SetImported(const analysis::ImportedPackages* imported) {
    imported_ = imported;
  }

  // Runs `analyzer` over `files`, under `config` (the built-in behaviour
  // when null), after the prerequisites that the configuration needs;
  // returns its diagnostics rendered. With `reported` the pass shares that
  // set of reported positions, as the passes of one run do; without, it
  // has one of its own. With `shared` it reads the prerequisites' results
  // that other runs over the package made, or makes them for them.
  std::vector<std::string> Run(const analysis::Analyzer& analyzer,
                               std::span<const gofront::ast::File* const> files,
                               analysis::TraceOutput* trace,
                               const analysis::Config* config = nullptr,
                               analysis::ReportedPositions* reported = nullptr,
                               PackageResults* shared = nullptr) const {
    PackageResults own;
    PackageResults& results = shared != nullptr ? *shared : own;
    std::vector<analysis::PrerequisiteResult> inputs;
    for (const analysis::Analyzer* p : analyzer.prerequisites) {
      const analysis::Config& c =
          config != nullptr ? *config : analysis::Config::Default();
      if (p->needed != nullptr && !p->needed(c)) continue;
      inputs.push_back({p, results.Get(*p, files, fset_, config, imported_)});
    }
    std::vector<analysis::Diagnostic> diags;
    analysis::Pass pass(analyzer, files, fset_, &diags, trace, config,
                        reported);
    pass.SetImportedPackages(imported_);
    pass.SetPrerequisiteResults(inputs);
    EXPECT_TRUE(analyzer.run(pass).ok());
    std::vector<std::string> out;
    out.reserve(diags.size());
    for (const analysis::Diagnostic& d : diags) {
      out.push_back(fset_.PositionTextOf(d.pos) + ": " + d.message);
    }
    return out;
  }

 private:
  // A copy of src that lives as long as the trees made from it.
  std::string_view keep(std::string_view name, std::string_view src) {
    sources_.push_back(
        std::make_unique<gofront::SourceFile>(std::string(name), src));
    return sources_.back()->text();
  }

  gofront::FileSet fset_;
  const analysis::ImportedPackages* imported_ = nullptr;
  Arena arena_;
  std::vector<std::unique_ptr<gofront::SourceFile>> sources_;
};

// Compares rendered diagnostics with the wanted ones, in order. A want
// ending in "..." matches any message that starts with the rest: the
// members of a rendered syntax node are ours to choose, the text around
// them is not.
inline void ExpectDiagnostics(const std::vector<std::string>& got,
                              const std::vector<std::string>& want) {
  ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
  for (size_t i = 0; i < got.size(); ++i) {
    const std::string& w = want[i];
    if (w.size() >= 3 && w.compare(w.size() - 3, 3, "...") == 0) {
      EXPECT_EQ(got[i].substr(0, w.size() - 3), w.substr(0, w.size() - 3));
    } else {
      EXPECT_EQ(got[i], w);
    }
  }
}

}  // namespace mw::testing

#endif  // MODELWARDEN_TESTS_TESTING_PASSHARNESS_H_
