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

#ifndef MODELWARDEN_COMMON_GORMSCHEMA_H_
#define MODELWARDEN_COMMON_GORMSCHEMA_H_

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/gormTag.h"
#include "common/gormTypes.h"
#include "gofront/ast.h"
#include "gofront/position.h"

namespace mw::common {

struct GormSchema;

// Whether GORM gives a field a data type (DataType != ""): a column does,
// a relation and an ignored field do not.
enum class DataState : uint8_t { kEmpty, kSet, kUnknown };

struct GormField {
  std::string name;     // the Go field name
  std::string db_name;  // the column; "" when none
  std::vector<std::string> bind_names;           // Embedded.Field path
  std::vector<std::string> embedded_bind_names;  // path through `embedded`
  TagSettings settings;
  DataState data_type = DataState::kEmpty;
  DataState gorm_data_type = DataState::kEmpty;
  bool primary_key = false;
  bool auto_increment = false;
  bool has_default = false;
  std::string default_value;
  bool not_null = false;
  bool creatable = true, updatable = true, readable = true;
  bool anonymous = false;
  // GORM may add settings we cannot see (the tags inside a Valuer struct).
  bool settings_known = true;

  GormSchema* schema = nullptr;        // the schema it is a field of
  GormSchema* owner_schema = nullptr;  // merged from this embedded schema
  TypeRef type;                        // as declared
  TypeInfo info;                       // pointers stripped
  std::string tag;                     // the whole struct tag, decoded
  const gofront::ast::Field* decl = nullptr;  // its own declaration
  // Where the model it belongs to declares it: its own position, or that
  // of the embedded field that brought it in.
  gofront::Pos pos = gofront::kNoPos;

  bool is_column() const { return data_type == DataState::kSet; }
  std::string BindName() const;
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
std::string_view RelationKindName(RelationKind kind);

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
  GormSchema* join_table = nullptr;  // many2many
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
};

struct GormFault {
  FaultKind kind = FaultKind::kUnsupportedType;
  const GormField* field = nullptr;
  std::string detail;  // the name looked for, the bad value, ...
  std::string text;    // GORM's error text
  const GormSchema* related = nullptr;  // the other schema a relation needs
  const GormRelation* relation = nullptr;  // the relation that failed
  // The setting that named `detail`, if one did; for a default value, the
  // kind GORM read it as.
  std::string_view setting;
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
  bool open = false;       // embeds a struct we cannot see
  bool uncertain = false;  // has fields whose mapping we cannot tell
  bool embedded = false;   // parsed as an embedded struct

  // schema.LookUpField: by column, by Go name, by the column of a name.
  GormField* LookUpField(std::string_view field) const;
  // schema.LookUpFieldByBindName.
  GormField* LookUpFieldByBindName(const std::vector<std::string>& bind_names,
                                   std::string_view field) const;
  GormField* FieldByName(std::string_view field) const;
  // "pkgpath.Name" as GORM prints a schema in its errors.
  std::string Display() const;

  std::string package_path;
  std::unordered_map<std::string, GormField*> by_db_name, by_name, by_bind_name;
};

class GormSchemaParser {
 public:
  enum class Mode : uint8_t { kExact, kCheck };

  // `package_path` is only shown in GORM's error texts.
  GormSchemaParser(const GormPackage& package, Mode mode,
                   std::string package_path = {});
  GormSchemaParser(const GormSchemaParser&) = delete;
  GormSchemaParser& operator=(const GormSchemaParser&) = delete;

  // The schema of `source`, parsed on first use (GORM's getOrParse in this
  // parser's cache).
  GormSchema* Parse(const StructSource& source);

  const GormPackage& package() const { return package_; }

 private:
  struct Cache {
    std::unordered_map<const void*, GormSchema*> schemas;
  };
  // One field as reflect lists it.
  struct FieldInput {
    std::string_view name;
    TypeRef type;
    std::string tag;  // the decoded struct tag
    bool anonymous = false;
    const gofront::ast::Field* decl = nullptr;
    gofront::Pos pos = gofront::kNoPos;
  };
  enum class Guess : uint8_t { kGuess, kBelongs, kEmbeddedBelongs, kHas, kEmbeddedHas };

  GormSchema* parse(const StructSource& source, Cache* cache, bool embedded,
                    const std::optional<std::string>* table, int depth);
  GormSchema* parseFields(GormSchema* s, const std::vector<FieldInput>& inputs,
                          int depth);
  GormField* parseField(GormSchema* s, const FieldInput& in, int depth);
  void mergeEmbedded(GormSchema* s, GormField* field, const FieldInput& in,
                     bool time_like, int depth);
  void registerFields(GormSchema* s);
  void parseRelation(GormSchema* s, GormField* field, Cache* cache, int depth);
  void buildPolymorphic(GormSchema* s, GormRelation* rel, GormField* field,
                        size_t faults_before);
  void buildMany2Many(GormSchema* s, GormRelation* rel, GormField* field,
                      std::string_view many2many, int depth);
  void guessRelation(GormSchema* s, GormRelation* rel, GormField* field,
                     Guess level);
  GormFault& fail(GormSchema* s, FaultKind kind, const GormField* field,
                  std::string detail, std::string text,
                  const GormSchema* related = nullptr);
  bool failedSince(const GormSchema* s, size_t faults_before) const;
  std::vector<FieldInput> inputsOf(const StructSource& source) const;
  std::string unsupportedText(const GormField* field) const;

  const GormPackage& package_;
  Mode mode_;
  std::string package_path_;
  Cache cache_;
  std::deque<GormSchema> schemas_;
  std::deque<GormField> fields_;
  std::deque<GormRelation> relations_;
  std::deque<Cache> caches_;
};

}  // namespace mw::common

#endif  // MODELWARDEN_COMMON_GORMSCHEMA_H_
