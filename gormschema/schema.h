// gormschema: our port of gorm.io/gorm v1.31's schema package, the rule set
// that `rules = "gorm"` selects. Which file ports which of GORM's
// (schema/*.go):
//   schema.go        schema.h, schema.cpp  Schema and Parse: the fields, the
//                                          primary key, the relations, the
//                                          errors, the cache of schemas
//   field.go         field.cpp             ParseField: settings, data type,
//                                          permissions, embedded structs
//                    defaultValue.h        ParseField's reading of `default`
//   serializer.go    field.cpp             the serializers GORM registers
//   relationship.go  relationship.cpp      parseRelation: polymorphic,
//                                          many2many, has one / has many /
//                                          belongs to guesses, join tables
//   naming.go        naming.h              the default NamingStrategy
//   utils.go         utils.h               ParseTagSetting, CheckTruth,
//                                          toColumns, removeSettingFromTag
//   index.go         index.h               the options of an index setting
//   interfaces.go    packageTypes.h        the methods GORM asks a type for
//                                          (GormDataType, TableName, ...)
// constraint.go (check and unique constraints) has no counterpart: no check
// reads them. The releases whose parsing the port follows besides v1.31's
// (a parser is given one) are named in releases.h. Our own parts, which
// GORM has no file for:
//   readTag.h          reflect.StructTag's reading of a field's tag, and
//                      what GORM's field parser takes from it
//   packageTypes.h     the Go types of a package as far as syntax tells
//                      (reflect's kinds, the well-known types)
//   structTypes.h      the struct type declarations that may be models
//   modelSelection.h   which of them GORM maps to tables (`models = "gorm"`,
//                      which the built-in rules use too)
//   view.h             the view of a package that both analyzers share
//   knownSettings.h    the settings GORM reads, and what to say about one
//                      it does not
//
// GORM's view of a package: for each struct type, what gorm.io/gorm
// v1.31's schema.Parse concludes, as far as syntax tells. Fields are read
// as GORM reads them (embedded structs merged, `-` and permissions,
// serializers, settings of the gorm tag), the primary key is found as GORM
// finds it (`ID` by default, or primaryKey settings), columns are named by
// GORM's default naming strategy, and each relation field is resolved as
// has one, has many, belongs to, many2many or polymorphic by GORM's own
// order of guesses. What stops GORM (its parse errors) is kept as faults,
// each with GORM's own error text.
//
// Two ways to parse:
//   - kExact follows schema.Parse step by step: the first error stops the
//     relations that follow, a related schema's error fails the field that
//     leads to it, and a failed schema leaves the cache. Used with one
//     parser per model to print what GORM prints (the differential test).
//   - kCheck goes on after every fault, so that each relation and field is
//     judged on its own; a related schema is used even when it has faults
//     of its own (they are reported where they arise). The checks use it.
//
// What syntax cannot tell is marked: a field whose type is unknown
// (another package's type, an alias, a generic) has DataState::kUnknown and
// is neither a column nor a relation here; a schema that embeds an unknown
// type is `open` (it may have fields we cannot see), and lookups that fail
// in an open schema prove nothing.
//
// Ownership: a parser owns every schema, field and relation it makes, and
// views its GormPackage, which views the syntax trees; all must outlive
// the results. One parser is used by one thread.

#ifndef MODELWARDEN_GORMSCHEMA_SCHEMA_H_
#define MODELWARDEN_GORMSCHEMA_SCHEMA_H_

#include <cstdint>
#include <forward_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/gormVersion.h"
#include "gofront/ast.h"
#include "gofront/position.h"
#include "gormschema/packageTypes.h"
#include "gormschema/readTag.h"

namespace mw::gormschema {

struct GormSchema;

// Whether GORM gives a field a data type (DataType != ""): a column does,
// a relation and an ignored field do not.
enum class DataState : uint8_t { kEmpty, kSet, kUnknown };

// Texts are views: into the syntax tree, the tag readings and column names
// of the parsing thread, or the parser's own storage.
struct GormField {
  std::string_view name;     // the Go field name
  std::string_view db_name;  // the column; "" when none
  // The path to the field through the embedded structs that brought it
  // in, joined with '.' ("Base.ID"); `depth` is its number of parts.
  std::string_view bind_name;
  int depth = 1;
  const TagReading* reading = nullptr;  // the field's own tag, shared
  DataState data_type = DataState::kEmpty;
  DataState gorm_data_type = DataState::kEmpty;
  bool primary_key = false;
  bool auto_increment = false;
  bool has_default = false;
  std::string_view default_value;  // trimmed
  bool not_null = false;
  bool creatable = true, updatable = true, readable = true;
  bool anonymous = false;

