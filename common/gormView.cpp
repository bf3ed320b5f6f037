/*
 * Builds one package that the filter and parser share, so `package` must be declared before them.
 */
#include "common/gormView.h"

namespace mw::common {

GormView::GormView(const analysis::Pass& pass)
    : package(pass.files()),
      is_model(pass, &package),
      parser(package, GormSchemaParser::Mode::kCheck) {}

}  // namespace mw::common
