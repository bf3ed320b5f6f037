/*
 * Tells a slice from an array by its missing length; any other node gives false.
 */
#include "common/isSlice.h"

namespace mw::common {

bool IsSlice(const gofront::ast::Expr* expr) {
  const auto* array = gofront::ast::As<gofront::ast::ArrayType>(expr);
  return array != nullptr && array->len == nullptr;
}

}  // namespace mw::common
