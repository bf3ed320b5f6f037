#include "gormschema/view.h"

namespace mw::gormschema {
namespace {

PackageBodies bodiesFor(const analysis::Pass& pass) {
  if (pass.config().models != analysis::Config::Models::kGorm) return {};
  return PackageBodies(pass.files(), pass.fset());
}

}  // namespace

GormView::GormView(const analysis::Pass& pass)
    : bodies(bodiesFor(pass)),
      package(pass.files(), bodies.files()),
      is_model(pass, &package),
      parser(package, GormSchemaParser::Mode::kCheck) {}

}  // namespace mw::gormschema
