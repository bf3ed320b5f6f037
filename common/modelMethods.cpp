// The look-ups of the model records (common/models.h).

#include "common/models.h"

#include <utility>

namespace mw::common {

const Field* FieldMap::Find(std::string_view name) const {
  auto it = data_->index.find(name);
  return it == data_->index.end() ? nullptr : &data_->fields[it->second];
}

void FieldMap::Put(Field field) {
  auto it = data_->index.find(std::string_view(field.Name));
  if (it != data_->index.end()) {
    data_->fields[it->second] = std::move(field);
    return;
  }
  data_->index.emplace(field.Name, data_->fields.size());
  data_->fields.push_back(std::move(field));
}

bool Model::HasField(std::string_view name) const { return Fields.Contains(name); }

const Model* ModelTable::Find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &models_[it->second];
}

void ModelTable::Put(Model model) {
  auto it = index_.find(std::string_view(model.Name));
  if (it != index_.end()) {
    models_[it->second] = std::move(model);
    return;
  }
  index_.emplace(model.Name, models_.size());
  models_.push_back(std::move(model));
}

}  // namespace mw::common
