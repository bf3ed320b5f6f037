#include "relationsCheck/checkGormRelations.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "checks/check.h"
#include "gofront/ast.h"
#include "gormschema/modelSelection.h"
#include "gormschema/packageTypes.h"
#include "gormschema/schema.h"
#include "gormschema/structTypes.h"
#include "gormschema/view.h"
#include "gormschema/viewAnalyzer.h"
#include "support/goCase.h"
#include "support/goStrings.h"
#include "support/utf8.h"

namespace mw::relationsCheck {
namespace {

namespace ast = gofront::ast;
using checks::Check;
using gormschema::GormField;
using gormschema::GormRelation;
using gormschema::GormSchema;

constexpr std::string_view kUnmappableField =
    "field %s of %s has type %s, which GORM maps neither to a column "
    "nor to a relation, so it fails to parse the model; give it a "
    "serializer (gorm:\"serializer:json\"), a column type, or gorm:\"-\"";
constexpr std::string_view kArrayOfStructs =
    "field %s of %s is an array of %s, and GORM makes relations only of "
    "slices, so it fails to parse the model; make it a slice";
constexpr std::string_view kNoForeignKeyMany =
    "field %s of model %s: GORM finds no foreign key %s in %s for this "
    "has-many relation and fails to parse the model; add %s to %s or name "
    "the key with foreignKey";
constexpr std::string_view kNoForeignKeyOne =
    "field %s of model %s: GORM finds neither %s in %s (has one) nor %s in %s "
    "(belongs to) and fails to parse the model; add one of them or name the "
    "key with foreignKey";
constexpr std::string_view kNoPrimaryKeyMany =
    "field %s of model %s: %s has no primary key for this has-many relation "
    "to refer to, so GORM finds no foreign key and fails to parse the model; "
    "give %s a primary key (an ID field, a primaryKey setting, or a base "
    "struct that it embeds rather than holds in a named field)";
constexpr std::string_view kNoPrimaryKeyOne =
    "field %s of model %s: %s has no primary key for a has-one relation to "
    "refer to, and GORM finds no %s in %s (belongs to), so it fails to parse "
    "the model; give %s a primary key (an ID field, a primaryKey setting, or "
    "a base struct that it embeds rather than holds in a named field) or add "
    "%s";
constexpr std::string_view kNoPrimaryKeyEither =
    "field %s of model %s: neither %s nor %s has a primary key for the "
    "relation to refer to, so GORM finds no foreign key and fails to parse "
    "the model; give them primary keys (an ID field or a primaryKey setting)";
constexpr std::string_view kNoForeignKeySelf =
    "field %s of model %s: a has-many relation of %s to itself needs a key "
    "that GORM cannot guess (it looks for %s, which %s lacks), so it fails "
    "to parse the model; name the key with foreignKey%s";
constexpr std::string_view kReversedKeys =
    "field %s of model %s: foreignKey:%s names the primary key of %s and "
    "references:%s a field of %s, so GORM makes a has-one relation in which "
    "%s.%s refers to %s.%s and saving %s overwrites that primary key; for a "
    "belongs-to relation write foreignKey:%s;references:%s";
constexpr std::string_view kSharedJoinColumn =
    "field %s of model %s: joinForeignKey and joinReferences both name the "
    "join table's column %s, so GORM makes one column for the keys of both "
    "sides and cannot store a pair; give them different names";
constexpr std::string_view kNoSuchKey =
    "field %s of %s: %s:%s names no field or column of %s or %s, so "
    "GORM fails to parse the model; name an existing field";
constexpr std::string_view kKeysDoNotMatch =
    "field %s of model %s: GORM cannot pair foreignKey %q with references %q "
    "in any direction and fails to parse the model; name a foreign key and "
    "the key it references";
constexpr std::string_view kPolymorphicField =
    "field %s of model %s is polymorphic, but %s has no field %s, so GORM "
    "fails to parse the model; add the field or name another with %s";
constexpr std::string_view kPolymorphicKeys =
    "field %s of model %s: a polymorphic relation takes one foreignKey naming "
    "a field of %s, so GORM fails to parse the model with %q";
constexpr std::string_view kPolymorphicNoKey =
    "field %s of model %s is polymorphic, but %s has no primary key for it to "
    "refer to, so GORM fails to parse the model; add an ID field or a "
    "primaryKey";
constexpr std::string_view kMany2ManyKey =
    "field %s of model %s: %s:%s names no field of %s (a many2many relation "
    "reads foreignKey in its own model and references in the other), so GORM "
    "fails to parse the model";
constexpr std::string_view kEmbeddedNotStruct =
    "field %s of %s is embedded, but its type %s is no struct, so GORM "
    "fails to parse the model; drop embedded";
constexpr std::string_view kKeyTypeMismatch =
    "foreign key %s of %s is %s but the key it references, %s, is %s: GORM "
    "makes the column %s and the field no longer matches it; declare %s as "
    "%s";
constexpr std::string_view kSetNullNotNullable =
    "field %s of %s: constraint %s:SET NULL, but the foreign key %s is %s "
    "and cannot hold NULL, so GORM reads the cleared key back as its zero "
    "value; make it a pointer or choose another action";
constexpr std::string_view kSetNullJoinTable =
    "field %s of model %s: constraint %s:SET NULL on a many2many relation, "
    "whose join table keys form its primary key and cannot be NULL; the "
    "database rejects it; use CASCADE";
constexpr std::string_view kConstraintIgnored =
    "field %s of model %s: GORM ignores this constraint, because %s.%s "
    "describes the same foreign key and the constraint is made from there; "
    "move it to %s.%s";

// The predeclared type a key field is declared with (through pointers),
// with byte and rune as uint8 and int32; "" for any other type.
std::string_view basicTypeName(const GormField& f) {
  if (f.info.named || f.info.kind == gormschema::GoKind::kUnknown) return {};
  const ast::Expr* e = f.type.expr;
  for (;;) {
    if (const auto* p = ast::As<ast::ParenExpr>(e)) {
      e = p->x;
    } else if (const auto* s = ast::As<ast::StarExpr>(e)) {
      e = s->x;
    } else {
      break;
    }
  }
  const auto* id = ast::As<ast::Ident>(e);
  if (id == nullptr) return {};
  if (id->name() == "byte") return "uint8";
  if (id->name() == "rune") return "int32";
  return id->name();
}

std::string_view primaryKeyName(const GormSchema& s) {
  if (s.prioritized_primary_field != nullptr) {
    return s.prioritized_primary_field->name;
  }
  if (!s.primary_fields.empty()) return s.primary_fields.front()->name;
  return "ID";
}

bool hasPrimaryKey(const GormSchema& s) {
  return s.prioritized_primary_field != nullptr || !s.primary_fields.empty();
}

bool hasField(const GormSchema* s, std::string_view name) {
  return s != nullptr && s->LookUpField(name) != nullptr;
}

class Checker {
 public:
  Checker(analysis::Pass& pass, const gormschema::GormPackage& package,
          const gormschema::ModelFilter& is_model)
      : reports_(pass), package_(package), is_model_(is_model) {}

