/*
 * Picks the structs of a package that count as GORM models. A struct is selected on its own
 * evidence (a TableName method, a gorm tag, an embedded model) or because a selected struct has a
 * relation field leading to it. Each selection can justify others, so the constructor repeats both
 * rules until nothing changes. ModelFilter builds a selection only when the pass is configured for
 * GORM models, and ForEachModel walks the pass's files through that filter. Structs are identified
 * by the address of their type spec, so the package and the pass must be over the same syntax
 * trees.
 */
#include "common/gormModels.h"

#include "common/gormTag.h"
#include "common/modelsParser.h"
#include "tagparser/parser.h"

namespace mw::common {
namespace {

namespace ast = gofront::ast;

// Bounds the descent through embedded structs, which need not end by itself: Go allows `type T
// struct { *T }`.
constexpr int kMaxDepth = 32;

std::string decodedTag(const ast::Field& f) {
  if (f.tag == nullptr) return {};
  // A literal that cannot be decoded is treated like a missing tag.
  return DecodeTagLiteral(f.tag->value()).value_or(std::string());
}

// Whether a field's tag has a gorm key, or was meant to: a tag reflect
// cannot read that still spells one.
bool hasGormTag(const ast::Field& f) {
  if (f.tag == nullptr) return false;
  const std::string tag = decodedTag(f);
  const StructTagKeys keys = ListStructTagKeys(tag);
  for (const std::string& key : keys.keys) {
    if (key == "gorm") return true;
  }
  return keys.malformed && tag.find("gorm:") != std::string::npos;
}

// Whether GORM's settings make the field something other than a relation:
// ignored, serialized, given a column type, or embedded.
bool settingsRuleOutRelation(const ast::Field& f) {
  const TagSettings set(LookupStructTag(decodedTag(f), "gorm").value_or(""),
                        ';');
  // Only `-` and `-:all` rule a relation out here; another value, such as `-:migration`, leaves
  // the field to the tests below.
  if (const std::string* v = set.Find("-")) {
    const std::string val = GoToLower(tagparser::trimSpace(*v));
    if (val == "-" || val == "all") return true;
  }
  // The first three settings count only with a non-empty value, while EMBEDDED counts by its
  // presence alone.
  return !set.Get("SERIALIZER").empty() || !set.Get("JSON").empty() ||
         !set.Get("TYPE").empty() || set.Has("EMBEDDED");
}

// Each Tri must be kNo, so a struct whose traits are kUnknown is not plain and is neither followed
// nor selected.
bool plainStruct(const TypeInfo& info) {
  return info.kind == GoKind::kStruct && info.valuer == Tri::kNo &&
         info.gorm_data_type == Tri::kNo && info.serializer == Tri::kNo &&
         !info.time_like;
}

}  // namespace

GormModelSelection::GormModelSelection(const GormPackage& package)
    : package_(package) {
  struct Decl {
    const ast::TypeSpec* spec;
    const ast::StructType* st;
    const ast::File* file;
  };
  std::vector<Decl> decls;
  for (const ast::File* file : package.files()) {
    ForEachStructTypeSpec(*file, [&](const ast::TypeSpec& spec,
                                     const ast::StructType& st) {
      decls.push_back(Decl{&spec, &st, file});
    });
  }
  // Grow the selection until no rule adds a struct.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Decl& d : decls) {
      if (!selected_.contains(d.spec) && isModel(*d.spec, *d.st, *d.file)) {
        selected_.insert(d.spec);
        changed = true;
      }
    }
    // Targets are gathered first and inserted after the walk; their own relations are followed in
    // the next round.
    std::vector<const ast::TypeSpec*> related;
    for (const Decl& d : decls) {
      if (selected_.contains(d.spec)) addRelated(*d.st, *d.file, &related, 0);
    }
    for (const ast::TypeSpec* spec : related) {
      if (selected_.insert(spec).second) changed = true;
    }
  }
}

bool GormModelSelection::isModel(const ast::TypeSpec& spec,
                                 const ast::StructType& st,
                                 const ast::File& file) const {
  if (spec.name != nullptr) {
    const StructSource* declared = package_.Struct(spec.name->name());
    // Methods are looked up by name alone, so the name must resolve to this very declaration;
    // another type of the same name must not inherit its TableName.
    if (declared != nullptr && declared->spec == &spec &&
        package_.HasMethod(spec.name->name(), "TableName")) {
      return true;
    }
  }
  if (st.fields == nullptr) return false;
  for (const ast::Field* f : st.fields->list) {
    if (hasGormTag(*f)) return true;
    if (!f->names.empty()) continue;
    const TypeRef type{f->type, &file};
    if (package_.IsGormModel(type)) return true;
    const TypeInfo info = package_.Resolve(type);
    // This answer depends on what is selected so far, so a struct refused in one round may be
    // accepted in a later one.
    if (info.kind == GoKind::kStruct && info.source.spec != nullptr &&
        selected_.contains(info.source.spec)) {
      return true;
    }
  }
  return false;
}

void GormModelSelection::addRelated(const ast::StructType& st,
                                    const ast::File& file,
                                    std::vector<const ast::TypeSpec*>* work,
                                    int depth) {
  if (st.fields == nullptr || depth > kMaxDepth) return;
  for (const ast::Field* f : st.fields->list) {
    const TypeRef type{f->type, &file};
    if (f->names.empty()) {
      // An embedded struct's relations are the model's own.
      const TypeInfo info = package_.Resolve(type);
      if (plainStruct(info) && info.source.type != nullptr &&
          info.source.spec != nullptr) {
        // The embedded struct itself is not added; its fields are read in the file that declares
        // it, since type names resolve per file.
        addRelated(*info.source.type, *info.source.file, work, depth + 1);
      }
      continue;
    }
    bool exported = false;
    // One declaration can name several fields, as in `a, B Other`; a single exported name is
    // enough.
    for (const ast::Ident* id : f->names) {
      exported = exported || IsExportedName(id->name());
    }
    if (!exported || settingsRuleOutRelation(*f)) continue;
    const TypeInfo info = package_.Resolve(type);
    // Tests the declared type before its element, so a type with its own Valuer, data type or
    // serializer is skipped even if its elements are plain structs. kUnknown skips it too.
    if (info.valuer != Tri::kNo || info.gorm_data_type != Tri::kNo ||
        info.serializer != Tri::kNo) {
      continue;
    }
    const TypeInfo elem = package_.Element(type);
    if (plainStruct(elem) && elem.source.spec != nullptr) {
      work->push_back(elem.source.spec);
    }
  }
}

ModelFilter::ModelFilter(const analysis::Pass& pass,
                         const GormPackage* package) {
  if (pass.config().models != analysis::Config::Models::kGorm) return;
  // A caller's package is reused; without one, a package is built from the pass's files and kept
  // in own_package_.
  if (package == nullptr) package = &own_package_.emplace(pass.files());
  selection_.emplace(*package);
}

void ForEachModel(const analysis::Pass& pass, const GormPackage& package,
                  const std::function<void(const ast::TypeSpec&,
                                           const ast::StructType&,
                                           const ast::File&)>& f) {
  const ModelFilter is_model(pass, &package);
  for (const ast::File* file : pass.files()) {
    ForEachStructTypeSpec(*file, [&](const ast::TypeSpec& spec,
                                     const ast::StructType& st) {
      if (is_model(spec)) f(spec, st, *file);
    });
  }
}

}  // namespace mw::common
