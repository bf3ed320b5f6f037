#include "gormschema/view.h"

namespace mw::gormschema {

GormView::GormView(const analysis::Pass& pass)
    : package(pass.files()),
      is_model(pass, &package),
      parser(package, GormSchemaParser::Mode::kCheck, {},
             pass.config().GormRelease()) {}

}  // namespace mw::gormschema