  void Check(const GormSchema& s) {
    for (const gormschema::GormFault& fault : s.faults) checkFault(s, fault);
    for (const GormRelation* rel : s.relations) checkRelation(s, *rel);
  }

 private:
  void checkFault(const GormSchema& s, const gormschema::GormFault& fault) {
    const GormField* f = fault.field;
    if (f == nullptr) return;
    const std::string_view field = f->BindName();
    // A lookup that fails in a schema with fields we cannot see proves
    // nothing; a field's type speaks for itself.
    const bool lookups_known =
        !s.open && (fault.related == nullptr || !fault.related->open);
    switch (fault.kind) {
      // A field's type is at fault wherever the field is embedded: said
      // once, where it is declared.
      case gormschema::FaultKind::kUnsupportedType: {
        const Spelling at = spell(*f);
        reports_.Report(at.pos, Check::kUnmappableField, kUnmappableField,
                        at.name, at.owner, package_.TypeString(f->type));
        break;
      }
      case gormschema::FaultKind::kArrayRelation: {
        const Spelling at = spell(*f);
        reports_.Report(at.pos, Check::kArrayOfStructs, kArrayOfStructs,
                        at.name, at.owner, fault.related->name);
        break;
      }
      case gormschema::FaultKind::kInvalidEmbedded: {
        const Spelling at = spell(*f);
        reports_.Report(at.pos, Check::kEmbeddedNotStruct, kEmbeddedNotStruct,
                        at.name, at.owner, package_.TypeString(f->type));
        break;
      }
      case gormschema::FaultKind::kNoForeignKey:
        if (lookups_known) explainNoForeignKey(s, fault);
        break;
      case gormschema::FaultKind::kPolymorphicField:
        if (lookups_known) {
          reports_.Report(f->pos, Check::kPolymorphicField, kPolymorphicField,
                          field, s.name, fault.related->name, fault.detail,
                          fault.setting);
        }
        break;
      case gormschema::FaultKind::kPolymorphicKeys:
        if (lookups_known) {
          reports_.Report(f->pos, Check::kPolymorphicKeys, kPolymorphicKeys,
                          field, s.name, s.name,
                          GoJoin(fault.relation->foreign_keys, ","));
        }
        break;
      case gormschema::FaultKind::kPolymorphicPrimary:
        // With a foreignKey that names nothing, GORM says this too; the
        // foreignKey is the fault then.
        if (lookups_known && fault.relation->foreign_keys.empty()) {
          reports_.Report(f->pos, Check::kPolymorphicNoPrimaryKey,
                          kPolymorphicNoKey, field, s.name, s.name);
        }
        break;
      case gormschema::FaultKind::kMany2ManyKey:
        if (lookups_known) {
          reports_.Report(f->pos, Check::kMany2ManyKey, kMany2ManyKey, field,
                          s.name, fault.setting, fault.detail,
                          fault.related->name);
        }
        break;
      default:
        // A related schema's own faults are reported on that model; a
        // default value is the columns' business; a serializer may be
        // registered by the program at run time.
        break;
    }
  }