  GormSchema* schema = nullptr;        // the schema it is a field of
  GormSchema* owner_schema = nullptr;  // merged from this embedded schema
  TypeRef type;                        // as declared
  TypeInfo info;                       // pointers stripped
  const gofront::ast::Field* decl = nullptr;  // its own declaration
  // Where the model it belongs to declares it: its own position, or that
  // of the embedded field that brought it in.
  gofront::Pos pos = gofront::kNoPos;

  bool is_column() const { return data_type == DataState::kSet; }
  std::string_view BindName() const { return bind_name; }
  // The settings GORM reads: the tag's, with those an embedding field
  // passes on.
  const TagSettings& settings() const {
    return merged_settings ? *merged_settings : reading->settings;
  }
  // The settings, to change: a copy of the shared ones on first use.
  TagSettings& MutableSettings();
  std::string_view tag() const { return reading->decoded; }

  std::unique_ptr<TagSettings> merged_settings;
};

// Whether the field's Go type can hold NULL: a pointer, a sql.Null* type,
// gorm.DeletedAt, a map, slice or interface; kUnknown for a type we cannot
// see into (another package's, a Valuer of this package).
Tri HoldsNull(const GormField& field);

enum class RelationKind : uint8_t {
  kHasOne,
  kHasMany,
  kBelongsTo,
  kMany2Many,
  kHas,  // a has relation on an array field, which GORM lists nowhere
};

struct GormReference {
  const GormField* primary_key = nullptr;  // nullptr for a polymorphic value
  std::string primary_value;
  const GormField* foreign_key = nullptr;
  bool own_primary_key = false;
};

struct GormRelation {
  RelationKind kind = RelationKind::kHas;
  GormField* field = nullptr;
  GormSchema* schema = nullptr;
  GormSchema* field_schema = nullptr;
  bool polymorphic = false;
  const GormField* polymorphic_type = nullptr;
  const GormField* polymorphic_id = nullptr;
  std::optional<std::string> polymorphic_value;  // nullopt: unknown table
  std::vector<GormReference> references;
  GormSchema* join_table = nullptr;       // many2many
  std::vector<std::string> foreign_keys;  // the foreignKey setting
  std::vector<std::string> primary_keys;  // the references setting
};

// What stops GORM from parsing a schema, as GORM reports it.
enum class FaultKind : uint8_t {
  kUnsupportedType,     // a relation field whose type is no struct
  kRelatedSchema,       // the related struct failed to parse
  kArrayRelation,       // an array of structs
  kNoForeignKey,        // no guess found the relation's keys
  kPolymorphicField,    // the polymorphic type or id field is missing
  kPolymorphicKeys,     // foreignKey names no single field of the model
  kPolymorphicPrimary,  // the model has no primary key
  kMany2ManyKey,        // foreignKey/references names no field
  kJoinTable,           // the join table failed to parse
  kInvalidEmbedded,     // `embedded` (or an anonymous field) on a non-struct
  kSerializer,          // a serializer name GORM does not know
  kDefaultValue,        // a default GORM cannot read as the field's kind
  kPanic,               // GORM panics on the field (releases before a fix)
};

struct GormFault {
  FaultKind kind = FaultKind::kUnsupportedType;
  const GormField* field = nullptr;
  std::string detail;  // the name looked for, the bad value, ...
  std::string text;    // GORM's error text
  const GormSchema* related = nullptr;     // the other schema a relation needs
  const GormRelation* relation = nullptr;  // the relation that failed
  // The setting that named `detail`, if one did; for a default value, the
  // kind GORM read it as.
  std::string_view setting;
};

// A schema's fields by one of their names: a short list searched in order
// (a model has a few dozen fields at most, and comparing beats hashing
// there), with a hash index once the list grows long. Keys view the
// fields' own names, which must not change while the index uses them
// (Freeze first).
class FieldIndex {
 public:
  GormField* Find(std::string_view key) const;
  // Stores `field` under `key`, replacing what was there.
  void Put(std::string_view key, GormField* field) { Slot(key) = field; }
  // The field stored under `key`, to read or replace in one look-up; a
  // new slot holds nullptr, which the caller must replace.
  GormField*& Slot(std::string_view key);
  // Copies the keys, so that the fields' names may change.
  void Freeze();
  void Reserve(size_t n) { list_.reserve(n); }

