// Test harness for the relations analyzer: a package of Go sources parsed
// into one file set, and passes over it that collect diagnostics (as
// "file:line:col: message") and trace writes.
//
// A Package is built on one thread; once built, any number of threads may
// run passes over it at the same time (the trees are read-only), each pass
// with its own diagnostics. A TraceLog may be shared by concurrent passes.

#ifndef MODELWARDEN_TESTS_RELATIONSCHECK_PASSHARNESS_H_
#define MODELWARDEN_TESTS_RELATIONSCHECK_PASSHARNESS_H_

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/analysis.h"
#include "gofront/ast.h"
#include "gofront/parser.h"
#include "gofront/sourceFile.h"
#include "support/arena.h"

namespace mw::relationsCheck::testing {

// Keeps every trace write as one entry, so a test can see both the text and
// how it was cut into writes.
class TraceLog : public common::TraceOutput {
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

// Files parsed into one shared file set; a "package" is a list of them, so
// two packages can share a file the way a package and its test variant do.
class Sources {
 public:
  // Parses src as file `name`; nullptr (and a test failure) on a syntax
  // error.
  const gofront::ast::File* Parse(std::string_view name, std::string_view src) {
    sources_.push_back(
        std::make_unique<gofront::SourceFile>(std::string(name), src));
    gofront::SyntaxError err;
    const gofront::ast::File* f = gofront::ParseFile(
        fset_, arena_, name, sources_.back()->text(), &err);
    if (f == nullptr) {
      ADD_FAILURE() << name << ": " << fset_.PositionTextOf(err.pos) << ": "
                    << err.message;
    }
    return f;
  }

  const gofront::FileSet& fset() const { return fset_; }

  // Runs `analyzer` over `files`; returns its diagnostics rendered.
  std::vector<std::string> Run(const common::Analyzer& analyzer,
                               std::span<const gofront::ast::File* const> files,
                               common::TraceOutput* trace) const {
    std::vector<common::Diagnostic> diags;
    common::Pass pass(analyzer, files, fset_, &diags, trace);
    EXPECT_TRUE(analyzer.run(pass).ok());
    std::vector<std::string> out;
    out.reserve(diags.size());
    for (const common::Diagnostic& d : diags) {
      out.push_back(fset_.PositionTextOf(d.pos) + ": " + d.message);
    }
    return out;
  }

 private:
  gofront::FileSet fset_;
  Arena arena_;
  std::vector<std::unique_ptr<gofront::SourceFile>> sources_;
};

}  // namespace mw::relationsCheck::testing

#endif  // MODELWARDEN_TESTS_RELATIONSCHECK_PASSHARNESS_H_
