#include "gormschema/packageBodies.h"

#include "gofront/parser.h"
#include "support/readWholeFile.h"

namespace mw::gormschema {
namespace {

namespace ast = gofront::ast;

// Whether the parser dropped the file's bodies: a function declared with
// a body has none in the tree. (A declaration without body, of a function
// written in assembly, also has none; the file is then read again for
// nothing.)
bool bodiesDropped(const ast::File& file) {
  for (const ast::Decl* decl : file.decls) {
    const auto* fn = ast::As<ast::FuncDecl>(decl);
    if (fn != nullptr && fn->body == nullptr) return true;
  }
  return false;
}

// Whether some type of the file is declared in a function (or in another
// declaration's expression): not all of them are top-level specifications.
bool declaresLocalTypes(const ast::File& file) {
  size_t top_level = 0;
  for (const ast::Decl* decl : file.decls) {
    const auto* gen = ast::As<ast::GenDecl>(decl);
    if (gen != nullptr && gen->tok == gofront::TokenKind::kType) {
      top_level += gen->specs.size();
    }
  }
  return file.type_specs.size() > top_level;
}

}  // namespace

PackageBodies::PackageBodies(std::span<const ast::File* const> files,
                             const gofront::FileSet& fset,
                             bool (*wanted)(std::string_view source)) {
  sources_.reserve(files.size());  // the trees view them: no reallocation
  trees_.reserve(files.size());
  for (const ast::File* file : files) {
    if (!bodiesDropped(*file)) {
      trees_.push_back(file);
      continue;
    }
    const gofront::File* pos_file = fset.FileOf(file->file_start);
    const ast::File* tree = nullptr;
    if (pos_file != nullptr && pos_file->base() == file->file_start) {
      Result<std::string> src = ReadWholeFile(std::string(pos_file->name()));
      // The same bytes at the same base give the same positions; a file
      // that changed since the load is left without bodies.
      if (src.ok() && src.value().size() == pos_file->size() &&
          (wanted == nullptr || declaresLocalTypes(*file) ||
           wanted(src.value()))) {
        sources_.push_back(std::move(src).value());
        positions_.push_back(std::make_unique<gofront::File>(
            std::string(pos_file->name()), pos_file->base(), pos_file->size(),
            pos_file->line_count()));
        gofront::ParseOptions options;
        options.drop_function_bodies = false;
        tree = gofront::ParseFile(*positions_.back(), arena_, sources_.back(),
                                  nullptr, options);
        if (tree != nullptr && tree->decls.size() != file->decls.size()) {
          tree = nullptr;
        }
      }
    }
    trees_.push_back(tree);
  }
}

}  // namespace mw::gormschema