  void explainNoForeignKey(const GormSchema& s,
                           const gormschema::GormFault& fault) {
    const GormField& f = *fault.field;
    const GormRelation& rel = *fault.relation;
    const GormSchema* fs = fault.related;
    const std::string_view field = f.BindName();
    // A named key that no model has.
    for (const auto& [setting, keys] :
         {std::pair<std::string_view, const std::vector<std::string>*>{
              "foreignKey", &rel.foreign_keys},
          {"references", &rel.primary_keys}}) {
      for (const std::string& key : *keys) {
        if (!hasField(&s, key) && !hasField(fs, key) &&
            !hasField(f.owner_schema, key)) {
          // A relation that a struct embedded in several models declares
          // is named there: it lacks the key in each of them alike.
          const Spelling at = spell(f);
          reports_.Report(at.pos, Check::kNoSuchKey, kNoSuchKey, at.name,
                          at.owner, setting, key,
                          at.in.empty() ? s.name : at.in, fs->name);
          return;
        }
      }
    }
    if (!rel.foreign_keys.empty() || !rel.primary_keys.empty()) {
      reports_.Report(f.pos, Check::kKeysDoNotMatch, kKeysDoNotMatch, field,
                      s.name, GoJoin(rel.foreign_keys, ","),
                      GoJoin(rel.primary_keys, ","));
      return;
    }
    if (!hasPrimaryKey(s)) {
      explainNoPrimaryKey(s, f, *fs);
      return;
    }
    const std::string has_key = s.name + std::string(primaryKeyName(s));
    if (f.info.kind == gormschema::GoKind::kSlice && fs == &s) {
      reports_.Report(f.pos, Check::kNoForeignKeySelf, kNoForeignKeySelf, field,
                      s.name, s.name, has_key, s.name, selfKeyHint(s));
      return;
    }
    if (f.info.kind == gormschema::GoKind::kSlice) {
      reports_.Report(f.pos, Check::kNoForeignKeyMany, kNoForeignKeyMany, field,
                      s.name, has_key, fs->name, has_key, fs->name);
      return;
    }
    reports_.Report(f.pos, Check::kNoForeignKeyOne, kNoForeignKeyOne, field,
                    s.name, has_key, fs->name,
                    std::string(f.name) + std::string(primaryKeyName(*fs)),
                    s.name);
  }

