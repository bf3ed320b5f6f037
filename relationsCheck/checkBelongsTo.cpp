#include "relationsCheck/checkBelongsTo.h"

#include <string>

namespace mw::relationsCheck {

bool IsBelongsTo(const common::Field& field, const common::Model& model,
                 const common::Model& related_model) {
  // The parameters read the other way round than on a back-reference: here
  // foreignKey names a field of the related model and references a field of
  // the model that holds `field`.
  const std::string foreign_key = field.Tags->GetParamOr("foreignKey", "Id");
  const std::string references =
      field.Tags->GetParamOr("references", related_model.Name + "Id");
  return model.HasField(references) && related_model.HasField(foreign_key);
}

}  // namespace mw::relationsCheck
