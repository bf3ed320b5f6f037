#include "gormschema/view.h"

#include "gormschema/findHandedModels.h"
#include "gormschema/importedTypes.h"

namespace mw::gormschema {
namespace {

bool importsGorm(std::span<const gofront::ast::File* const> files) {
  for (const gofront::ast::File* file : files) {
    for (const gofront::ast::ImportSpec* spec : file->imports) {
      if (spec->path == nullptr) continue;
      const std::string_view lit = spec->path->value();  // quoted
      if (lit.size() >= 2 && lit.substr(1, lit.size() - 2) == "gorm.io/gorm") {
        return true;
      }
    }
  }
  return false;
}

// Bodies for the packages whose code may hand models to GORM: those that
// import it. Elsewhere the types declared in functions are scoped to their
// enclosing declaration (see packageTypes.h).
PackageBodies bodiesFor(const analysis::Pass& pass) {
  if (pass.config().models != analysis::Config::Models::kGorm ||
      !importsGorm(pass.files())) {
    return {};
  }
  return PackageBodies(pass.files(), pass.fset(), &MayHandModels);
}

}  // namespace

GormView::GormView(const analysis::Pass& pass)
    : bodies(bodiesFor(pass)),
      package(pass.files(), bodies.files(), ImportedTypesOf(pass)),
      is_model(pass, &package),
      parser(package, GormSchemaParser::Mode::kCheck, {},
             pass.config().GormRelease()) {}

}  // namespace mw::gormschema