  // A model without a primary key has nothing for a has relation to refer
  // to, whatever keys the other model has: that is the reason to give.
  void explainNoPrimaryKey(const GormSchema& s, const GormField& f,
                           const GormSchema& fs) {
    const std::string_view field = f.BindName();
    if (f.info.kind == gormschema::GoKind::kSlice) {
      reports_.Report(f.pos, Check::kNoPrimaryKeyMany, kNoPrimaryKeyMany, field,
                      s.name, s.name, s.name);
      return;
    }
    if (!hasPrimaryKey(fs)) {
      reports_.Report(f.pos, Check::kNoPrimaryKeyEither, kNoPrimaryKeyEither,
                      field, s.name, s.name, fs.name);
      return;
    }
    const std::string belongs_key =
        std::string(f.name) + std::string(primaryKeyName(fs));
    reports_.Report(f.pos, Check::kNoPrimaryKeyOne, kNoPrimaryKeyOne, field,
                    s.name, s.name, belongs_key, s.name, s.name, belongs_key);
  }

  // The key a belongs-to relation of `s` to itself uses (ParentID beside
  // Parent), which its has-many relation to itself most likely means too.
  static std::string selfKeyHint(const GormSchema& s) {
    for (const GormRelation* r : s.relations) {
      if (r->kind != gormschema::RelationKind::kBelongsTo ||
          r->field_schema != &s || r->references.size() != 1 ||
          r->references.front().foreign_key == nullptr) {
        continue;
      }
      return " (foreignKey:" +
             std::string(r->references.front().foreign_key->name) + ")";
    }
    return "";
  }

  // `foreignKey:ID;references:CompanyRefer` on a Company field: GORM finds
  // ID in Company and CompanyRefer in this model, which is a has-one
  // relation keyed by Company's primary key. A has-one relation that
  // shares the primary key of both models is a pattern of its own.
  void checkReversedKeys(const GormSchema& s, const GormRelation& rel) {
    if (rel.foreign_keys.empty() || rel.primary_keys.empty() ||
        rel.field_schema == &s) {
      return;
    }
    for (const gormschema::GormReference& ref : rel.references) {
      if (ref.primary_key == nullptr || ref.foreign_key == nullptr ||
          !ref.foreign_key->primary_key || ref.primary_key->primary_key) {
        continue;
      }
      const GormField& fk = *ref.foreign_key;
      const GormField& pk = *ref.primary_key;
      const GormSchema& fs = *rel.field_schema;
      reports_.Report(
          rel.field->pos, Check::kReversedKeys, kReversedKeys,
          rel.field->BindName(), s.name, GoJoin(rel.foreign_keys, ","), fs.name,
          GoJoin(rel.primary_keys, ","), s.name, fs.name, fk.BindName(), s.name,
          pk.BindName(), s.name, pk.name, fk.name);
      return;
    }
  }

  // Join keys that GORM gives the same name make one column of the join
  // table stand for both sides.
  void checkJoinColumns(const GormSchema& s, const GormRelation& rel) {
    for (size_t i = 0; i < rel.references.size(); ++i) {
      for (size_t j = i + 1; j < rel.references.size(); ++j) {
        const GormField* column = rel.references[i].foreign_key;
        if (column == nullptr || column != rel.references[j].foreign_key ||
            rel.references[i].own_primary_key ==
                rel.references[j].own_primary_key) {
          continue;
        }
        reports_.Report(rel.field->pos, Check::kSharedJoinColumn,
                        kSharedJoinColumn, rel.field->BindName(), s.name,
                        column->db_name);
        return;
      }
    }
  }

  void checkRelation(const GormSchema& s, const GormRelation& rel) {
    if (rel.kind == gormschema::RelationKind::kHasOne && !rel.polymorphic) {
      checkReversedKeys(s, rel);
    }
    if (rel.kind == gormschema::RelationKind::kMany2Many) {
      checkJoinColumns(s, rel);
    }
    if (rel.kind == gormschema::RelationKind::kBelongsTo ||
        rel.kind == gormschema::RelationKind::kHasOne ||
        rel.kind == gormschema::RelationKind::kHasMany) {
      if (!rel.polymorphic) checkKeyTypes(rel);
    }
    const std::string* constraint = rel.field->settings().Find("CONSTRAINT");
    if (constraint == nullptr || *constraint == "-") return;
    if (rel.kind == gormschema::RelationKind::kBelongsTo &&
        constraintIgnored(s, rel)) {
      return;
    }
    const gormschema::TagSettings actions(*constraint, ',');
    for (const auto& [key, trigger] :
         {std::pair<std::string_view, std::string_view>{"ONDELETE", "OnDelete"},
          {"ONUPDATE", "OnUpdate"}}) {
      const std::string* action = actions.Find(key);
      if (action == nullptr ||
          GoToUpper(TrimSpace(*action)) != "SET NULL") {
        continue;
      }
      checkSetNull(s, rel, trigger);
    }
  }

