// The model table: the relations analyzer's picture of one package under
// the built-in rules (GORM's rules see a package through gormschema/). Every
// struct type declaration is a Model, every field declaration of it a Field
// carrying its parsed `gorm` sub-tag. ParseModels (modelsParser.h) builds
// the table; the relations checks only read it.
//
// Order: Go code would hold these in maps and see them in no fixed order.
// We iterate in an order users can reproduce instead: models in the order in
// which they first entered the table (files in the pass's order, type
// declarations in source order), fields in source order. A model or field
// that replaces an earlier entry of the same name takes over that entry's
// place in the order, so the order is always that of first entry.
//
// Ownership: records are plain values. A FieldMap is a handle: copies of a
// Model (such as the ones GetRelatedModel hands out) share one field map
// with the table's entry. Field::Type and Field::Tag point into the syntax
// tree, which outlives the table (the driver owns the trees for the whole
// run; a table lives for one pass).
//
// Threads: a table is built and read by one pass on one thread. Once
// ParseModels has returned nothing changes it, so copies may be read from
// any thread.

#ifndef MODELWARDEN_COMMON_MODELS_H_
#define MODELWARDEN_COMMON_MODELS_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gofront/ast.h"
#include "gofront/position.h"
#include "support/textMemo.h"
#include "tagparser/tag.h"

namespace mw::common {

// A parsed `gorm` sub-tag that the fields with the same tag text share
// (a package repeats a few tags many times). Reads like a pointer that is
// never null: a field without a `gorm` key holds the empty Tag.
class SharedTag {
 public:
  SharedTag() = default;
  explicit SharedTag(std::shared_ptr<const tagparser::Tag> tag)
      : tag_(std::move(tag)) {}

  const tagparser::Tag& operator*() const { return tag_ ? *tag_ : kEmpty; }
  const tagparser::Tag* operator->() const { return &**this; }

 private:
  static inline const tagparser::Tag kEmpty{};
  std::shared_ptr<const tagparser::Tag> tag_;
};

// One field declaration of a model.
struct Field {
  // The first declared name; for an embedded field the base type name of
  // its type; "" when an embedded type has none.
  std::string Name;
  const gofront::ast::Expr* Type = nullptr;  // the declaration's type node
  // The tag literal's source text with its delimiters (`...` or "...",
  // escapes as written); none when the field has no tag.
  std::optional<std::string_view> Tag;
  // The first name's position, or where an embedded type begins (its `*`
  // for a pointer).
  gofront::Pos Pos = gofront::kNoPos;
  std::string Comment;  // text of the line comment, "" when none
  SharedTag Tags;  // the `gorm` sub-tag; the empty Tag when none
};

// A model's fields keyed by Field::Name, in source order (see the file
// comment). Copies share one map.
class FieldMap {
 public:
  using const_iterator = std::vector<Field>::const_iterator;

  FieldMap() : data_(std::make_shared<Data>()) {}

  // The field named `name` (exact, case-sensitive), or nullptr. Valid as
  // long as any copy of this map lives.
  const Field* Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }

  size_t size() const { return data_->fields.size(); }
  bool empty() const { return data_->fields.empty(); }
  const_iterator begin() const { return data_->fields.begin(); }
  const_iterator end() const { return data_->fields.end(); }

  // Stores `field` under its Name, replacing a field of that name in its
  // place. Every copy of this map sees the change. Used while the table is
  // built; a finished table is never changed.
  void Put(Field field);

  // Makes room for `n` fields in all, so that Put does not move them.
  void Reserve(size_t n) { data_->fields.reserve(n); }

 private:
  // Up to this many fields are searched one by one, which beats hashing
  // the name; the index exists only for bigger models.
  static constexpr size_t kMaxUnindexed = 16;

  // The position of the field named `name` in `fields`, or fields.size().
  size_t indexOf(std::string_view name) const;

  struct Data {
    std::vector<Field> fields;
    // Empty while fields holds at most kMaxUnindexed entries.
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> index;
  };
  std::shared_ptr<Data> data_;
};

// One struct type declaration.
struct Model {
  std::string Name;  // the type specification's name
  FieldMap Fields;
  gofront::Pos Pos = gofront::kNoPos;  // the `struct` keyword, not the name
  std::string Comment;  // text of the type spec's line comment, "" when none

  // Whether one of the fields is named `name` (exact, case-sensitive).
  bool HasField(std::string_view name) const;
};

// The models of one package keyed by Model::Name, in order of first entry
// (see the file comment).
class ModelTable {
 public:
  using const_iterator = std::vector<Model>::const_iterator;

  // The model named `name` (exact, case-sensitive), or nullptr; valid until
  // the table changes or dies. GetRelatedModel gives a copy instead.
  const Model* Find(std::string_view name) const;

  size_t size() const { return models_.size(); }
  bool empty() const { return models_.empty(); }
  const_iterator begin() const { return models_.begin(); }
  const_iterator end() const { return models_.end(); }

  // Stores `model` under its Name, replacing an entry of that name in its
  // place in the order.
  void Put(Model model);

 private:
  std::vector<Model> models_;
  std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> index_;
};

}  // namespace mw::common

#endif  // MODELWARDEN_COMMON_MODELS_H_
