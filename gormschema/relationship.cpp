// GORM's resolution of relation fields (gorm.io/gorm v1.31,
// schema/relationship.go): polymorphic, many2many, then the guesses of
// has one / has many / belongs to, each level tried in GORM's order.

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "gofront/exprString.h"
#include "gormschema/naming.h"
#include "gormschema/readTag.h"
#include "gormschema/releases.h"
#include "gormschema/schema.h"
#include "gormschema/utils.h"
#include "support/goStrings.h"
#include "support/utf8.h"

namespace mw::gormschema {
namespace {

namespace ast = gofront::ast;

// Get gives an empty string for an absent setting and for an empty one, while Has tells them
// apart. So `polymorphic:` without a value counts under the newer rule but not under the older,
// and a type setting without an id setting counts under neither.
bool hasPolymorphic(const TagSettings& set, bool type_and_id) {
  if (!type_and_id) return !set.Get("POLYMORPHIC").empty();
  return set.Has("POLYMORPHIC") ||
         (set.Has("POLYMORPHICTYPE") && set.Has("POLYMORPHICID"));
}

// The struct tag GORM gives a join table's key column: the key's own tag
// with primaryKey added and its column, autoincrement, index and unique
// settings removed.
std::string joinColumnTag(std::string_view tag) {
  std::string t;
  const std::string gorm = LookupStructTag(tag, "gorm").value_or("");
  // The search is case-sensitive and over the whole gorm value, so a key written `primary_key`
  // takes the other branch and gets `primaryKey` in front as well. There the tag is rebuilt from
  // the gorm value alone: `json:"id" gorm:"size:36"` becomes `gorm:"primaryKey;size:36"`, without
  // its json key.
  if (gorm.find("primaryKey") != std::string::npos) {
    t = std::string(tag);
  } else {
    t = "gorm:\"primaryKey;" + gorm + "\"";
  }
  constexpr std::array<std::string_view, 5> kDropped = {
      "column", "autoincrement", "index", "unique", "uniqueindex"};
  return RemoveSettingFromTag(t, kDropped);
}

}  // namespace

// fmt's %+v of the pointer GORM failed to parse as a schema, or the named
// type it reached ("unsupported data type: &[]").
std::string GormSchemaParser::unsupportedText(const GormField* field) const {
  const TypeInfo elem = package_.Element(field->type);
  std::string out = "unsupported data type: ";
  if (elem.named) {
    const std::string_view path = elem.package_path.empty()
                                      ? std::string_view(package_path_)
                                      : elem.package_path;
    return out + std::string(path) + "." + std::string(elem.name);
  }
  // The switch is on the kind of the field itself, not of its element: `[]string` has a string
  // element but prints as a slice.
  switch (field->info.kind) {
    case GoKind::kSlice:
      return out + "&[]";
    case GoKind::kMap:
      return out + "&map[]";
    case GoKind::kArray: {
      const auto* arr = ast::As<ast::ArrayType>(field->type.expr);
      const auto* lit =
          arr != nullptr ? ast::As<ast::BasicLit>(arr->len) : nullptr;
      // Zeros are printed one per element, so `[3]int` gives `&[0 0 0]`. A length that is not a
      // literal, such as a constant's name, leaves n at 0 and gives `&[]`.
      int n = 0;
      if (lit != nullptr) n = std::atoi(std::string(lit->value()).c_str());
      out += "&[";
      for (int i = 0; i < n; ++i) out += i == 0 ? "0" : " 0";
      return out + "]";
    }
    default:
      // fmt prints other pointers as their address.
      return out + "0x0";
  }
}

// Starts a relation and finds the struct it leads to. Null means that there is nothing to finish,
// either with a fault recorded or silently when the type cannot be judged; *related is written
// just on success. The relation is not yet in any list of `s`: finishRelation adds it once the
// related schema is there.
GormRelation* GormSchemaParser::beginRelation(GormSchema* s, GormField* field,
                                              StructSource* related) {
  GormRelation* rel = relations_.New();
  rel->field = field;
  rel->schema = s;
  rel->foreign_keys = ToColumns(field->settings().Get("FOREIGNKEY"));
  rel->primary_keys = ToColumns(field->settings().Get("REFERENCES"));

  const TypeInfo elem = package_.Element(field->type);
  if (elem.kind != GoKind::kStruct) {
    // A type we cannot see settles nothing.
    if (elem.kind == GoKind::kUnknown) return nullptr;
    fail(s, FaultKind::kUnsupportedType, field, "",
         atLeast(release::kWrappedRelatedErrors)
             ? "failed to parse field: " + std::string(field->name) +
                   ", error: " + unsupportedText(field)
             : unsupportedText(field));
    return nullptr;
  }
  // Another package's struct, whose fields we cannot see.
  if (elem.source.key == nullptr) return nullptr;
  *related = elem.source;
  return rel;
}

void GormSchemaParser::finishRelation(GormSchema* s, GormRelation* rel,
                                      GormSchema* fs) {
  GormField* field = rel->field;
  // In exact mode a related schema with an error ends the relation here, before field_schema is
  // set. In other modes the relation is still built against whatever was parsed of `fs`.
  if (mode_ == Mode::kExact && fs->error.has_value()) {
    fail(s, FaultKind::kRelatedSchema, field, fs->name,
         atLeast(release::kWrappedRelatedErrors)
             ? "failed to parse field: " + std::string(field->name) +
                   ", error: " + *fs->error
             : *fs->error);
    return;
  }
  rel->field_schema = fs;

  // Faults recorded earlier on this model must not count against this relation, so failure is
  // judged from this count on.
  const size_t before = s->faults.size();
  const TagSettings& set = field->settings();
  // The order of these tests decides when settings conflict: polymorphic wins over many2many,
  // which wins over belongsTo. Without any of them the field's kind picks where guessing starts,
  // and a slice starts at kHas, so it is never tried as a belongs to.
  if (hasPolymorphic(set, atLeast(release::kPolymorphicTypeAndId))) {
    buildPolymorphic(s, rel, field, before);
  } else if (std::string_view m2m = set.Get("MANY2MANY"); !m2m.empty()) {
    buildMany2Many(s, rel, field, m2m);
  } else if (!set.Get("BELONGSTO").empty()) {
    guessRelation(s, rel, field, Guess::kBelongs);
  } else if (field->info.kind == GoKind::kStruct) {
    guessRelation(s, rel, field, Guess::kGuess);
  } else if (field->info.kind == GoKind::kSlice) {
    guessRelation(s, rel, field, Guess::kHas);
  } else {
    fail(s, FaultKind::kArrayRelation, field, "",
         "unsupported data type " + fs->Display() + " for " + s->Display() +
             " on field " + std::string(field->name),
         fs)
        .relation = rel;
  }

  // The builders know just that the key lies on the related side; one or many follows from the
  // field's kind. A polymorphic array field matches neither and stays kHas, so it enters
  // `relations` but none of the four specific lists.
  if (rel->kind == RelationKind::kHas) {
    if (field->info.kind == GoKind::kStruct) rel->kind = RelationKind::kHasOne;
    if (field->info.kind == GoKind::kSlice) rel->kind = RelationKind::kHasMany;
  }
  // A relation with a fault enters no list of the schema; its faults may still point to it.
  if (failedSince(s, before)) return;
  s->relations.push_back(rel);
  switch (rel->kind) {
    case RelationKind::kHasOne:
      s->has_one.push_back(rel);
      break;
    case RelationKind::kHasMany:
      s->has_many.push_back(rel);
      break;
    case RelationKind::kBelongsTo:
      s->belongs_to.push_back(rel);
      break;
    case RelationKind::kMany2Many:
      s->many2many.push_back(rel);
      break;
    case RelationKind::kHas:
      break;
  }
}

void GormSchemaParser::buildPolymorphic(GormSchema* s, GormRelation* rel,
                                        GormField* field,
                                        size_t faults_before) {
  const TagSettings& set = field->settings();
  GormSchema* fs = rel->field_schema;
  const std::string polymorphic(set.Get("POLYMORPHIC"));
  rel->polymorphic = true;
  rel->polymorphic_value = s->table;
  // `polymorphic:Owner` asks for OwnerType and OwnerID in the related struct. The settings below
  // replace either name separately, so one can be given and the other left at its default.
  std::string type_name = polymorphic + "Type";
  std::string id_name = polymorphic + "ID";
  if (atLeast(release::kPolymorphicTypeAndId)) {
    if (const std::string* v = set.Find("POLYMORPHICTYPE")) {
      type_name = std::string(TrimSpace(*v));
    }
    if (const std::string* v = set.Find("POLYMORPHICID")) {
      id_name = std::string(TrimSpace(*v));
    }
  }
  rel->polymorphic_type = fs->FieldByName(type_name);
  rel->polymorphic_id = fs->FieldByName(id_name);
  if (const std::string* v = set.Find("POLYMORPHICVALUE")) {
    rel->polymorphic_value = std::string(TrimSpace(*v));
  }
  // GORM's message names the default field name even when another was
  // asked for.
  const std::string prefix = "invalid polymorphic type " + fs->Display() +
                             " for " + s->Display() + " on field " +
                             std::string(field->name);
  // The two fields are checked independently, so a struct without either gets two faults. Each
  // fault carries the name really looked up, while its message keeps the default one.
  if (rel->polymorphic_type == nullptr) {
    GormFault& f = fail(s, FaultKind::kPolymorphicField, field, type_name,
                        prefix + ", missing field " + polymorphic + "Type", fs);
    f.relation = rel;
    f.setting = "polymorphicType";
  }
  if (rel->polymorphic_id == nullptr) {
    GormFault& f = fail(s, FaultKind::kPolymorphicField, field, id_name,
                        prefix + ", missing field " + polymorphic + "ID", fs);
    f.relation = rel;
    f.setting = "polymorphicId";
  }
  if (!failedSince(s, faults_before)) {
    // The first reference has no primary field: it ties the type column to a fixed value, by
    // default the owner's table name. The second, further down, ties the id column to the owner's
    // key.
    rel->references.push_back(GormReference{nullptr,
                                            rel->polymorphic_value.value_or(""),
                                            rel->polymorphic_type, false});
    const GormField* pk = s->prioritized_primary_field;
    // In a polymorphic relation foreignKey names a field of the owner, not of the related struct,
    // and replaces the prioritized primary key. Exactly one name is accepted. An unknown name
    // records this fault and then, with pk null, the missing primaryKey one too.
    if (!rel->foreign_keys.empty()) {
      pk = s->LookUpField(rel->foreign_keys.front());
      if (pk == nullptr || rel->foreign_keys.size() > 1) {
        fail(s, FaultKind::kPolymorphicKeys, field, rel->foreign_keys.front(),
             "invalid polymorphic foreign keys [" +
                 GoJoin(rel->foreign_keys, " ") + "] for " + s->Display() +
                 " on field " + std::string(field->name),
             fs)
            .relation = rel;
      }
    }
    if (pk == nullptr) {
      fail(s, FaultKind::kPolymorphicPrimary, field, "",
           prefix + ", missing primaryKey field", fs)
          .relation = rel;
      if (!atLeast(release::kPolymorphicKeyError)) {
        // Older releases read the missing key's data type.
        panicAt(s, field,
                "runtime error: invalid memory address or nil pointer "
                "dereference");
      }
      return;
    }
    rel->references.push_back(GormReference{pk, "", rel->polymorphic_id, true});
  }
  rel->kind = RelationKind::kHas;
}

void GormSchemaParser::buildMany2Many(GormSchema* s, GormRelation* rel,
                                      GormField* field,
                                      std::string_view many2many) {
  rel->kind = RelationKind::kMany2Many;
  GormSchema* fs = rel->field_schema;
  const std::vector<std::string> join_foreign_keys =
      ToColumns(field->settings().Get("JOINFOREIGNKEY"));
  const std::vector<std::string> join_references =
      ToColumns(field->settings().Get("JOINREFERENCES"));

  // The keys named in `setting` (`keys`), looked up in `in`; false (and a
  // fault) when one is missing.
  auto lookUp = [&](const std::vector<std::string>& keys, GormSchema* in,
                    std::string_view setting, std::vector<GormField*>* out) {
    // Without a setting the list keeps what it was given, the model's primary fields. With one, it
    // is replaced completely.
    if (keys.empty()) return true;
    out->clear();
    for (const std::string& key : keys) {
      GormField* f = in->LookUpField(key);
      if (f == nullptr) {
        GormFault& fault = fail(s, FaultKind::kMany2ManyKey, field, key,
                                "invalid foreign key: " + key, in);
        fault.relation = rel;
        fault.setting = setting;
        return false;
      }
      out->push_back(f);
    }
    return true;
  };
  std::vector<GormField*> own_fields = s->primary_fields;
  std::vector<GormField*> ref_fields = fs->primary_fields;
  // foreignKey is looked up in the owner and references in the related model. A missing owner key
  // ends the test, so a bad references setting is then not reported as well.
  if (!lookUp(rel->foreign_keys, s, "foreignKey", &own_fields) ||
      !lookUp(rel->primary_keys, fs, "references", &ref_fields)) {
    return;
  }

  // The join table's columns, named after the models and their keys.
  std::vector<FieldInput> inputs;
  // own_map and ref_map lead from a join column's name back to the key it copies, for building the
  // references at the end. fields_map holds the names already taken, so that no column is added
  // twice.
  std::unordered_map<std::string, GormField*> fields_map, own_map, ref_map;
  for (size_t i = 0; i < own_fields.size(); ++i) {
    // Names from joinForeignKey apply by position, and keys beyond the end of that list get the
    // default: model User with key ID gives UserID. The maps are filled before `name` is moved
    // into keep().
    std::string name =
        i < join_foreign_keys.size()
            ? TitleWords(join_foreign_keys[i])
            : TitleWords(s->name) + std::string(own_fields[i]->name);
    own_map[name] = own_fields[i];
    fields_map[name] = own_fields[i];
    inputs.push_back(
        FieldInput{keep(std::move(name)), own_fields[i]->type,
                   &ReadDecodedTag(joinColumnTag(own_fields[i]->tag()),
                                   tagEscapes()),
                   false,
                   nullptr, field->pos});
  }
  for (size_t i = 0; i < ref_fields.size(); ++i) {
    std::string name = TitleWords(fs->name) + std::string(ref_fields[i]->name);
    // This happens mostly when a model relates to itself. For User with `Friends []User` the name
    // UserID is taken, so the other column becomes FriendID, from the singular of the field's
    // name. A field named like the related model would give the same name again, hence the suffix,
    // as in UserIDReference.
    if (own_map.contains(name)) {
      if (field->name != fs->name) {
        name = InflectSingular(field->name) + std::string(ref_fields[i]->name);
      } else {
        name += "Reference";
      }
    }
    // An explicit name is applied after the clash handling and overrides it. If it equals an own
    // column, no second column is added, but ref_map still records it, and that one join field
    // then yields a reference for each side.
    if (i < join_references.size()) name = TitleWords(join_references[i]);
    ref_map[name] = ref_fields[i];
    if (!fields_map.contains(name)) {
      fields_map[name] = ref_fields[i];
      inputs.push_back(
          FieldInput{keep(std::move(name)), ref_fields[i]->type,
                     &ReadDecodedTag(joinColumnTag(ref_fields[i]->tag()),
                                     tagEscapes()),
                     false, nullptr, field->pos});
    }
  }
  // One more field, named after the model and the relation, such as UserLanguages, and tagged `-`.
  // It has no type and is in neither own_map nor ref_map, so it never becomes a reference.
  inputs.push_back(FieldInput{
      keep(TitleWords(s->name) + std::string(field->name)), TypeRef{},
      &ReadDecodedTag("gorm:\"-\"", tagEscapes()), false, nullptr,
      field->pos});

  GormSchema* join = schemas_.New();
  join->name = std::string(many2many);
  join->package_path = package_path_;
  join->column_name_look_up = atLeast(release::kColumnNameLookUp);
  join->table = GormJoinTableName(many2many);
  // Nested in the model, as its embedded structs are.
  parseFields(join, inputs, 1);
  // A failed join table does not end the work: the references are still built from the fields it
  // has. The fault keeps the relation out of the schema's lists in finishRelation.
  if (join->error.has_value()) {
    fail(s, FaultKind::kJoinTable, field, "", *join->error);
  }
  rel->join_table = join;
  // Whatever parsing chose as primary is discarded: every join field that can be created, read or
  // updated becomes part of the key. The references follow the order of the join table's fields,
  // with true marking the owner's side and false the related one.
  join->primary_fields.clear();
  for (GormField* f : join->fields) {
    if (!(f->creatable || f->readable || f->updatable)) continue;
    join->primary_fields.push_back(f);
    if (auto it = own_map.find(std::string(f->name)); it != own_map.end()) {
      rel->references.push_back(GormReference{it->second, "", f, true});
    }
    if (auto it = ref_map.find(std::string(f->name)); it != ref_map.end()) {
      rel->references.push_back(GormReference{it->second, "", f, false});
    }
  }
}

// Tries one level of guessing and, when it fails, calls itself with the next: kGuess, kBelongs,
// kEmbeddedBelongs, kHas, kEmbeddedHas, then a fault. `level` is the place in that chain and `gl`
// how this attempt behaves; they differ just for kGuess. `rel` is written to only after the last
// check, so a failed attempt leaves no half-built references behind.
void GormSchemaParser::guessRelation(GormSchema* s, GormRelation* rel,
                                     GormField* field, Guess level) {
  GormSchema* fs = rel->field_schema;
  Guess gl = level;
  if (gl == Guess::kGuess) {
    // A struct field whose own schema is the related one starts as a belongs to, as with `Parent
    // *Node` in Node; other struct fields start as a has.
    gl = field->schema == fs ? Guess::kBelongs : Guess::kHas;
  }
  // Each failed guess tries the next level; after the last, GORM gives up.
  auto reguess = [&] {
    switch (level) {
      case Guess::kGuess:
        return guessRelation(s, rel, field, Guess::kBelongs);
      case Guess::kBelongs:
        return guessRelation(s, rel, field, Guess::kEmbeddedBelongs);
      case Guess::kEmbeddedBelongs:
        return guessRelation(s, rel, field, Guess::kHas);
      case Guess::kHas:
        return guessRelation(s, rel, field, Guess::kEmbeddedHas);
      case Guess::kEmbeddedHas:
        break;
    }
    fail(s, FaultKind::kNoForeignKey, field, "",
         "invalid field found for struct " + s->Display() + "'s field " +
             std::string(field->name) +
             ": define a valid foreign key for relations or implement the "
             "Valuer/Scanner interface",
         fs)
        .relation = rel;
  };

  // `primary` is the side whose key is referred to and `foreign` the side that stores it. The
  // defaults fit kHas. The embedded levels put the field's owner_schema in place of the model and
  // are skipped when it has none.
  GormSchema* primary = s;
  GormSchema* foreign = fs;
  switch (gl) {
    case Guess::kBelongs:
      primary = fs;
      foreign = s;
      break;
    case Guess::kEmbeddedBelongs:
      if (field->owner_schema == nullptr) return reguess();
      primary = fs;
      foreign = field->owner_schema;
      break;
    case Guess::kEmbeddedHas:
      if (field->owner_schema == nullptr) return reguess();
      primary = field->owner_schema;
      foreign = fs;
      break;
    default:
      break;
  }

  std::vector<GormField*> primary_fields, foreign_fields;
  // Given foreign keys must all exist on the foreign side, or the whole level fails. Their primary
  // partners are settled further down, from references or from the primary keys.
  if (!rel->foreign_keys.empty()) {
    for (const std::string& key : rel->foreign_keys) {
      GormField* f = foreign->LookUpField(key);
      if (f == nullptr) return reguess();
      foreign_fields.push_back(f);
    }
  } else {
    const std::string& primary_name =
        primary->name.empty() ? fs->name : primary->name;
    if (!rel->primary_keys.empty()) {
      for (const std::string& key : rel->primary_keys) {
        // A name not found is passed over here; the check of references below looks each one up
        // again and gives up the level then.
        if (GormField* f = primary->LookUpField(key)) {
          primary_fields.push_back(f);
        }
      }
    } else {
      primary_fields = primary->primary_fields;
    }
    // The list grows as keys are found; GORM walks only its first part.
    const size_t count = primary_fields.size();
    // With one key ID the list goes from [ID] to [ID, ID] when a match is found. The bound fixed
    // above keeps the added entry from being searched for again, and the final loop, which runs
    // over foreign_fields, does not reach it.
    for (size_t i = 0; i < count; ++i) {
      GormField* pf = primary_fields[i];
      // A belongs to is named after the field and other levels after the primary model: field
      // `Employer Company` with key ID looks for EmployerID in the model, while User having one
      // Card looks for UserID in Card.
      const std::string look_up =
          std::string(gl == Guess::kBelongs ? field->name
                                            : std::string_view(primary_name)) +
          std::string(pf->name);
      // GORM's names for the key, in its order: the first, and for a single
      // key three more on the same base. Each is made only when asked for:
      // the first is found most of the time.
      const size_t names = count == 1 ? 4 : 1;
      std::string other;
      // For base Company and key Code the names are CompanyCode, CompanyID, CompanyId and the
      // column form of CompanyID. Other than for k = 0, the result is the shared buffer `other`,
      // overwritten by the next such call, so it must be used before asking again.
      auto name = [&](size_t k) -> const std::string& {
        if (k == 0) return look_up;
        other.assign(look_up, 0, look_up.size() - pf->name.size());
        other += k == 2 ? "Id" : "ID";
        if (k == 3) other = GormColumnName(other);
        return other;
      };
      GormField* found = nullptr;
      // Only a field of an embedded struct has enclosing paths to look in,
      // and only from v1.25.0 on.
      if (atLeast(release::kEmbeddedKeysFirst) &&
          field->bind_name.find('.') != std::string_view::npos) {
        // All the names are tried along the enclosing path before any is tried in the whole model,
        // so a later name beside the relation wins over the first name elsewhere.
        for (size_t k = 0; k < names && found == nullptr; ++k) {
          found = foreign->LookUpFieldByBindName(field->bind_name, name(k));
        }
      }
      for (size_t k = 0; k < names && found == nullptr; ++k) {
        found = foreign->LookUpField(name(k));
      }
      if (found != nullptr) {
        foreign_fields.push_back(found);
        primary_fields.push_back(pf);
      }
    }
  }

  if (foreign_fields.empty()) return reguess();
  // Given references must agree by position with the primary fields found so far. After an
  // explicit foreignKey that list is still empty, so this loop fills it.
  if (!rel->primary_keys.empty()) {
    for (size_t i = 0; i < rel->primary_keys.size(); ++i) {
      GormField* f = primary->LookUpField(rel->primary_keys[i]);
      if (f == nullptr) return reguess();
      if (primary_fields.size() < i + 1) {
        primary_fields.push_back(f);
      } else if (f != primary_fields[i]) {
        return reguess();
      }
    }
  } else if (primary_fields.empty()) {
    // This is foreignKey without references. A single key pairs with the prioritized primary
    // field; otherwise the keys pair in order with all primary fields, which needs equal counts.
    // Two foreign keys against one primary key fail the level.
    if (foreign_fields.size() == 1 &&
        primary->prioritized_primary_field != nullptr) {
      primary_fields.push_back(primary->prioritized_primary_field);
    } else if (primary->primary_fields.size() == foreign_fields.size()) {
      primary_fields = primary->primary_fields;
    } else {
      return reguess();
    }
  }

  for (size_t i = 0; i < foreign_fields.size(); ++i) {
    rel->references.push_back(GormReference{
        primary_fields[i], "", foreign_fields[i],
        (s == primary && gl == Guess::kHas) ||
            (field->owner_schema == primary && gl == Guess::kEmbeddedHas)});
  }
  // kHas is provisional here, and finishRelation narrows it to has one or has many.
  rel->kind = gl == Guess::kHas || gl == Guess::kEmbeddedHas
                  ? RelationKind::kHas
                  : RelationKind::kBelongsTo;
}

}  // namespace mw::gormschema
