// Files of one load are parsed on several threads into one FileSet, each
// with its own Arena: every file must get its own position interval, and
// every position must read back as it would after a parse on one thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "gofront/parser.h"
#include "gofront/sourceFile.h"
#include "gofront/walk.h"
#include "support/arena.h"

namespace mw::gofront {
namespace {

// File i: a struct whose fields sit on lines that depend on i, a //line
// directive in some files and a syntax error in others.
std::string sourceFor(int i) {
  std::string s = "package p\n";
  if (i % 3 == 0) s += "//line gen" + std::to_string(i) + ".go:100\n";
  s += "type S" + std::to_string(i) + " struct {\n";
  for (int f = 0; f < 5 + i % 7; ++f) {
    s += std::string(static_cast<size_t>(f % 3), '\n');
    s += "\tF" + std::to_string(f) + " *int `gorm:\"x\"` // c\n";
  }
  s += "}\n";
  if (i % 5 == 0) s += "func f() { x := }\n";
  return s;
}

// The position texts of a file's fields, or its error.
std::string summary(const FileSet& fset, const ast::File* f,
                    const SyntaxError& err) {
  if (f == nullptr) {
    return "error " + fset.PositionTextOf(err.pos) + " " + err.message;
  }
  std::string out;
  Walk(f, [&](const ast::Node* n) {
    if (auto* field = ast::As<ast::Field>(n)) {
      out += fset.PositionTextOf(field->Pos()) + ";";
    }
    return true;
  });
  return out;
}

TEST(ParseFile, ConcurrentFilesShareOneFileSet) {
  const int kFiles = 200;
  const int kThreads = 4;
  std::vector<SourceFile> sources;
  for (int i = 0; i < kFiles; ++i) {
    sources.emplace_back("f" + std::to_string(i) + ".go", sourceFor(i));
  }

  // Sequential reference, in a set of its own.
  std::vector<std::string> want(kFiles);
  {
    FileSet fset;
    std::vector<Arena> arenas(kFiles);
    for (int i = 0; i < kFiles; ++i) {
      SyntaxError err;
      const ast::File* f = ParseFile(fset, arenas[i], sources[i].path(),
                                     sources[i].text(), &err);
      want[i] = summary(fset, f, err);
    }
  }

  FileSet fset;
  std::vector<Arena> arenas(kFiles);
  std::vector<const ast::File*> files(kFiles, nullptr);
  std::vector<SyntaxError> errors(kFiles);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = t; i < kFiles; i += kThreads) {
        files[i] = ParseFile(fset, arenas[i], sources[i].path(),
                             sources[i].text(), &errors[i]);
      }
    });
  }
  for (std::thread& th : threads) th.join();

  std::vector<std::pair<Pos, Pos>> intervals;
  for (int i = 0; i < kFiles; ++i) {
    SCOPED_TRACE(sources[i].path());
    EXPECT_EQ(summary(fset, files[i], errors[i]), want[i]);
    Pos p = files[i] != nullptr ? files[i]->file_start : errors[i].pos;
    const File* file = fset.FileOf(p);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->name(), sources[i].path());
    intervals.emplace_back(file->base(), file->base() + file->size());
  }
  std::sort(intervals.begin(), intervals.end());
  for (size_t i = 1; i < intervals.size(); ++i) {
    EXPECT_LT(intervals[i - 1].second, intervals[i].first);
  }
}

}  // namespace
}  // namespace mw::gofront