  void checkKeyTypes(const GormRelation& rel) {
    for (const gormschema::GormReference& ref : rel.references) {
      if (ref.primary_key == nullptr || ref.foreign_key == nullptr) continue;
      const GormField& fk = *ref.foreign_key;
      const GormField& pk = *ref.primary_key;
      const std::string_view fk_type = basicTypeName(fk);
      const std::string_view pk_type = basicTypeName(pk);
      if (fk_type.empty() || pk_type.empty() || fk_type == pk_type) continue;
      if (fk.decl != nullptr && !mismatched_.emplace(fk.decl, pk_type).second) {
        continue;
      }
      Spelling fk_at = spell(fk);
      if (!reports_.OwnsPosition(fk_at.pos)) {
        // The key is another package's, whose own run never meets this
        // relation: the mistake is shown at the relation field.
        fk_at.pos = spell(*rel.field).pos;
        fk_at.owner = "model " + qualified(*fk.schema);
      }
      reports_.Report(fk_at.pos, Check::kKeyTypeMismatch, kKeyTypeMismatch,
                      fk_at.name, fk_at.owner, fk_type, spell(pk).path, pk_type,
                      pk_type, fk.name, pk_type);
    }
  }

  void checkSetNull(const GormSchema& s, const GormRelation& rel,
                    std::string_view trigger) {
    const GormField& f = *rel.field;
    if (rel.kind == gormschema::RelationKind::kMany2Many) {
      reports_.Report(f.pos, Check::kSetNullJoinTable, kSetNullJoinTable,
                      f.BindName(), s.name, trigger);
      return;
    }
    const Spelling at = spell(f);
    for (const gormschema::GormReference& ref : rel.references) {
      if (ref.primary_key == nullptr || ref.foreign_key == nullptr) continue;
      const GormField& fk = *ref.foreign_key;
      if (gormschema::HoldsNull(fk) != gormschema::Tri::kNo) continue;
      reports_.Report(at.pos, Check::kSetNullNotNullable, kSetNullNotNullable,
                      at.name, at.owner, trigger, spell(fk).path,
                      package_.TypeString(fk.type));
    }
  }

  // GORM makes no constraint from a belongs-to field whose keys another
  // relation of the other model describes; reports a constraint written
  // there. True when it did.
  bool constraintIgnored(const GormSchema& s, const GormRelation& rel) {
    const RelationsByKeys& candidates = relationsByKeys(*rel.field_schema);
    const auto found = candidates.find(firstKeys(rel));
    if (found == candidates.end()) return false;
    for (const GormRelation* other : found->second) {
      if (other == &rel || other->field_schema != &s ||
          other->references.size() != rel.references.size()) {
        continue;
      }
      bool same = true;
      for (size_t i = 0; i < rel.references.size() && same; ++i) {
        const gormschema::GormReference& a = rel.references[i];
        const gormschema::GormReference& b = other->references[i];
        same = a.primary_key == b.primary_key &&
               a.foreign_key == b.foreign_key &&
               a.primary_value == b.primary_value;
      }
      if (!same) continue;
      const std::string_view other_field = other->field->BindName();
      reports_.Report(rel.field->pos, Check::kConstraintIgnored,
                      kConstraintIgnored, rel.field->BindName(), s.name,
                      rel.field_schema->name, other_field,
                      rel.field_schema->name, other_field);
      return true;
    }
    return false;
  }

  // A relation's first key pair: relations that describe the same keys
  // share it.
  using KeyPair = std::pair<const GormField*, const GormField*>;
  struct KeyPairHash {
    size_t operator()(const KeyPair& k) const {
      const std::hash<const GormField*> h;
      return h(k.first) * 31 + h(k.second);
    }
  };
  using RelationsByKeys =
      std::unordered_map<KeyPair, std::vector<const GormRelation*>,
                         KeyPairHash>;

