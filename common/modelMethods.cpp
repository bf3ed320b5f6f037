// The look-ups of the model records (common/models.h).

#include "common/models.h"

#include <utility>

namespace mw::common {

// A miss is fields.size(), one past the last valid position, so callers must compare before using
// the result.
size_t FieldMap::indexOf(std::string_view name) const {
  const std::vector<Field>& fields = data_->fields;
  if (data_->index.empty()) {
    for (size_t i = 0; i < fields.size(); i++) {
      if (fields[i].Name == name) return i;
    }
    return fields.size();
  }
  auto it = data_->index.find(name);
  return it == data_->index.end() ? fields.size() : it->second;
}

const Field* FieldMap::Find(std::string_view name) const {
  size_t i = indexOf(name);
  return i < data_->fields.size() ? &data_->fields[i] : nullptr;
}

void FieldMap::Put(Field field) {
  std::vector<Field>& fields = data_->fields;
  if (size_t i = indexOf(field.Name); i < fields.size()) {
    // The new field has the same name and position, so the index stays right without an update.
    fields[i] = std::move(field);
    return;
  }
  fields.push_back(std::move(field));
  if (fields.size() > kMaxUnindexed) {
    // The 17th field builds the index: the loop enters positions 0 to 15, the line after it adds
    // 16. Later fields add only themselves.
    if (data_->index.empty()) {
      for (size_t i = 0; i + 1 < fields.size(); i++)
        data_->index.emplace(fields[i].Name, i);
    }
    data_->index.emplace(fields.back().Name, fields.size() - 1);
  }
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
  // Must precede the push_back: the current size is the new entry's position, and the name is
  // copied before `model` is moved from.
  index_.emplace(model.Name, models_.size());
  models_.push_back(std::move(model));
}

}  // namespace mw::common
