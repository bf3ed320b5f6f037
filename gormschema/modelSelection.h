// Which struct types are models. With the default configuration every
// struct type declaration is one, in a function or not; with
// `models = "gorm"` only those GORM would map to a table:
//   - a struct that the package's code hands to GORM (see
//     findHandedModels.h: db.AutoMigrate(&T{}), db.Create(&t), gorm.G[T]),
//   - a struct with a `gorm` tag on any field,
//   - one that embeds gorm.Model (gorm.io/gorm under any local name) or
//     another model, unless that model is one the code hands to GORM (then
//     the embedding struct is a view of a table, such as a response),
//   - one with a TableName method of GORM's signature, TableName() string,
//   - one that a model's field refers to as a relation (a field of the
//     struct's type, a pointer to it, or a slice or array of either, that
//     GORM would not map to a column).
// The last rules make models of more structs: the selection spreads from
// model to model. Types declared in functions are candidates like the
// package's, and a name is looked up where it is written (packageTypes.h).
//
// Ownership: views the pass's syntax trees; one pass, one thread.

#ifndef MODELWARDEN_GORMSCHEMA_MODELSELECTION_H_
#define MODELWARDEN_GORMSCHEMA_MODELSELECTION_H_

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/pass.h"
#include "gofront/ast.h"
#include "gormschema/packageBodies.h"
#include "gormschema/packageTypes.h"
#include "gormschema/structTypes.h"

namespace mw::gormschema {

class GormModelSelection {
 public:
  explicit GormModelSelection(const GormPackage& package);

  // Whether the struct type declared by `spec` is a model.
  bool Contains(const gofront::ast::TypeSpec* spec) const {
    return selected_.contains(spec);
  }

 private:
  // Whether one of the first rules, which need no other model, holds.
  bool isModel(const gofront::ast::TypeSpec& spec,
               const gofront::ast::StructType& st,
               const gofront::ast::File& file) const;
  // Adds the package's structs that `st`'s fields (and those of its
  // embedded structs) refer to as relations.
  // (By their StructSource::key.)
  void addRelated(const gofront::ast::StructType& st,
                  const gofront::ast::File& file,
                  std::vector<const void*>* work, int depth);
  // Whether `source` is one of the package's struct type declarations.
  bool declared(const StructSource& source) const;

  const GormPackage& package_;
  std::unordered_set<const gofront::ast::TypeSpec*> selected_;
  // Each struct type declaration's place in walk order, by its key (the
  // TypeSpec).
  std::unordered_map<const void*, size_t> index_;
};

// The models of a pass, as its configuration selects them: every struct
// type declaration, or GORM's models only. Reads the package only when the
// configuration asks for GORM's models.
class ModelFilter {
 public:
  // `package`, when given, is the pass's own GormPackage (made with the
  // files' bodies), which must outlive the filter; else the filter makes
  // one when it needs one.
  explicit ModelFilter(const analysis::Pass& pass,
                       const GormPackage* package = nullptr);
  ModelFilter(const ModelFilter&) = delete;
  ModelFilter& operator=(const ModelFilter&) = delete;

  bool operator()(const gofront::ast::TypeSpec& spec) const {
    return !selection_.has_value() || selection_->Contains(&spec);
  }

 private:
  std::optional<PackageBodies> own_bodies_;
  std::optional<GormPackage> own_package_;
  std::optional<GormModelSelection> selection_;
};

// Calls f(spec, struct_type, file) for every struct type declaration of the
// pass that `is_model` selects, in walk order (see ForEachStructTypeSpec).
template <typename F>
void ForEachModel(const analysis::Pass& pass, const ModelFilter& is_model,
                  F&& f) {
  for (const gofront::ast::File* file : pass.files()) {
    ForEachStructTypeSpec(*file, [&](const gofront::ast::TypeSpec& spec,
                                     const gofront::ast::StructType& st) {
      if (is_model(spec)) f(spec, st, *file);
    });
  }
}

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_MODELSELECTION_H_