 private:
  static constexpr size_t kMaxUnindexed = 24;
  void buildIndex();

  std::vector<std::pair<std::string_view, GormField*>> list_;
  std::unordered_map<std::string_view, size_t> index_;
  // A list, not a deque: most indexes are never frozen, and an empty list
  // allocates nothing.
  std::forward_list<std::string> frozen_;
};

struct GormSchema {
  std::string name;
  StructSource source;
  std::optional<std::string> table;  // nullopt: TableName's result unknown
  std::vector<GormField*> fields;
  std::vector<GormField*> primary_fields;
  GormField* prioritized_primary_field = nullptr;
  std::vector<GormRelation*> has_one, belongs_to, has_many, many2many;
  std::vector<GormRelation*> relations;  // every relation made, in order
  std::optional<std::string> error;      // GORM's schema.err
  std::vector<GormFault> faults;         // every fault met, in order
  // Embeds a struct we cannot see, or one nested deeper than we follow: it
  // may have fields we do not know of.
  bool open = false;
  bool embedded = false;  // parsed as an embedded struct
  // Whether LookUpField tries the column a name would have
  // (release::kColumnNameLookUp).
  bool column_name_look_up = true;

  // schema.LookUpField: by column, by Go name, by the column of a name
  // (from v1.31.1).
  GormField* LookUpField(std::string_view field) const;
  // schema.LookUpFieldByBindName: `field` beside the field whose path is
  // `bind_name`, nearest first.
  GormField* LookUpFieldByBindName(std::string_view bind_name,
                                   std::string_view field) const;
  GormField* FieldByName(std::string_view field) const;
  // "pkgpath.Name" as GORM prints a schema in its errors.
  std::string Display() const;

  std::string package_path;
  FieldIndex by_db_name, by_name, by_bind_name;
};

// Objects made in chunks of a few dozen: never moved, freed together with
// the owner, one allocation per chunk instead of one per object.
template <typename T>
class Chunks {
 public:
  T* New() {
    if (chunks_.empty() || used_ == kChunk) {
      // Default-initialized: the objects' own initializers set every
      // member, so zeroing the chunk first would be wasted.
      chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
      used_ = 0;
    }
    return &chunks_.back()[used_++];
  }

 private:
  static constexpr size_t kChunk = 32;
  std::vector<std::unique_ptr<T[]>> chunks_;
  size_t used_ = 0;
};

class GormSchemaParser {
 public:
  enum class Mode : uint8_t { kExact, kCheck };

  // `package_path` is only shown in GORM's error texts; `release` is the
  // gorm.io/gorm release whose parsing is followed (releases.h).
  GormSchemaParser(const GormPackage& package, Mode mode,
                   std::string package_path = {},
                   analysis::GormVersion release =
                       analysis::kNewestGormVersion);
  GormSchemaParser(const GormSchemaParser&) = delete;
  GormSchemaParser& operator=(const GormSchemaParser&) = delete;

  // The schema of `source`, parsed on first use (GORM's getOrParse in this
  // parser's cache).
  GormSchema* Parse(const StructSource& source);

  const GormPackage& package() const { return package_; }
  const analysis::GormVersion& release() const { return release_; }
  // What GORM panicked with in the parses so far ("" when it did not): a
  // panic ends schema.Parse, whatever model it met it in. Set in kExact
  // mode; kCheck keeps it as a kPanic fault of the model instead.
  const std::string& panic() const { return panic_; }

