#include "gormschema/schema.h"

#include <algorithm>
#include <utility>

#include "gormschema/defaultValue.h"
#include "gormschema/naming.h"
#include "support/goCase.h"
#include "support/goFormat.h"
#include "support/utf8.h"

namespace mw::gormschema {
namespace {

namespace ast = gofront::ast;

// Embedded structs nested deeper than this are left unknown (their schema
// is open): no real model needs it, and the stack stays small. Relations
// do not nest on the stack (see parseRelations).
constexpr int kMaxParseDepth = 200;

// The name reflect gives an embedded field: its type's name, through
// pointers (and the generic type of an instantiation).
std::string_view embeddedName(const ast::Expr* e) {
  for (;;) {
    if (const auto* p = ast::As<ast::ParenExpr>(e)) {
      e = p->x;
    } else if (const auto* s = ast::As<ast::StarExpr>(e)) {
      e = s->x;
    } else if (const auto* i = ast::As<ast::IndexExpr>(e)) {
      e = i->x;
    } else if (const auto* l = ast::As<ast::IndexListExpr>(e)) {
      e = l->x;
    } else {
      break;
    }
  }
  if (const auto* id = ast::As<ast::Ident>(e)) return id->name();
  if (const auto* sel = ast::As<ast::SelectorExpr>(e)) return sel->sel->name();
  return {};
}

bool knownSerializer(std::string_view name) {
  const std::string lower = GoToLower(name);
  return lower == "json" || lower == "unixtime" || lower == "gob";
}

// The kind of the value GORM reads from a field of a well-known Valuer
// type (the first field of a sql.Null* struct; time for NullTime and
// gorm.DeletedAt).
GoKind valuerKind(KnownType known, bool* time_like) {
  *time_like = false;
  switch (known) {
    case KnownType::kNullString:
      return GoKind::kString;
    case KnownType::kNullInt64:
    case KnownType::kNullInt32:
    case KnownType::kNullInt16:
      return GoKind::kInt;
    case KnownType::kNullByte:
      return GoKind::kUint;
    case KnownType::kNullFloat64:
      return GoKind::kFloat;
    case KnownType::kNullBool:
      return GoKind::kBool;
    case KnownType::kNullTime:
    case KnownType::kGormDeletedAt:
      *time_like = true;
      return GoKind::kStruct;
    default:
      return GoKind::kUnknown;
  }
}

// Whether reflect.Indirect(fieldValue).Kind() makes an embedded field
// invalid.
bool invalidEmbeddedKind(GoKind kind) {
  switch (kind) {
    case GoKind::kUintptr:
    case GoKind::kArray:
    case GoKind::kChan:
    case GoKind::kFunc:
    case GoKind::kInterface:
    case GoKind::kMap:
    case GoKind::kPointer:
    case GoKind::kSlice:
    case GoKind::kUnsafePointer:
    case GoKind::kComplex:
      return true;
    default:
      return false;
  }
}

}  // namespace

TagSettings& GormField::MutableSettings() {
  if (!merged_settings) {
    merged_settings = std::make_unique<TagSettings>(reading->settings);
  }
  return *merged_settings;
}

Tri HoldsNull(const GormField& field) {
  if (GormPackage::IsPointer(field.type)) return Tri::kYes;
  const TypeInfo& info = field.info;
  switch (info.known) {
    case KnownType::kNullString:
    case KnownType::kNullInt64:
    case KnownType::kNullInt32:
    case KnownType::kNullInt16:
    case KnownType::kNullByte:
    case KnownType::kNullFloat64:
    case KnownType::kNullBool:
    case KnownType::kNullTime:
    case KnownType::kGormDeletedAt:
      return Tri::kYes;
    default:
      break;
  }
  if (info.kind == GoKind::kUnknown || info.valuer != Tri::kNo ||
      info.serializer != Tri::kNo || info.gorm_data_type != Tri::kNo) {
    return Tri::kUnknown;
  }
  switch (info.kind) {
    case GoKind::kMap:
    case GoKind::kSlice:
    case GoKind::kInterface:
    case GoKind::kFunc:
    case GoKind::kChan:
      return Tri::kYes;
    default:
      return Tri::kNo;
  }
}

std::string_view RelationKindName(RelationKind kind) {
  switch (kind) {
    case RelationKind::kHasOne:
      return "has_one";
    case RelationKind::kHasMany:
      return "has_many";
    case RelationKind::kBelongsTo:
      return "belongs_to";
    case RelationKind::kMany2Many:
      return "many_to_many";
    case RelationKind::kHas:
      return "has";
  }
  return "";
}

GormField* FieldIndex::Find(std::string_view key) const {
  if (!index_.empty()) {
    auto it = index_.find(key);
    return it != index_.end() ? list_[it->second].second : nullptr;
  }
  for (const auto& [k, f] : list_) {
    if (k == key) return f;
  }
  return nullptr;
}

GormField*& FieldIndex::Slot(std::string_view key) {
  if (!index_.empty()) {
    auto [it, added] = index_.try_emplace(key, list_.size());
    if (!added) return list_[it->second].second;
    return list_.emplace_back(key, nullptr).second;
  }
  for (auto& [k, f] : list_) {
    if (k == key) return f;
  }
  list_.emplace_back(key, nullptr);
  if (list_.size() > kMaxUnindexed) buildIndex();
  return list_.back().second;
}

void FieldIndex::buildIndex() {
  index_.clear();
  for (size_t i = 0; i < list_.size(); ++i) index_.emplace(list_[i].first, i);
}

void FieldIndex::Freeze() {
  for (auto& entry : list_) entry.first = frozen_.emplace_front(entry.first);
  if (!index_.empty()) buildIndex();
}

GormField* GormSchema::LookUpField(std::string_view field) const {
  if (GormField* f = by_db_name.Find(field)) return f;
  if (GormField* f = by_name.Find(field)) return f;
  return by_db_name.Find(GormColumnName(field));
}

GormField* GormSchema::LookUpFieldByBindName(std::string_view bind_name,
                                             std::string_view field) const {
  // The paths that enclose the field, longest first ("A.B" for "A.B.C").
  // A field of the model itself has none: no bind name begins with '.'.
  std::string find;
  for (size_t end = bind_name.rfind('.'); end != std::string_view::npos;
       end = end == 0 ? std::string_view::npos
                      : bind_name.rfind('.', end - 1)) {
    find.assign(bind_name.substr(0, end));
    find.push_back('.');
    find.append(field);
    if (GormField* f = by_bind_name.Find(find)) return f;
  }
  return nullptr;
}

GormField* GormSchema::FieldByName(std::string_view field) const {
  return by_name.Find(field);
}

std::string GormSchema::Display() const {
  if (name.empty()) return "(" + table.value_or("") + ")";
  const std::string_view path = source.package_path.empty()
                                    ? std::string_view(package_path)
                                    : source.package_path;
  return std::string(path) + "." + name;
}

GormSchemaParser::GormSchemaParser(const GormPackage& package, Mode mode,
                                   std::string package_path)
    : package_(package), mode_(mode), package_path_(std::move(package_path)) {}

std::string_view GormSchemaParser::keep(std::string text) {
  return texts_.emplace_front(std::move(text));
}

GormSchema* GormSchemaParser::Parse(const StructSource& source) {
  std::vector<Pending> pending;
  GormSchema* s = parse(source, &cache_, false, nullptr, 0, &pending);
  parseRelations(&pending);
  return s;
}

void GormSchemaParser::parseRelations(std::vector<Pending>* pending) {
  while (!pending->empty()) {
    const size_t top = pending->size() - 1;
    Pending& p = pending->back();
    GormSchema* s = p.s;
    if (p.waiting != nullptr) {
      finishRelation(s, std::exchange(p.waiting, nullptr), p.related);
      if (mode_ == Mode::kExact && s->error.has_value()) {
        p.next = p.relation_fields.size();
      }
    }
    if (p.next == p.relation_fields.size()) {
      if (mode_ == Mode::kExact && s->error.has_value()) {
        p.cache->schemas.erase(s->source.key);
      }
      pending->pop_back();
      continue;
    }
    GormField* field = p.relation_fields[p.next++];
    StructSource related;
    GormRelation* rel = beginRelation(s, field, &related);
    if (rel != nullptr) {
      // A model met for the first time is pushed, and this relation waits
      // for its relations; one in the cache (parsed, or being parsed
      // further down the stack) is used as it is, as GORM does.
      GormSchema* fs = parse(related, p.cache, false, nullptr, 0, pending);
      if (pending->size() > top + 1) {
        (*pending)[top].waiting = rel;
        (*pending)[top].related = fs;
        continue;
      }
      finishRelation(s, rel, fs);
    }
    // GORM stops at a model's first error, after the relation that made it.
    if (mode_ == Mode::kExact && s->error.has_value()) {
      Pending& same = (*pending)[top];
      same.next = same.relation_fields.size();
    }
  }
}

GormFault& GormSchemaParser::fail(GormSchema* s, FaultKind kind,
                                  const GormField* field, std::string detail,
                                  std::string text, const GormSchema* related) {
  s->error = text;
  GormFault& fault = s->faults.emplace_back();
  fault.kind = kind;
  fault.field = field;
  fault.detail = std::move(detail);
  fault.text = std::move(text);
  fault.related = related;
  return fault;
}

bool GormSchemaParser::failedSince(const GormSchema* s,
                                   size_t faults_before) const {
  // GORM asks whether the schema has any error; in kCheck mode each
  // relation stands on its own.
  return mode_ == Mode::kExact ? s->error.has_value()
                               : s->faults.size() > faults_before;
}

std::vector<GormSchemaParser::FieldInput> GormSchemaParser::inputsOf(
    const StructSource& source) const {
  std::vector<FieldInput> out;
  if (source.type == nullptr || source.type->fields == nullptr) return out;
  out.reserve(source.type->fields->list.size());
  for (const ast::Field* f : source.type->fields->list) {
    const TagReading* tag = f->tag != nullptr ? &ReadTagLiteral(f->tag->value())
                                              : &ReadDecodedTag("");
    const TypeRef type{f->type, source.file};
    if (f->names.empty()) {
      const std::string_view name = embeddedName(f->type);
      if (name.empty()) continue;
      out.push_back(FieldInput{name, type, tag, true, f, f->Pos()});
      continue;
    }
    for (const ast::Ident* id : f->names) {
      out.push_back(FieldInput{id->name(), type, tag, false, f, id->Pos()});
    }
  }
  return out;
}

GormSchema* GormSchemaParser::parse(const StructSource& source, Cache* cache,
                                    bool embedded,
                                    const std::optional<std::string>* table,
                                    int depth, std::vector<Pending>* pending) {
  if (auto it = cache->schemas.find(source.key); it != cache->schemas.end()) {
    return it->second;
  }
  GormSchema* s = schemas_.New();
  s->name = std::string(source.name);
  s->source = source;
  s->embedded = embedded;
  s->package_path = package_path_;
  if (embedded) {
    s->table = *table;
  } else if (mode_ == Mode::kExact) {
    // Only GORM's own output shows table names; the checks need none.
    const std::string* custom =
        source.spec != nullptr ? package_.TableName(source.name) : nullptr;
    if (custom == nullptr) {
      s->table = GormTableName(source.name);
    } else if (custom != &GormPackage::kUnknownTableName) {
      s->table = *custom;
    }
  }
  if (depth > kMaxParseDepth) {
    // Fields we do not read: what is looked up here proves nothing.
    s->open = true;
    s->uncertain = true;
    return s;
  }
  parseFields(s, inputsOf(source), depth);

  std::vector<GormField*> relation_fields;
  if (!embedded) {
    for (GormField* f : s->fields) {
      if (f->data_type == DataState::kEmpty &&
          f->gorm_data_type == DataState::kEmpty &&
          (f->creatable || f->updatable || f->readable)) {
        relation_fields.push_back(f);
        s->by_name.Put(f->name, f);
        s->by_bind_name.Put(f->BindName(), f);
      }
    }
  }
  cache->schemas[source.key] = s;
  if (!embedded) {
    pending->push_back(Pending{s, cache, std::move(relation_fields)});
  }
  return s;
}

GormSchema* GormSchemaParser::parseFields(GormSchema* s,
                                          const std::vector<FieldInput>& inputs,
                                          int depth) {
  s->fields.reserve(inputs.size());
  for (const FieldInput& in : inputs) {
    if (!IsExportedName(in.name)) continue;
    parseField(s, in, depth);
  }
  registerFields(s);
  return s;
}

GormField* GormSchemaParser::parseField(GormSchema* s, const FieldInput& in,
                                        int depth) {
  GormField* f = fields_.New();
  f->reading = in.reading;
  const SettingFacts& set = in.reading->facts;
  f->name = in.name;
  if (set.column != nullptr) f->db_name = *set.column;
  f->bind_name = f->name;
  f->primary_key = set.primary_key;
  f->auto_increment = set.auto_increment;
  f->has_default = f->auto_increment;
  f->not_null = set.not_null;
  f->anonymous = in.anonymous;
  f->schema = s;
  f->type = in.type;
  f->decl = in.decl;
  f->pos = in.pos;
  f->info = package_.Resolve(in.type);
  const TypeInfo& info = f->info;

  // The data type, as ParseField derives it from the value it makes.
  const bool type_known =
      info.kind != GoKind::kUnknown && info.valuer != Tri::kUnknown &&
      info.gorm_data_type != Tri::kUnknown && info.serializer != Tri::kUnknown;
  const bool valuer = info.valuer == Tri::kYes;
  GoKind kind = info.kind;  // reflect.Indirect(fieldValue).Kind()
  bool time_like = info.time_like;
  DataState data = DataState::kEmpty;
  std::string data_value;
  if (!type_known) {
    data = DataState::kUnknown;
  } else {
    if (valuer && info.gorm_data_type != Tri::kYes) {
      if (info.known != KnownType::kNone) {
        kind = valuerKind(info.known, &time_like);
      } else {
        // What Value returns for the zero value is known only at run time;
        // a Valuer is a column in practice. A struct Valuer may pass the
        // settings of its own fields' tags on to this field.
        kind = GoKind::kUnknown;
        data = DataState::kSet;
        f->settings_known = info.kind != GoKind::kStruct;
      }
    }
    if (info.serializer == Tri::kYes) {
      data = DataState::kSet;
      data_value = "string";
    } else {
      const std::string_view name = set.serializer;
      if (!name.empty()) {
        if (knownSerializer(name)) {
          data = DataState::kSet;
          data_value = "string";
        } else {
          fail(s, FaultKind::kSerializer, f, std::string(name),
               "invalid serializer type " + std::string(name));
        }
      }
    }
  }
  if (set.default_value != nullptr) {
    f->has_default = true;
    f->default_value = TrimSpace(*set.default_value);
  }
  if (type_known) {
    switch (kind) {
      case GoKind::kBool:
      case GoKind::kInt:
      case GoKind::kUint:
      case GoKind::kFloat:
        data = DataState::kSet;
        data_value = DefaultKindName(kind);
        if (f->has_default) {
          if (std::optional<std::string> err =
                  DefaultValueError(kind, f->default_value)) {
            fail(s, FaultKind::kDefaultValue, f, std::string(f->default_value),
                 "failed to parse " + std::string(f->default_value) +
                     " as default value for " + data_value +
                     ", got error: " + *err)
                .setting = DefaultKindName(kind);
          }
        }
        break;
      case GoKind::kString:
        data = DataState::kSet;
        data_value = "string";
        break;
      case GoKind::kStruct:
        if (time_like) {
          data = DataState::kSet;
          data_value = "time";
        }
        break;
      case GoKind::kArray:
      case GoKind::kSlice:
        if (package_.ElemIsByte(info) && data == DataState::kEmpty) {
          data = DataState::kSet;
          data_value = "bytes";
        }
        break;
      default:
        break;
    }
    if (info.gorm_data_type == Tri::kYes) {
      data = DataState::kSet;
      data_value.clear();
    }
  }
  f->gorm_data_type = data;
  const std::string gorm_data_value = data_value;
  if (set.type != nullptr) {
    data = set.type->empty() ? DataState::kEmpty : DataState::kSet;
  }

  // Permissions.
  if (const std::string* v = set.ignore) {
    const std::string val = GoToLower(TrimSpace(*v));
    if (val == "-" || val == "all") {
      f->creatable = f->updatable = f->readable = false;
      data = DataState::kEmpty;
    }
  }
  if (const std::string* v = set.read) {
    f->creatable = f->updatable = false;
    f->readable = GoToLower(*v) != "false";
  }
  if (const std::string* v = set.write) {
    f->creatable = f->updatable = true;
    if (*v != "<-") {
      f->creatable = v->find("create") != std::string::npos;
      f->updatable = v->find("update") != std::string::npos;
    }
  }
  f->data_type = data;

  // An embedded struct: its fields join the schema in its place.
  const bool tagged_embedded = set.embedded;
  const bool perms = f->creatable || f->updatable || f->readable;
  if (tagged_embedded || (in.anonymous && perms)) {
    bool embeds = tagged_embedded;
    bool known = true;
    if (!embeds) {
      if (!type_known || f->gorm_data_type == DataState::kUnknown) {
        known = false;
      } else {
        embeds =
            gorm_data_value != "time" && gorm_data_value != "bytes" && !valuer;
      }
    }
    if (!known || (embeds && kind == GoKind::kUnknown)) {
      // It may bring fields we cannot see.
      s->open = true;
      if (in.anonymous || tagged_embedded) return nullptr;
    } else if (embeds && kind == GoKind::kStruct) {
      mergeEmbedded(s, f, time_like, depth);
      return nullptr;
    } else if (embeds && invalidEmbeddedKind(kind)) {
      fail(s, FaultKind::kInvalidEmbedded, f, "",
           "invalid embedded struct for " + s->name + "'s field " +
               std::string(f->name) + ", should be struct, but got " +
               package_.TypeString(in.type));
    }
  }
  if (f->data_type == DataState::kUnknown) s->uncertain = true;
  s->fields.push_back(f);
  return f;
}

void GormSchemaParser::mergeEmbedded(GormSchema* s, GormField* field,
                                     bool time_like, int depth) {
  field->creatable = field->updatable = field->readable = false;
  if (time_like) return;  // time.Time has no exported fields
  if (field->info.source.key == nullptr) {
    s->open = true;
    return;
  }
  Cache* fresh = &caches_.emplace_front();
  GormSchema* es =
      parse(field->info.source, fresh, true, &s->table, depth + 1, nullptr);
  // GORM goes on finding the embedded struct's fields under their names
  // in that struct, which change below.
  es->by_db_name.Freeze();
  es->by_name.Freeze();
  es->by_bind_name.Freeze();
  for (const GormFault& fault : es->faults) s->faults.push_back(fault);
  if (es->error.has_value()) s->error = es->error;
  s->open = s->open || es->open;
  s->uncertain = s->uncertain || es->uncertain;
  const std::string* prefix = field->settings().Find("EMBEDDEDPREFIX");
  for (GormField* ef : es->fields) {
    ef->schema = s;
    ef->owner_schema = es;
    ef->bind_name =
        keep(std::string(field->name) + "." + std::string(ef->bind_name));
    ++ef->depth;
    if (prefix != nullptr && !ef->db_name.empty()) {
      ef->db_name = keep(*prefix + std::string(ef->db_name));
    }
    if (ef->primary_key && !CheckTruth(ef->settings().Get("PRIMARYKEY")) &&
        !CheckTruth(ef->settings().Get("PRIMARY_KEY"))) {
      // Only an explicit primaryKey survives; an embedded ID does not.
      ef->primary_key = false;
      const std::string* ai = ef->settings().Find("AUTOINCREMENT");
      if (ai == nullptr || !CheckTruth(*ai)) ef->auto_increment = false;
      if (!ef->auto_increment && ef->default_value.empty()) {
        ef->has_default = false;
      }
    }
    if (!field->settings().empty()) {
      TagSettings& merged = ef->MutableSettings();
      for (const auto& [k, v] : field->settings().SortedEntries()) {
        merged.Set(k, v);
      }
    }
    ef->pos = field->pos;
    s->fields.push_back(ef);
  }
}

void GormSchemaParser::registerFields(GormSchema* s) {
  for (FieldIndex* index : {&s->by_db_name, &s->by_name, &s->by_bind_name}) {
    index->Reserve(s->fields.size());
  }
  for (GormField* f : s->fields) {
    if (f->db_name.empty() && f->data_type != DataState::kEmpty) {
      f->db_name = GormColumnName(f->name);
    }
    const std::string_view bind = f->BindName();
    const bool perms = f->creatable || f->updatable || f->readable;
    if (!f->db_name.empty()) {
      GormField*& slot = s->by_db_name.Slot(f->db_name);
      GormField* v = slot;
      // Nonexistence, or the shortest path, or the first met wins.
      if (v == nullptr || (perms && f->depth < v->depth)) {
        slot = f;
        s->by_name.Put(f->name, f);
        s->by_bind_name.Put(bind, f);
        if (v != nullptr && v->primary_key) {
          std::erase_if(s->primary_fields, [&](const GormField* p) {
            return p->db_name == v->db_name;
          });
        }
        if (f->primary_key) s->primary_fields.push_back(f);
        continue;  // GORM's second look finds the field just stored
      }
    }
    if (GormField*& of = s->by_name.Slot(f->name);
        of == nullptr || of->settings().Get("-") == "-") {
      of = f;
    }
    if (GormField*& of = s->by_bind_name.Slot(bind);
        of == nullptr || of->settings().Get("-") == "-") {
      of = f;
    }
  }

  GormField* id = s->LookUpField("id");
  if (id == nullptr) id = s->LookUpField("ID");
  if (id != nullptr) {
    if (id->primary_key) {
      s->prioritized_primary_field = id;
    } else if (s->primary_fields.empty()) {
      id->primary_key = true;
      s->prioritized_primary_field = id;
      s->primary_fields.push_back(id);
    }
  }
  if (s->prioritized_primary_field == nullptr) {
    if (s->primary_fields.size() == 1) {
      s->prioritized_primary_field = s->primary_fields.front();
    } else {
      for (GormField* f : s->primary_fields) {
        if (f->auto_increment) {
          s->prioritized_primary_field = f;
          break;
        }
      }
    }
  }
}

}  // namespace mw::gormschema
