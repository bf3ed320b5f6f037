/*
 * Looks models up by name in the table. The lookup by type reduces the type to its base name and
 * hands that to the lookup by name, so both report a miss as nullopt.
 */
#include "common/finders.h"

#include "common/resolveBaseType.h"

namespace mw::common {

std::optional<Model> GetRelatedModel(std::string_view model_name,
                                     const ModelTable& models) {
  const Model* m = models.Find(model_name);
  if (m == nullptr) return std::nullopt;
  return *m;
}

std::optional<Model> GetModelFromType(const gofront::ast::Expr* model_type,
                                      const ModelTable& models) {
  std::optional<std::string_view> name = ResolveBaseType(model_type);
  if (!name.has_value()) return std::nullopt;
  return GetRelatedModel(*name, models);
}

}  // namespace mw::common
