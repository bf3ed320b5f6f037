#include "gormschema/modelSelection.h"

#include "gormschema/findHandedModels.h"
#include "gormschema/readTag.h"
#include "gormschema/structTypes.h"
#include "support/goCase.h"
#include "support/utf8.h"

namespace mw::gormschema {
namespace {

namespace ast = gofront::ast;

constexpr int kMaxDepth = 32;

// Whether a field's tag has a gorm key, or was meant to: a tag reflect
// cannot read that still spells one.
// Whether the field's tag tells GORM something: `gorm:"-"` alone only
// keeps a field from GORM, which a struct GORM never sees has often "just
// in case", so it is no sign of a model.
bool hasGormTag(const ast::Field& f) {
  if (f.tag == nullptr) return false;
  const TagReading& tag = ReadTagLiteral(f.tag->value());
  if (tag.gorm.has_value()) return TrimSpace(*tag.gorm) != "-";
  return tag.keys.malformed && tag.decoded.find("gorm:") != std::string::npos;
}

// Whether GORM's settings make the field something other than a relation:
// ignored, serialized, given a column type, or embedded.
bool settingsRuleOutRelation(const ast::Field& f) {
  if (f.tag == nullptr) return false;
  const SettingFacts& set = ReadTagLiteral(f.tag->value()).facts;
  if (const std::string* v = set.ignore) {
    const std::string val = GoToLower(TrimSpace(*v));
    if (val == "-" || val == "all") return true;
  }
  return !set.serializer.empty() ||
         (set.type != nullptr && !set.type->empty()) || set.embedded;
}

// Whether `fn` is a TableName method as GORM's Tabler has it:
// TableName() string.
bool isTablerMethod(const ast::FuncDecl* fn) {
  if (fn == nullptr || fn->type == nullptr) return false;
  const ast::FieldList* params = fn->type->params;
  const ast::FieldList* results = fn->type->results;
  if ((params != nullptr && params->NumFields() != 0) || results == nullptr ||
      results->NumFields() != 1) {
    return false;
  }
  const ast::Expr* type = results->list[0]->type;
  while (const auto* p = ast::As<ast::ParenExpr>(type)) type = p->x;
  const auto* id = ast::As<ast::Ident>(type);
  return id != nullptr && id->name() == "string";
}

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
    std::vector<const void*> related;  // its relations' structs, by key
  };
  std::vector<Decl> decls;
  for (const ast::File* file : package.files()) {
    ForEachStructTypeSpec(
        *file, [&](const ast::TypeSpec& spec, const ast::StructType& st) {
          index_.emplace(&spec, decls.size());
          decls.push_back(Decl{&spec, &st, file, {}});
        });
  }
  // The structs the code hands to GORM are models, whatever they hold.
  const std::unordered_set<const ast::TypeSpec*> handed =
      FindHandedModels(package);
  // Each struct's facts once: whether a rule makes it a model by itself,
  // and which structs it embeds; which structs its relations lead to only
  // when it is a model and some struct is not one yet.
  std::unordered_map<const void*, std::vector<size_t>> embedders;
  std::vector<size_t> work;
  for (size_t i = 0; i < decls.size(); ++i) {
    Decl& d = decls[i];
    if (handed.contains(d.spec) || isModel(*d.spec, *d.st, *d.file)) {
      selected_.insert(d.spec);
      work.push_back(i);
    }
    if (d.st->fields == nullptr) continue;
    for (const ast::Field* f : d.st->fields->list) {
      if (!f->names.empty()) continue;
      const TypeInfo info = package_.Resolve(TypeRef{f->type, d.file});
      if (info.kind == GoKind::kStruct && declared(info.source)) {
        embedders[info.source.key].push_back(i);
      }
    }
  }
  // A model makes models of the structs its relations lead to and of the
  // structs that embed it; but a struct that the code hands to GORM is a
  // table of its own, and one that embeds it (a response that adds a field
  // or two) is not made a model by that.
  auto select = [&](const void* key) {
    auto it = index_.find(key);
    if (it != index_.end() && selected_.insert(decls[it->second].spec).second) {
      work.push_back(it->second);
    }
  };
  while (!work.empty() && selected_.size() < decls.size()) {
    Decl& d = decls[work.back()];
    work.pop_back();
    addRelated(*d.st, *d.file, &d.related, 0);
    for (const void* related : d.related) select(related);
    if (handed.contains(d.spec)) continue;
    if (auto it = embedders.find(d.spec); it != embedders.end()) {
      for (size_t e : it->second) select(decls[e].spec);
    }
  }
}

bool GormModelSelection::declared(const StructSource& source) const {
  return source.key != nullptr && index_.contains(source.key);
}

bool GormModelSelection::isModel(const ast::TypeSpec& spec,
                                 const ast::StructType& st,
                                 const ast::File& file) const {
  if (spec.name != nullptr) {
    const StructSource* declared = package_.Struct(spec.name->name());
    if (declared != nullptr && declared->spec == &spec &&
        isTablerMethod(package_.MethodDecl(spec.name->name(), "TableName"))) {
      return true;
    }
  }
  if (st.fields == nullptr) return false;
  for (const ast::Field* f : st.fields->list) {
    if (hasGormTag(*f)) return true;
    if (f->names.empty() && package_.IsGormModel(TypeRef{f->type, &file})) {
      return true;
    }
  }
  return false;
}

void GormModelSelection::addRelated(const ast::StructType& st,
                                    const ast::File& file,
                                    std::vector<const void*>* work,
                                    int depth) {
  if (st.fields == nullptr || depth > kMaxDepth) return;
  for (const ast::Field* f : st.fields->list) {
    const TypeRef type{f->type, &file};
    if (f->names.empty()) {
      // An embedded struct's relations are the model's own.
      const TypeInfo info = package_.Resolve(type);
      if (plainStruct(info) && info.source.type != nullptr &&
          declared(info.source)) {
        addRelated(*info.source.type, *info.source.file, work, depth + 1);
      }
      continue;
    }
    bool exported = false;
    for (const ast::Ident* id : f->names) {
      exported = exported || IsExportedName(id->name());
    }
    if (!exported || settingsRuleOutRelation(*f)) continue;
    const TypeInfo info = package_.Resolve(type);
    if (info.valuer != Tri::kNo || info.gorm_data_type != Tri::kNo ||
        info.serializer != Tri::kNo) {
      continue;
    }
    const TypeInfo elem = package_.Element(type);
    if (plainStruct(elem) && declared(elem.source)) {
      work->push_back(elem.source.key);
    }
  }
}

ModelFilter::ModelFilter(const analysis::Pass& pass,
                         const GormPackage* package) {
  if (pass.config().models != analysis::Config::Models::kGorm) return;
  if (package == nullptr) {
    own_bodies_.emplace(pass.files(), pass.fset());
    package = &own_package_.emplace(pass.files(), own_bodies_->files());
  }
  selection_.emplace(*package);
}

}  // namespace mw::gormschema
