/*
 * Turns a missing type specification or name into an error before callers read the name.
 */
#include "common/unnamedChecks.h"

#include <string>

namespace mw::common {

Status CheckUnnamedModel(const gofront::ast::TypeSpec* type_spec) {
  if (type_spec == nullptr || type_spec->name == nullptr) {
    return Status::InvalidArgument(std::string(kUnnamedModel));
  }
  return Status::Ok();
}

}  // namespace mw::common
