// GORM's reading of one field (gorm.io/gorm v1.31, schema/field.go's
// ParseField): its settings, data type, permissions and default value, and
// an embedded struct's fields merged in its place; and whether a field's Go
// type can hold NULL. The serializers GORM registers itself
// (schema/serializer.go) are the ones a `serializer` setting may name.

#include <memory>
#include <optional>
#include <string>

#include "gormschema/defaultValue.h"
#include "gormschema/schema.h"
#include "gormschema/utils.h"
#include "support/goCase.h"
#include "support/utf8.h"

namespace mw::gormschema {
namespace {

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

GormField* GormSchemaParser::parseField(GormSchema* s, const FieldInput& in,
                                        int depth) {
  GormField* f = fields_.New();
  f->reading = in.reading;
  // ParseTagSetting is the first thing ParseField does.
  if (const std::string& panic = in.reading->settings.panic(); !panic.empty()) {
    panicAt(s, f, panic);
  }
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
        // a Valuer is a column in practice. (A struct Valuer may also pass
        // the settings of its own fields' tags on to this field, which we
        // do not read.)
        kind = GoKind::kUnknown;
        data = DataState::kSet;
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

}  // namespace mw::gormschema