 private:
  struct Cache {
    std::unordered_map<const void*, GormSchema*> schemas;
  };
  // One field as reflect lists it.
  struct FieldInput {
    std::string_view name;
    TypeRef type;
    const TagReading* reading = nullptr;  // the struct tag
    bool anonymous = false;
    const gofront::ast::Field* decl = nullptr;
    gofront::Pos pos = gofront::kNoPos;
  };
  enum class Guess : uint8_t {
    kGuess,
    kBelongs,
    kEmbeddedBelongs,
    kHas,
    kEmbeddedHas
  };

  // A model whose relations are being resolved: GORM's schema.Parse
  // paused at one of its relation fields while the related model is parsed
  // (a depth-first walk on a stack of these instead of the call stack, so
  // that long model graphs need no deep recursion).
  struct Pending {
    GormSchema* s = nullptr;
    Cache* cache = nullptr;
    std::vector<GormField*> relation_fields;
    size_t next = 0;                  // the next field to resolve
    GormRelation* waiting = nullptr;  // resolved once `related` is parsed
    GormSchema* related = nullptr;
  };

  // The schema of `source` with its fields; a model that is not in the
  // cache yet also gets its entry on `pending` for its relations (none for
  // an embedded struct, whose relations are those of the model it is in).
  // In kCheck mode, a model of an imported package that another imported
  // model leads to (`far`) is kept with its fields only: its relations
  // cannot change a verdict on this package's models, and resolving them
  // would walk the whole graph of every package it reaches, once per
  // package checked. They are resolved when one of this package's models,
  // or a model it leads to directly, reaches the model.
  GormSchema* parse(const StructSource& source, Cache* cache, bool embedded,
                    const std::optional<std::string>* table, int depth,
                    std::vector<Pending>* pending, bool far = false);
  // Resolves the relations of the models on `pending`, and of the models
  // they lead to, until none is left.
  void parseRelations(std::vector<Pending>* pending);
  GormSchema* parseFields(GormSchema* s, const std::vector<FieldInput>& inputs,
                          int depth);
  GormField* parseField(GormSchema* s, const FieldInput& in, int depth);
  void mergeEmbedded(GormSchema* s, GormField* field, bool time_like,
                     int depth);
  void registerFields(GormSchema* s);
  // Keeps a text for as long as the parser lives.
  std::string_view keep(std::string text);
  // The first part of GORM's parseRelation, up to the related schema:
  // the relation, with the struct it leads to in `related`; nullptr when
  // the field settles without one (a fault, or a type we cannot see).
  GormRelation* beginRelation(GormSchema* s, GormField* field,
                              StructSource* related);
  // The rest, once the related schema `fs` has been parsed.
  void finishRelation(GormSchema* s, GormRelation* rel, GormSchema* fs);
  void buildPolymorphic(GormSchema* s, GormRelation* rel, GormField* field,
                        size_t faults_before);
  void buildMany2Many(GormSchema* s, GormRelation* rel, GormField* field,
                      std::string_view many2many);
  void guessRelation(GormSchema* s, GormRelation* rel, GormField* field,
                     Guess level);
  GormFault& fail(GormSchema* s, FaultKind kind, const GormField* field,
                  std::string detail, std::string text,
                  const GormSchema* related = nullptr);
  bool failedSince(const GormSchema* s, size_t faults_before) const;
  std::vector<FieldInput> inputsOf(const StructSource& source) const;
  std::string unsupportedText(const GormField* field) const;

  bool atLeast(const analysis::GormVersion& v) const { return release_ >= v; }
  TagEscapes tagEscapes() const;
  // GORM panics with `text` while parsing the field `field` of `s`.
  void panicAt(GormSchema* s, const GormField* field, std::string text);

  const GormPackage& package_;
  Mode mode_;
  std::string package_path_;
  analysis::GormVersion release_;
  std::string panic_;
  Cache cache_;
  Chunks<GormSchema> schemas_;
  Chunks<GormField> fields_;
  Chunks<GormRelation> relations_;
  std::forward_list<Cache> caches_;
  // The relation fields of the far models kept with their fields only.
  std::unordered_map<const GormSchema*, std::vector<GormField*>> unresolved_;
  std::forward_list<std::string> texts_;  // names made here, which fields view
};

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_SCHEMA_H_
