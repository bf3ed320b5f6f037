/*
 * Turns what the view concludes about a package's struct types into JSON, and compares such a dump
 * with the one GORM's tool wrote. DumpGormView gathers the structs, parses each one and passes the
 * result down to the helpers that build records, relations and fields. Where the view cannot tell
 * a value, the helpers write the kUnknownValue marker in its place, and the comparison skips
 * whatever stands under it. Objects are compared by key and arrays by position, so key names and
 * the order of lists are a contract with the tool's output.
 */
#include "tests/gormschema/gormViewDump.h"

#include <simdjson.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gormschema/packageTypes.h"
#include "gormschema/releases.h"
#include "gormschema/schema.h"

namespace mw::gormschema {
namespace {

JsonValue unknown() { return JsonValue::String(std::string(kUnknownValue)); }

// An absent string gives a default JsonValue and an empty one gives "", so the two stay distinct
// in the comparison.
JsonValue optionalString(const std::optional<std::string>& s) {
  return s.has_value() ? JsonValue::String(*s) : JsonValue();
}

std::string_view relationKindName(RelationKind kind) {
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
  // Reached only for a value that is none of the enumerators above. With no default in the switch,
  // a compiler that warns about unhandled enumerators can point here when a kind is added.
  return "";
}

// Whether GORM may give the field settings the view does not read: a
// Valuer struct of the package passes the settings of its own fields' tags
// on to the field (getRealFieldValue in GORM's ParseField).
bool settingsUnknown(const GormField& f) {
  const TypeInfo& info = f.info;
  // All conditions must hold. A field whose valuer answer is kUnknown rather than kYes still has
  // its settings dumped and compared.
  return info.kind == GoKind::kStruct && info.valuer == Tri::kYes &&
         info.gorm_data_type == Tri::kNo && info.serializer != Tri::kUnknown &&
         info.known == KnownType::kNone;
}

// Whether GORM's verdict on a model (its error, its relations) may hang on
// what syntax does not show: a field of a type the view cannot see, or a
// relation to one (another package's struct, an alias, a generic). Asks
// about every relation field, also those GORM never reaches after an
// error, so it may say "unknown" where the view could tell.
bool verdictUnknown(const GormPackage& package, const GormSchema& s,
                    const analysis::GormVersion& release) {
  if (s.open) return true;
  // From this release on, a field with a GORM data type is no relation; before it, only the plain
  // data type decides. A field with data_type kEmpty and gorm_data_type kSet is thus checked as a
  // relation at older releases and passed over at newer ones.
  const bool gorm_type_counts = release >= release::kRelationNeedsNoGormType;
  for (const GormField* f : s.fields) {
    if (f->data_type == DataState::kUnknown) return true;
    const bool relation =
        f->data_type == DataState::kEmpty &&
        (f->gorm_data_type == DataState::kEmpty || !gorm_type_counts) &&
        (f->creatable || f->updatable || f->readable);
    // Columns, and fields that can be neither created, updated nor read, do not make the verdict
    // uncertain through their type.
    if (!relation) continue;
    const TypeInfo elem = package.Element(f->type);
    // A struct without a source key is as opaque here as an unknown kind. One such relation is
    // enough to make the error and all relations of the model unknown.
    if (elem.kind == GoKind::kUnknown ||
        (elem.kind == GoKind::kStruct && elem.source.key == nullptr)) {
      return true;
    }
  }
  return false;
}

// Names a field with its schema, so schema User and bind name ID give "User.ID". A null field
// gives "", as for the reference of a polymorphic relation that holds a value instead of a primary
// key.
std::string fieldRef(const GormField* f) {
  if (f == nullptr) return "";
  return f->schema->name + "." + std::string(f->BindName());
}

JsonValue dumpField(const GormField& f) {
  JsonValue out = JsonValue::Object();
  out.Add("name", JsonValue::String(std::string(f.name)));
  // The column name is unknown only if the type is unknown and no COLUMN setting is present; with
  // that setting the name is compared even though "column" below stays unknown.
  out.Add("dbName", f.data_type == DataState::kUnknown &&
                            f.settings().Get("COLUMN").empty()
                        ? unknown()
                        : JsonValue::String(std::string(f.db_name)));
  out.Add("bindNames", JsonValue::String(std::string(f.BindName())));
  out.Add("primaryKey", JsonValue::Bool(f.primary_key));
  out.Add("column", f.data_type == DataState::kUnknown
                        ? unknown()
                        : JsonValue::Bool(f.data_type == DataState::kSet));
  out.Add("creatable", JsonValue::Bool(f.creatable));
  out.Add("updatable", JsonValue::Bool(f.updatable));
  out.Add("readable", JsonValue::Bool(f.readable));
  out.Add("notNull", JsonValue::Bool(f.not_null));
  // The marker replaces the whole object: a partial list of settings would fail on its size alone.
  if (settingsUnknown(f)) {
    out.Add("settings", unknown());
  } else {
    JsonValue settings = JsonValue::Object();
    for (const auto& [k, v] : f.settings().SortedEntries()) {
      settings.Add(k, JsonValue::String(v));
    }
    out.Add("settings", std::move(settings));
  }
  return out;
}

JsonValue dumpRelation(const GormRelation& r) {
  JsonValue out = JsonValue::Object();
  out.Add("kind", JsonValue::String(std::string(relationKindName(r.kind))));
  out.Add("field", JsonValue::String(std::string(r.field->BindName())));
  out.Add("fieldSchema", JsonValue::String(r.field_schema->name));
  if (r.polymorphic) {
    JsonValue p = JsonValue::Object();
    p.Add("typeField",
          JsonValue::String(
              std::string(r.polymorphic_type ? r.polymorphic_type->name : "")));
    p.Add("idField", JsonValue::String(std::string(
                         r.polymorphic_id ? r.polymorphic_id->name : "")));
    // A missing value means the view could not determine it, so it becomes the marker and not an
    // empty string.
    p.Add("value", r.polymorphic_value.has_value()
                       ? JsonValue::String(*r.polymorphic_value)
                       : unknown());
    out.Add("polymorphic", std::move(p));
  } else {
    out.Add("polymorphic", JsonValue());
  }
  JsonValue refs = JsonValue::Array();
  for (const GormReference& ref : r.references) {
    JsonValue o = JsonValue::Object();
    o.Add("primaryKey", JsonValue::String(fieldRef(ref.primary_key)));
    // Only the reference that carries the polymorphic value, the one without a primary key, can be
    // unknown. The other references of the same relation are still compared in full.
    o.Add("primaryValue", r.polymorphic && ref.primary_key == nullptr &&
                                  !r.polymorphic_value.has_value()
                              ? unknown()
                              : JsonValue::String(ref.primary_value));
    o.Add("foreignKey", JsonValue::String(fieldRef(ref.foreign_key)));
    o.Add("own", JsonValue::Bool(ref.own_primary_key));
    refs.Append(std::move(o));
  }
  out.Add("references", std::move(refs));
  if (const GormSchema* jt = r.join_table) {
    JsonValue j = JsonValue::Object();
    j.Add("name", JsonValue::String(jt->name));
    j.Add("table", optionalString(jt->table));
    JsonValue fields = JsonValue::Array();
    for (const GormField* f : jt->fields) {
      // Ignored fields are left out of the join table. Arrays of different length count as a
      // difference, so this filter has to match what the tool's output lists.
      if (f->settings().Get("-") == "-") continue;
      JsonValue o = JsonValue::Object();
      o.Add("name", JsonValue::String(std::string(f->name)));
      o.Add("dbName", JsonValue::String(std::string(f->db_name)));
      o.Add("primaryKey", JsonValue::Bool(f->primary_key));
      fields.Append(std::move(o));
    }
    j.Add("fields", std::move(fields));
    out.Add("joinTable", std::move(j));
  } else {
    out.Add("joinTable", JsonValue());
  }
  return out;
}

// What GORM's oracle records when schema.Parse panics: the panic, and no
// schema.
JsonValue dumpPanic(const std::string& label, const std::string& panic) {
  // Uses the same seven keys as dumpSchema, because objects with different key counts never
  // compare equal. No marker is written here, so a panic must match GORM's in its text as well.
  JsonValue out = JsonValue::Object();
  out.Add("name", JsonValue::String(label));
  out.Add("error", JsonValue::String("panic: " + panic));
  out.Add("table", JsonValue());
  out.Add("fields", JsonValue::Array());
  out.Add("primaryFields", JsonValue::Array());
  out.Add("prioritizedPrimaryField", JsonValue());
  out.Add("relationships", JsonValue::Array());
  return out;
}

// `label`: the record's name (the type's, or "<function>.<type>" for a
// type declared in a function).
JsonValue dumpSchema(const GormPackage& package, const GormSchema& s,
                     const std::string& label,
                     const analysis::GormVersion& release) {
  JsonValue out = JsonValue::Object();
  out.Add("name", JsonValue::String(label));
  // An open schema is never certain, so the error and the relationships are unknown too whenever
  // the field list is.
  const bool certain = !verdictUnknown(package, s, release);
  out.Add("error", certain ? optionalString(s.error) : unknown());
  out.Add("table",
          s.table.has_value() ? JsonValue::String(*s.table) : unknown());
  if (s.open) {
    out.Add("fields", unknown());
    out.Add("primaryFields", unknown());
    out.Add("prioritizedPrimaryField", unknown());
  } else {
    JsonValue fields = JsonValue::Array();
    for (const GormField* f : s.fields) fields.Append(dumpField(*f));
    out.Add("fields", std::move(fields));
    JsonValue pks = JsonValue::Array();
    for (const GormField* f : s.primary_fields) {
      pks.Append(JsonValue::String(std::string(f->name)));
    }
    out.Add("primaryFields", std::move(pks));
    out.Add(
        "prioritizedPrimaryField",
        s.prioritized_primary_field != nullptr
            ? JsonValue::String(std::string(s.prioritized_primary_field->name))
            : JsonValue());
  }
  if (!certain) {
    out.Add("relationships", unknown());
  } else {
    JsonValue rels = JsonValue::Array();
    // The lists are joined in this fixed order, and the result is compared by position: moving one
    // would pair up unrelated relations.
    for (const auto* list :
         {&s.has_one, &s.belongs_to, &s.has_many, &s.many2many}) {
      for (const GormRelation* r : *list) rels.Append(dumpRelation(*r));
    }
    out.Add("relationships", std::move(rels));
  }
  return out;
}

// ------------------------------------------------------------ comparison

std::string render(simdjson::dom::element e) { return simdjson::to_string(e); }

// A value that is not a string makes get_string fail, which counts as known.
bool isUnknown(simdjson::dom::element e) {
  std::string_view s;
  return e.get_string().get(s) == simdjson::SUCCESS && s == kUnknownValue;
}

// Returns the first difference found, depth first, or "" if there is none. The marker counts only
// on our side, at any depth; the same text on GORM's side is compared like any other string.
std::string compare(simdjson::dom::element ours, simdjson::dom::element gorm,
                    const std::string& path) {
  if (isUnknown(ours)) return "";
  const auto diff = [&] {
    return path + ": ours " + render(ours) + ", gorm " + render(gorm);
  };
  if (ours.type() != gorm.type()) return diff();
  switch (ours.type()) {
    case simdjson::dom::element_type::ARRAY: {
      // The types were found equal above, so value_unsafe cannot meet a wrong type on either side.
      simdjson::dom::array a = ours.get_array().value_unsafe();
      simdjson::dom::array b = gorm.get_array().value_unsafe();
      if (a.size() != b.size()) return diff();
      for (size_t i = 0; i < a.size(); ++i) {
        std::string d = compare(a.at(i).value_unsafe(), b.at(i).value_unsafe(),
                                path + "[" + std::to_string(i) + "]");
        if (!d.empty()) return d;
      }
      return "";
    }
    case simdjson::dom::element_type::OBJECT: {
      simdjson::dom::object a = ours.get_object().value_unsafe();
      simdjson::dom::object b = gorm.get_object().value_unsafe();
      // With equal sizes, finding each of our keys on the other side is enough: no extra key can
      // remain there.
      if (a.size() != b.size()) return diff();
      for (auto [key, value] : a) {
        simdjson::dom::element other;
        if (b.at_key(key).get(other) != simdjson::SUCCESS) return diff();
        std::string name(key);
        simdjson::dom::element label;
        std::string_view label_text;
        // Puts the object's own name into the path to make a difference easy to find. The dbName
        // of field ID, second in the first model User, is reported at
        // "[0]/User.fields[1]/ID.dbName". Objects without a name, such as relations, show the bare
        // key.
        if (key != "name" && a.at_key("name").get(label) == simdjson::SUCCESS &&
            label.get_string().get(label_text) == simdjson::SUCCESS) {
          name = std::string(label_text) + "." + name;
        }
        std::string d = compare(value, other, path + "/" + name);
        if (!d.empty()) return d;
      }
      return "";
    }
    default:
      return render(ours) == render(gorm) ? "" : diff();
  }
}

}  // namespace

JsonValue DumpGormView(std::span<const gofront::ast::File* const> files,
                       std::string_view package_path,
                       analysis::GormVersion release,
                       const ImportedPackageTypes* imported) {
  // The files were parsed with their bodies: the types declared in
  // functions are scoped to their blocks.
  GormPackage package(files, files, imported, package_path);
  std::vector<std::pair<std::string, StructSource>> structs;
  for (const StructSource& s : package.structs()) {
    structs.emplace_back(std::string(s.name), s);
  }
  // As tools/gormoracle labels them: the struct types that open the body
  // of a function (not a method).
  for (const gofront::ast::File* file : files) {
    for (const gofront::ast::Decl* decl : file->decls) {
      const auto* fn = gofront::ast::As<gofront::ast::FuncDecl>(decl);
      if (fn == nullptr || fn->recv != nullptr || fn->body == nullptr) continue;
      for (const gofront::ast::Stmt* stmt : fn->body->list) {
        const auto* ds = gofront::ast::As<gofront::ast::DeclStmt>(stmt);
        const auto* gen =
            ds != nullptr ? gofront::ast::As<gofront::ast::GenDecl>(ds->decl)
                          : nullptr;
        // Only the type declarations at the start of a body count, and the first other statement
        // ends the scan. In "type A struct{}; x := 1; type B struct{}" only A is taken.
        if (gen == nullptr || gen->tok != gofront::TokenKind::kType) break;
        for (const gofront::ast::Spec* s : gen->specs) {
          const auto* spec = gofront::ast::As<gofront::ast::TypeSpec>(s);
          const auto* st =
              spec != nullptr
                  ? gofront::ast::As<gofront::ast::StructType>(spec->type)
                  : nullptr;
          // A type that is not a struct is passed over without ending the scan, so structs
          // declared after it are still found.
          if (st == nullptr) continue;
          if (std::optional<StructSource> source =
                  package.SourceOf(*spec, *st, *file)) {
            structs.emplace_back(std::string(fn->name->name()) + "." +
                                     std::string(spec->name->name()),
                                 *source);
          }
        }
      }
    }
  }
  // Records are matched by position, so the order must depend on the labels alone and not on files
  // or declarations.
  std::sort(structs.begin(), structs.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  JsonValue out = JsonValue::Array();
  for (const auto& [label, source] : structs) {
    // A parser of its own per model: GORM's first use of the model, with
    // an empty cache.
    GormSchemaParser parser(package, GormSchemaParser::Mode::kExact,
                            std::string(package_path), release);
    const GormSchema* schema = parser.Parse(source);
    // The schema is dereferenced only when the parser reports no panic. It is also turned into
    // JSON within this iteration, while its parser is still alive.
    out.Append(parser.panic().empty()
                   ? dumpSchema(package, *schema, label, release)
                   : dumpPanic(label, parser.panic()));
  }
  return out;
}

// An empty result means agreement. Input that does not parse yields a message as well, so a caller
// that expects "" fails on it.
std::string CompareGormDumps(std::string_view ours, std::string_view gorm) {
  // Each document needs its own parser: simdjson elements point into the parser that made them,
  // and a second parse would invalidate the first document.
  simdjson::dom::parser p1, p2;
  simdjson::dom::element a, b;
  if (p1.parse(ours.data(), ours.size()).get(a) != simdjson::SUCCESS) {
    return "our dump is not JSON";
  }
  if (p2.parse(gorm.data(), gorm.size()).get(b) != simdjson::SUCCESS) {
    return "GORM's dump is not JSON";
  }
  return compare(a, b, "");
}

}  // namespace mw::gormschema