  static KeyPair firstKeys(const GormRelation& rel) {
    if (rel.references.empty()) return {nullptr, nullptr};
    const gormschema::GormReference& ref = rel.references.front();
    return {ref.primary_key, ref.foreign_key};
  }

  // The relations of `s` by their first key pair, in order, made on first
  // use: a walk over all of them for each relation that leads to `s` would
  // make a model with many relations quadratic.
  const RelationsByKeys& relationsByKeys(const GormSchema& s) {
    auto [it, added] = relations_by_keys_.try_emplace(&s);
    if (added) {
      for (const GormRelation* r : s.relations) {
        it->second[firstKeys(*r)].push_back(r);
      }
    }
    return it->second;
  }

  // Where a finding about a field goes, and how it names the field. A
  // field that an embedded struct declares reaches every model that embeds
  // it, under a path of its own in each: it is named by its declaration
  // instead, so that one mistake gives one finding, which the pass keeps
  // once.
  struct Spelling {
    gofront::Pos pos;
    std::string name;   // the field
    std::string owner;  // "model User", "embedded struct Base"
    std::string path;   // "User.CompanyID", "Base.CompanyID"
    std::string in;     // the struct that declares it; "" for a model's own
  };

  // A model of another package, as its package calls it: billing.Refund.
  static std::string qualified(const GormSchema& s) {
    const ast::File* file = s.source.file;
    if (file == nullptr || file->name == nullptr) return s.name;
    return std::string(file->name->name()) + "." + s.name;
  }

  Spelling spell(const GormField& f) {
    if (f.owner_schema != nullptr && f.decl != nullptr) {
      const auto found = declaringStructs().find(f.decl);
      if (found != declaringStructs().end()) {
        const auto [spec, is_model] = found->second;
        const std::string in(spec->name->name());
        gofront::Pos pos = f.decl->Pos();
        for (const ast::Ident* id : f.decl->names) {
          if (id->name() == f.name) pos = id->Pos();
        }
        return {pos, std::string(f.name),
                (is_model ? "model " : "embedded struct ") + in,
                in + "." + std::string(f.name), in};
      }
    }
    const std::string name(f.BindName());
    return {f.pos, name, "model " + f.schema->name,
            f.schema->name + "." + name, ""};
  }

  // The struct type declaration that declares each field of the package's
  // struct types, and whether it is a model; made on first use.
  using Declaring = std::pair<const ast::TypeSpec*, bool>;
  const std::unordered_map<const ast::Field*, Declaring>& declaringStructs() {
    if (!declaring_structs_.has_value()) {
      auto& out = declaring_structs_.emplace();
      for (const ast::File* file : reports_.files()) {
        gormschema::ForEachStructTypeSpec(
            *file, [&](const ast::TypeSpec& spec, const ast::StructType& st) {
              if (spec.name == nullptr || st.fields == nullptr) return;
              for (const ast::Field* decl : st.fields->list) {
                out.emplace(decl, Declaring{&spec, is_model_(spec)});
              }
            });
      }
    }
    return *declaring_structs_;
  }

  analysis::Pass& reports_;  // drops a finding made before itself
  const gormschema::GormPackage& package_;
  std::unordered_map<const GormSchema*, RelationsByKeys> relations_by_keys_;
  const gormschema::ModelFilter& is_model_;
  std::optional<std::unordered_map<const ast::Field*, Declaring>>
      declaring_structs_;
  // The foreign keys found to differ from a key they refer to, by
  // declaration and the type they should have: one finding each, however
  // many relations use the key.
  std::set<std::pair<const ast::Field*, std::string_view>> mismatched_;
};

}  // namespace

void CheckGormRelations(analysis::Pass& pass) {
  gormschema::GormView& view = *gormschema::GormViewOf(pass);
  Checker checker(pass, view.package, view.is_model);
  view.ForEachSchema(pass, [&](const GormSchema& s, const ast::StructType&,
                               const ast::File&) { checker.Check(s); });
}

}  // namespace mw::relationsCheck
