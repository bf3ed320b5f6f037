// gormViewDump: prints our view of GORM's schema parse for the .go files
// given (one package), in the JSON form of tools/gormoracle, for comparing
// the two by hand.
//
//   gormViewDump [-pkgpath PATH] [-gorm VERSION] FILE...
//
// PATH is what GORM's error texts call the package (default
// "oracle/<package name>", what tools/gormoracle gives it); VERSION the
// gorm.io/gorm release to follow (default the newest ported).

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gofront/parser.h"
#include "gofront/sourceFile.h"
#include "support/arena.h"
#include "support/jsonWriter.h"
#include "tests/gormschema/gormViewDump.h"

int main(int argc, char** argv) {
  std::string package_path;
  mw::analysis::GormVersion release = mw::analysis::kNewestGormVersion;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-pkgpath" && i + 1 < argc) {
      package_path = argv[++i];
    } else if (arg == "-gorm" && i + 1 < argc) {
      std::optional<mw::analysis::GormVersion> v =
          mw::analysis::ParseGormVersion(argv[++i]);
      if (!v.has_value()) {
        std::fprintf(stderr, "gormViewDump: bad version %s\n", argv[i]);
        return 2;
      }
      release = *v;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) {
    std::fprintf(stderr,
                 "usage: gormViewDump [-pkgpath PATH] [-gorm VERSION] "
                 "FILE...\n");
    return 2;
  }
  mw::gofront::FileSet fset;
  mw::Arena arena;
  std::vector<std::unique_ptr<mw::gofront::SourceFile>> sources;
  std::vector<const mw::gofront::ast::File*> files;
  for (const std::string& path : paths) {
    mw::Result<mw::gofront::SourceFile> read =
        mw::gofront::ReadSourceFile(path);
    if (!read.ok()) {
      std::fprintf(stderr, "%s\n", read.status().message().c_str());
      return 1;
    }
    sources.push_back(
        std::make_unique<mw::gofront::SourceFile>(std::move(read).value()));
    mw::gofront::SyntaxError err;
    const mw::gofront::ast::File* f =
        mw::gofront::ParseFile(fset, arena, path, sources.back()->text(), &err);
    if (f == nullptr) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), err.message.c_str());
      return 1;
    }
    files.push_back(f);
  }
  if (package_path.empty() && files.front()->name != nullptr) {
    package_path = "oracle/" + std::string(files.front()->name->name());
  }
  const std::string text =
      mw::JsonText(mw::gormschema::DumpGormView(files, package_path, release));
  std::printf("%s\n", text.c_str());
  return 0;
}
