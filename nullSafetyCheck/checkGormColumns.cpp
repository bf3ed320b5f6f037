#include "nullSafetyCheck/checkGormColumns.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "checks/check.h"
#include "gofront/ast.h"
#include "gormschema/defaultValue.h"
#include "gormschema/index.h"
#include "gormschema/knownSettings.h"
#include "gormschema/packageTypes.h"
#include "gormschema/readTag.h"
#include "gormschema/releases.h"
#include "gormschema/schema.h"
#include "nullSafetyCheck/tagFix.h"
#include "gormschema/utils.h"
#include "gormschema/view.h"
#include "gormschema/viewAnalyzer.h"
#include "support/goCase.h"
#include "support/goStrings.h"
#include "support/utf8.h"

namespace mw::nullSafetyCheck {
namespace {

namespace ast = gofront::ast;
using checks::Check;
using gormschema::GormField;
using gormschema::GormSchema;
using gormschema::TagSettingItem;

constexpr std::string_view kUnknownSetting =
    "field %s of model %s: GORM does not read the setting %q and ignores it; "
    "remove it, or list it under settings in modelwarden.toml if a plugin "
    "reads it";
constexpr std::string_view kCommaJoined =
    "field %s of model %s: GORM splits settings at ';', so it reads %q as one "
    "unknown setting and applies none of it; write %q";
constexpr std::string_view kRenamedSetting =
    "field %s of model %s: %q is a GORM v1 setting that v2 ignores; write %s";
constexpr std::string_view kRemovedSetting =
    "field %s of model %s: %q is a GORM v1 setting that v2 ignores and has "
    "no setting for; remove it";
constexpr std::string_view kMisspelledSetting =
    "field %s of model %s: GORM does not read the setting %q and ignores it; "
    "did you mean %s?";
constexpr std::string_view kActionOutsideConstraint =
    "field %s of model %s: GORM reads %q only inside a constraint and "
    "ignores it here; write constraint:%s";
constexpr std::string_view kNotANumber =
    "field %s of model %s: GORM cannot read %q as the number %s takes and "
    "ignores it%s";
constexpr std::string_view kBadIgnore =
    "field %s of model %s: GORM reads only -, -:all and -:migration, so it "
    "ignores -:%s and maps the field; write one of them";
constexpr std::string_view kBadWrite =
    "field %s of model %s: <-:%s names neither create nor update, so GORM "
    "makes the field read-only; write <-:create, <-:update or <-:false";
constexpr std::string_view kBadAction =
    "field %s of model %s: %q is no foreign key action (CASCADE, SET NULL, "
    "SET DEFAULT, RESTRICT, NO ACTION), so migrating the constraint fails";
constexpr std::string_view kUnknownConstraintPart =
    "field %s of model %s: GORM reads only OnDelete and OnUpdate in a "
    "constraint and ignores %q";
constexpr std::string_view kUnknownIndexOption =
    "field %s of model %s: GORM reads no index option %q and ignores it";
constexpr std::string_view kSettingTooNew =
    "field %s of model %s: gorm.io/gorm %s does not read the setting %q "
    "(GORM reads it from %s on) and ignores it; upgrade gorm.io/gorm or "
    "leave the setting out";
constexpr std::string_view kTagPanic =
    "field %s of model %s: gorm.io/gorm %s panics reading this tag, as a "
    "setting's value ends in a backslash (releases before v1.31.1 do); "
    "remove the backslash";
constexpr std::string_view kBadDefault =
    "field %s of model %s: GORM cannot read the default %q as %s and fails "
    "to parse the model";
constexpr std::string_view kNotNullNullable =
    "field %s of model %s is %s, which can be nil, but is tagged not null: "
    "GORM makes the column NOT NULL and saving a nil value fails; drop not "
    "null or the pointer";
constexpr std::string_view kNotNullDefaultNull =
    "field %s of model %s is tagged both not null and default:null: GORM "
    "leaves a zero value out of the INSERT so that the database default "
    "applies, and the NOT NULL column rejects that NULL; drop one of them";
constexpr std::string_view kColumnSettingOnRelation =
    "field %s of model %s is a relation, which has no column, so GORM "
    "ignores %s on it; move it to the foreign key field or drop it";
constexpr std::string_view kIndexOnRelation =
    "field %s of model %s is a relation, which has no column, so GORM "
    "builds the index of its %s setting on an empty column name and "
    "migrating it fails; move it to the foreign key field";
constexpr std::string_view kCommaInValue =
    "field %s of model %s: GORM splits settings at ';' only, so it takes "
    "%q as %s and applies none of the settings after the comma; write %q";
constexpr std::string_view kRelationSettingOnColumn =
    "field %s of model %s is a column, and GORM reads %s only on relation "
    "fields, so it ignores it here; move it to the field that holds the "
    "relation";
constexpr std::string_view kSqlTag =
    "field %s of model %s: GORM v2 ignores the sql tag; move %q into the "
    "gorm tag";
constexpr std::string_view kSecondGormKey =
    "field %s of model %s has a second gorm key, which GORM never reads; join "
    "its settings into the first with ';'";
constexpr std::string_view kTagUnreadable =
    "field %s of model %s: the struct tag is malformed before its gorm key, "
    "so GORM reads no settings from it; write key:\"value\" pairs separated "
    "by blanks";
constexpr std::string_view kUnexportedField =
    "field %s of model %s is unexported, so GORM ignores it and its gorm "
    "tag; export it or drop the tag";
constexpr std::string_view kUnexportedEmbedded =
    "model %s embeds the unexported struct %s, so GORM ignores it and all its "
    "fields; export the type, or name the field and tag it gorm:\"embedded\"";

// The settings GORM reads only on a relation field.
constexpr std::array<std::string_view, 11> kRelationSettings = {
    "FOREIGNKEY",       "REFERENCES",  "MANY2MANY",       "JOINFOREIGNKEY",
    "JOINREFERENCES",   "POLYMORPHIC", "POLYMORPHICTYPE", "POLYMORPHICID",
    "POLYMORPHICVALUE", "CONSTRAINT",  "BELONGSTO",
};

// The settings GORM reads only for a column: on a field that becomes a
// relation it never looks at them (the migrator and the create and update
// callbacks read them from the schema's columns, which a relation is not).
constexpr std::array<std::string_view, 18> kColumnSettings = {
    "COLUMN",         "PRIMARYKEY",     "PRIMARY_KEY", "AUTOINCREMENT",
    "AUTOINCREMENTINCREMENT",           "NOT NULL",    "NOTNULL",
    "UNIQUE",         "CHECK",          "COMMENT",     "DEFAULT",
    "SIZE",           "PRECISION",      "SCALE",       "AUTOCREATETIME",
    "AUTOUPDATETIME", "EMBEDDEDPREFIX", "ZEROVALUE",
};

// The offsets of the commas of a setting's value that lie outside
// parentheses and quotes: `decimal(10,2)` and `enum('a,b')` have none.
std::vector<size_t> topLevelCommas(std::string_view value) {
  std::vector<size_t> out;
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      depth = std::max(0, depth - 1);
    } else if (c == ',' && depth == 0) {
      out.push_back(i);
    }
  }
  return out;
}

// What strconv.Atoi reads at once: an optional sign and up to 18 decimal
// digits (longer numbers go through its overflow checks, which we do not
// follow and count as unreadable).
bool isDecimal(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  return s.size() <= 18 && IsDecimalDigits(s);
}

// Why a number setting failed, for the end of the message.
std::string_view numberHint(std::string_view value) {
  if (value.find(',') != std::string_view::npos) {
    return "; settings are separated by ';', not ','";
  }
  if (TrimSpace(value) != value && isDecimal(TrimSpace(value))) {
    return "; GORM does not trim it: write it without blanks";
  }
  return "";
}

bool isConstraintName(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

class Checker {
 public:
  Checker(analysis::Pass& pass, const gormschema::GormPackage& package)
      : reports_(pass),
        package_(package),
        extra_(pass.config().settings),
        release_(pass.config().GormRelease()) {}

  void Check(const GormSchema& s, const ast::StructType& st,
             const ast::File& file) {
    if (st.fields == nullptr) return;
    indexSchema(s);
    for (const ast::Field* decl : st.fields->list) {
      checkDeclaration(s, *decl, file);
    }
  }

 private:
  template <typename K, typename V>
  using SortedPairs = std::vector<std::pair<const K*, const V*>>;

  // The values of `key` in `pairs` (sorted by key), in the order they
  // were added.
  template <typename K, typename V>
  static std::span<const std::pair<const K*, const V*>> valuesOf(
      const SortedPairs<K, V>& pairs, const K* key) {
    auto [first, last] = std::equal_range(
        pairs.begin(), pairs.end(), std::pair<const K*, const V*>{key, nullptr},
        [](const auto& a, const auto& b) {
          return std::less<>()(a.first, b.first);
        });
    return {first, last};
  }

  // What the declarations look up in the schema, gathered once per model:
  // a search of its fields per declaration would make a model with many
  // fields quadratic.
  void indexSchema(const GormSchema& s) {
    own_fields_.clear();
    for (const GormField* f : s.fields) {
      if (f->owner_schema == nullptr) own_fields_.emplace_back(f->decl, f);
    }
    relation_fields_.clear();
    for (const gormschema::GormRelation* rel : s.relations) {
      relation_fields_.insert(rel->field);
    }
    bad_defaults_.clear();
    for (const gormschema::GormFault& fault : s.faults) {
      if (fault.kind == gormschema::FaultKind::kDefaultValue) {
        bad_defaults_.emplace_back(fault.field, &fault);
      }
    }
    const auto by_key = [](const auto& a, const auto& b) {
      return std::less<>()(a.first, b.first);
    };
    std::stable_sort(own_fields_.begin(), own_fields_.end(), by_key);
    std::stable_sort(bad_defaults_.begin(), bad_defaults_.end(), by_key);
  }

  void checkDeclaration(const GormSchema& s, const ast::Field& decl,
                        const ast::File& file) {
    const gofront::Pos pos = decl.Pos();
    std::string_view name;
    if (!decl.names.empty()) {
      name = decl.names.front()->name();
    } else {
      checkEmbedded(s, decl, file);
    }
    if (decl.tag == nullptr) return;
    const GormField* field = fieldOf(decl);
    const gormschema::TagReading& tag =
        field != nullptr ? *field->reading
                         : gormschema::ReadTagLiteral(decl.tag->value());
    if (name.empty() && field != nullptr) name = field->name;
    const bool exported = gormschema::IsExportedName(name);
    // What a tag's text gives on an exported field is the same wherever the
    // text is written: a text that gave nothing, without an extra setting's
    // help, is not judged again in this pass.
    if (exported && quiet_.contains(&tag)) {
      if (field != nullptr && tag.gorm.has_value()) checkField(s, *field, pos);
      return;
    }
    tag_found_ = used_extra_ = used_type_ = false;
    tag_ = decl.tag;
    type_reads_settings_ = field != nullptr && typeReadsSettings(*field);
    const std::vector<std::string>& keys = tag.keys.keys;
    const auto gorm_keys = std::count(keys.begin(), keys.end(), "gorm");
    if (gorm_keys == 0 && tag.keys.malformed &&
        tag.decoded.find("gorm:") != std::string::npos) {
      reportTag(pos, Check::kTagUnreadable, kTagUnreadable, name, s.name);
    }
    if (gorm_keys > 1)
      reportTag(pos, Check::kSecondGormKey, kSecondGormKey, name, s.name);
    if (std::find(keys.begin(), keys.end(), "sql") != keys.end() && exported) {
      reportWithFix(
          pos, Check::kSqlTag, MoveSqlIntoGorm(*decl.tag), kSqlTag, name,
          s.name, gormschema::LookupStructTag(tag.decoded, "sql").value_or(""));
    }
    if (tag.gorm.has_value()) {
      if (!decl.names.empty() && !exported) {
        reportTag(pos, Check::kUnexportedField, kUnexportedField, name, s.name);
        return;
      }
      const gormschema::TagSettings& settings = tag.settings;
      for (const TagSettingItem& item : settings.items()) {
        checkItem(s, name, pos, item, settings);
      }
    }
    if (exported && !tag_found_ && !used_extra_ && !used_type_) {
      quiet_.insert(&tag);
    }
    if (!tag.gorm.has_value()) return;
    if (field != nullptr) checkField(s, *field, pos);
  }

  // Whether the field's type may read tag settings that GORM does not: a
  // type whose methods are not known (of a package that was not read), or
  // one with a method that takes the *schema.Field.
  bool typeReadsSettings(const GormField& f) const {
    if (f.info.kind == gormschema::GoKind::kUnknown) return true;
    return package_.ReadsFieldSettings(f.info);
  }

  // The field that the declaration gave the schema (its first name), when
  // it is one of the model's own.
  const GormField* fieldOf(const ast::Field& decl) const {
    const auto fields = valuesOf(own_fields_, &decl);
    return fields.empty() ? nullptr : fields.front().second;
  }

  void checkEmbedded(const GormSchema& s, const ast::Field& decl,
                     const ast::File& file) {
    const gormschema::TypeRef type{decl.type, &file};
    const gormschema::TypeInfo info = package_.Resolve(type);
    if (info.kind != gormschema::GoKind::kStruct ||
        info.source.type == nullptr || info.source.spec == nullptr ||
        gormschema::IsExportedName(info.name)) {
      return;
    }
    reports_.Report(decl.Pos(), Check::kUnexportedEmbedded, kUnexportedEmbedded,
                    s.name, info.name);
  }

  bool accepted(std::string_view key) {
    if (gormschema::GormSettingName(key).has_value()) return true;
    const bool extra =
        std::find(extra_.begin(), extra_.end(), key) != extra_.end();
    used_extra_ = used_extra_ || extra;
    return extra;
  }

  // The first release that reads a setting GORM reads today, when it is
  // later than the module's.
  std::optional<analysis::GormVersion> readFrom(std::string_view key) const {
    if ((key == "POLYMORPHICTYPE" || key == "POLYMORPHICID") &&
        release_ < gormschema::release::kPolymorphicTypeAndId) {
      return gormschema::release::kPolymorphicTypeAndId;
    }
    return std::nullopt;
  }

  // A finding about the tag's text.
  template <typename... Args>
  void reportTag(gofront::Pos pos, checks::Check check, std::string_view format,
                 const Args&... args) {
    reportWithFix(pos, check, std::nullopt, format, args...);
  }

  // The same with the fix that mends it, if any.
  template <typename... Args>
  void reportWithFix(gofront::Pos pos, checks::Check check,
                     std::optional<analysis::SuggestedFix> fix,
                     std::string_view format, const Args&... args) {
    tag_found_ = true;
    if (reports_.Report(pos, check, format, args...) && fix.has_value()) {
      reports_.SuggestFix(std::move(*fix));
    }
  }

  // The fix that writes `replacement` in place of the setting `written` of
  // the tag being judged ("" removes it), when that edit is certain.
  std::optional<analysis::SuggestedFix> replaced(
      std::string_view written, std::string_view replacement) const {
    if (tag_ == nullptr) return std::nullopt;
    return ReplaceSetting(*tag_, written, replacement);
  }

  // `written` with its key (the text before the first ':') replaced by
  // `key`.
  static std::string withKey(std::string_view written, std::string_view key) {
    const size_t colon = written.find(':');
    std::string out(key);
    if (colon != std::string_view::npos) out += written.substr(colon);
    return out;
  }

  void checkItem(const GormSchema& s, std::string_view name, gofront::Pos pos,
                 const TagSettingItem& item,
                 const gormschema::TagSettings& settings) {
    if ((item.key == "ONDELETE" || item.key == "ONUPDATE") &&
        !accepted(item.key)) {
      // `constraint:OnDelete:CASCADE;OnUpdate:CASCADE`: the second action
      // went to the top level.
      const std::string* constraint = settings.Find("CONSTRAINT");
      std::string joined = item.written;
      if (constraint != nullptr && !constraint->empty()) {
        joined = *constraint + ',' + item.written;
      }
      reportTag(pos, Check::kActionOutsideConstraint, kActionOutsideConstraint,
                name, s.name, item.written, joined);
      return;
    }
    if (const std::optional<analysis::GormVersion> from = readFrom(item.key)) {
      reportTag(pos, Check::kSettingTooNew, kSettingTooNew, name, s.name,
                release_.String(), item.written, from->String());
      return;
    }
    if (!accepted(item.key)) {
      const gormschema::UnknownSetting why =
          gormschema::ExplainUnknownSetting(item.key, item.written);
      switch (why.kind) {
        case gormschema::UnknownSetting::Kind::kCommaList:
          reportWithFix(pos, Check::kCommaJoinedSettings,
                        replaced(item.written, why.replacement), kCommaJoined,
                        name, s.name, item.written, why.replacement);
          break;
        case gormschema::UnknownSetting::Kind::kRenamed:
          reportWithFix(pos, Check::kV1Setting,
                        replaced(item.written,
                                 withKey(item.written, why.replacement)),
                        kRenamedSetting, name, s.name, item.written,
                        why.replacement);
          break;
        case gormschema::UnknownSetting::Kind::kRemoved:
          reportWithFix(pos, Check::kV1SettingRemoved,
                        replaced(item.written, ""), kRemovedSetting, name,
                        s.name, item.written);
          break;
        case gormschema::UnknownSetting::Kind::kMisspelled:
          // A fix only when no other setting is as close.
          reportWithFix(pos, Check::kMisspelledSetting,
                        why.unique ? replaced(item.written,
                                              withKey(item.written,
                                                      why.replacement))
                                   : std::nullopt,
                        kMisspelledSetting, name, s.name, item.written,
                        why.replacement);
          break;
        case gormschema::UnknownSetting::Kind::kUnknown:
          // A setting that is no near miss of GORM's may be the field
          // type's own (soft_delete.DeletedAt reads softDelete:flag).
          if (type_reads_settings_) {
            used_type_ = true;
            break;
          }
          reportTag(pos, Check::kUnknownSetting, kUnknownSetting, name, s.name,
                    item.written);
          break;
      }
      return;
    }
    const std::string& key = item.key;
    const std::string& value = item.value;
    if (key == "SIZE" || key == "PRECISION" || key == "SCALE" ||
        key == "AUTOINCREMENTINCREMENT") {
      if (!isDecimal(value)) {
        // Blanks around a number are the one certain mend.
        const std::string_view trimmed = TrimSpace(value);
        const size_t colon = item.written.find(':');
        reportWithFix(
            pos, Check::kNotANumber,
            isDecimal(trimmed) && colon != std::string::npos
                ? replaced(item.written, item.written.substr(0, colon + 1) +
                                             std::string(trimmed))
                : std::nullopt,
            kNotANumber, name, s.name, value,
            *gormschema::GormSettingName(key), numberHint(value));
      }
    } else if (key == "-" && item.has_value) {
      const std::string v = GoToLower(TrimSpace(value));
      if (v != "-" && v != "all" && v != "migration") {
        const std::optional<std::string_view> meant =
            gormschema::IgnoreValueNearMiss(value);
        reportWithFix(pos, Check::kBadIgnore,
                      meant.has_value()
                          ? replaced(item.written, "-:" + std::string(*meant))
                          : std::nullopt,
                      kBadIgnore, name, s.name, value);
      }
    } else if (key == "<-" && item.has_value) {
      if (value.find("create") == std::string::npos &&
          value.find("update") == std::string::npos &&
          GoToLower(value) != "false") {
        reportTag(pos, Check::kBadWritePermission, kBadWrite, name, s.name,
                  value);
      }
    } else if (key == "CONSTRAINT" && value != "-") {
      checkConstraint(s, name, pos, value);
    } else if (key == "INDEX" || key == "UNIQUEINDEX") {
      checkIndex(s, name, pos, value);
    } else if (const std::string_view* what = valueRead(key)) {
      checkValueCommas(s, name, pos, item, *what);
    }
  }

  // The settings whose value GORM takes whole, commas and all, and what it
  // takes it as.
  static const std::string_view* valueRead(std::string_view key) {
    static constexpr std::pair<std::string_view, std::string_view> kWhole[] =
        {
            {"TYPE", "the column type"},
            {"COLUMN", "the column name"},
            {"MANY2MANY", "the join table's name"},
            {"POLYMORPHIC", "the polymorphic name"},
            {"POLYMORPHICTYPE", "the polymorphic type field"},
            {"POLYMORPHICID", "the polymorphic id field"},
            {"POLYMORPHICVALUE", "the polymorphic value"},
            {"SERIALIZER", "the serializer's name"},
            {"EMBEDDEDPREFIX", "the column prefix"},
        };
    for (const auto& [k, what] : kWhole) {
      if (k == key) return &what;
    }
    return nullptr;
  }

  // `type:varchar(100),not null`, `many2many:user_roles,joinForeignKey:X`:
  // GORM reads no setting after the comma. Said only when every part after
  // a comma outside parentheses is a setting GORM reads, so a type with
  // commas of its own stays quiet.
  void checkValueCommas(const GormSchema& s, std::string_view name,
                        gofront::Pos pos, const TagSettingItem& item,
                        std::string_view what) {
    const std::string_view value = item.value;
    const std::vector<size_t> commas = topLevelCommas(value);
    if (commas.empty()) return;
    std::string fixed(value.substr(0, commas.front()));
    for (size_t i = 0; i < commas.size(); ++i) {
      const size_t begin = commas[i] + 1;
      const size_t end = i + 1 < commas.size() ? commas[i + 1] : value.size();
      const std::string_view part = value.substr(begin, end - begin);
      const std::string key =
          GoToUpper(TrimSpace(part.substr(0, part.find(':'))));
      if (!gormschema::GormSettingName(key).has_value()) return;
      fixed += ';';
      fixed += TrimSpace(part);
    }
    const size_t colon = item.written.find(':');
    const std::string mended = item.written.substr(0, colon + 1) + fixed;
    reportWithFix(pos, Check::kCommaInValue, replaced(item.written, mended),
                  kCommaInValue, name, s.name, value, what, mended);
  }

  void checkConstraint(const GormSchema& s, std::string_view name,
                       gofront::Pos pos, std::string_view value) {
    const size_t comma = value.find(',');
    const gormschema::TagSettings parts(value, ',');
    bool first = true;
    for (const TagSettingItem& part : parts.items()) {
      const bool is_name = first && !part.has_value &&
                           comma != std::string_view::npos &&
                           isConstraintName(value.substr(0, comma));
      first = false;
      if (part.key == "ONDELETE" || part.key == "ONUPDATE") {
        if (!gormschema::IsConstraintAction(part.value)) {
          reportTag(pos, Check::kBadConstraintAction, kBadAction, name, s.name,
                    part.value);
        }
      } else if (!is_name) {
        reportTag(pos, Check::kUnknownConstraintPart, kUnknownConstraintPart,
                  name, s.name, part.written);
      }
    }
  }

  void checkIndex(const GormSchema& s, std::string_view name, gofront::Pos pos,
                  std::string_view value) {
    const size_t comma = value.find(',');
    if (comma == std::string_view::npos) return;
    const gormschema::TagSettings options(value.substr(comma + 1), ',');
    for (const TagSettingItem& option : options.items()) {
      if (!gormschema::IsGormIndexOption(option.key)) {
        reportTag(pos, Check::kUnknownIndexOption, kUnknownIndexOption, name,
                  s.name, option.written);
      } else if ((option.key == "PRIORITY" || option.key == "LENGTH") &&
                 !isDecimal(option.value)) {
        reportTag(pos, Check::kNotANumber, kNotANumber, name, s.name,
                  option.value, GoToLower(option.key), std::string_view());
      }
    }
  }

  // What needs the field's type: nullability, relation settings on a
  // column, and the default GORM could not parse.
  void checkField(const GormSchema& s, const GormField& f, gofront::Pos pos) {
    if (!f.reading->settings.panic().empty()) {
      reports_.Report(pos, Check::kTagPanic, kTagPanic, f.name, s.name,
                      release_.String());
    }
    for (const auto& [field, fault] : valuesOf(bad_defaults_, &f)) {
      reports_.Report(pos, Check::kBadDefault, kBadDefault, field->name, s.name,
                      fault->detail, fault->setting);
    }
    if (relation_fields_.contains(&f)) {
      checkRelationField(s, f, pos);
      return;
    }
    if (!f.is_column() || f.info.kind == gormschema::GoKind::kUnknown) return;
    const bool nil_able = gormschema::GormPackage::IsPointer(f.type) ||
                          (f.info.known != gormschema::KnownType::kNone &&
                           gormschema::HoldsNull(f) == gormschema::Tri::kYes);
    const bool default_null =
        f.has_default && GoToLower(f.default_value) == "null";
    if (f.not_null && default_null) {
      reports_.Report(pos, Check::kDefaultNullNotNullable, kNotNullDefaultNull,
                      f.name, s.name);
    } else if (f.not_null && nil_able && !neverWritesNull(f)) {
      reports_.Report(pos, Check::kNotNullNullable, kNotNullNullable, f.name,
                      s.name, package_.TypeString(f.type));
    }
    for (const TagSettingItem& item : f.settings().items()) {
      if (std::find(std::begin(kRelationSettings), std::end(kRelationSettings),
                    item.key) != std::end(kRelationSettings)) {
        reports_.Report(pos, Check::kRelationSettingOnColumn,
                        kRelationSettingOnColumn, f.name, s.name,
                        *gormschema::GormSettingName(item.key));
      }
    }
  }

  // Whether GORM never writes NULL for a nil value of the field: a
  // serializer turns it into a value of its own (the JSON one into "" under
  // not null, gob into an error), all but unixtime, which writes nil as
  // NULL; and create leaves a zero value out of the INSERT when the
  // database has a default for it.
  static bool neverWritesNull(const GormField& f) {
    const gormschema::TagSettings& set = f.settings();
    std::string_view serializer = set.Get("JSON");
    if (serializer.empty()) serializer = set.Get("SERIALIZER");
    if ((!serializer.empty() && GoToLower(serializer) != "unixtime") ||
        f.info.serializer == gormschema::Tri::kYes) {
      return true;
    }
    return f.has_default && !f.default_value.empty() &&
           GoToLower(f.default_value) != "null";
  }

  // Settings only a column has, on a field GORM made a relation of.
  void checkRelationField(const GormSchema& s, const GormField& f,
                          gofront::Pos pos) {
    std::vector<std::string> ignored;
    for (const TagSettingItem& item : f.settings().items()) {
      if (item.key == "INDEX" || item.key == "UNIQUEINDEX") {
        reports_.Report(pos, Check::kIndexOnRelation, kIndexOnRelation, f.name,
                        s.name, *gormschema::GormSettingName(item.key));
      } else if (std::find(kColumnSettings.begin(), kColumnSettings.end(),
                           item.key) != kColumnSettings.end()) {
        const std::string setting(*gormschema::GormSettingName(item.key));
        if (std::find(ignored.begin(), ignored.end(), setting) ==
            ignored.end()) {
          ignored.push_back(setting);
        }
      }
    }
    if (ignored.empty()) return;
    std::string list = ignored.front();
    for (size_t i = 1; i < ignored.size(); ++i) {
      list += i + 1 == ignored.size() ? " and " : ", ";
      list += ignored[i];
    }
    reports_.Report(pos, Check::kColumnSettingOnRelation,
                    kColumnSettingOnRelation, f.name, s.name, list);
  }

  analysis::Pass& reports_;  // drops a finding made before itself
  const gormschema::GormPackage& package_;
  const std::vector<std::string>& extra_;
  const analysis::GormVersion release_;  // the module's gorm.io/gorm
  const ast::BasicLit* tag_ = nullptr;  // the tag being judged
  bool tag_found_ = false;   // the tag being judged gave a finding
  bool used_extra_ = false;  // an extra setting accepted one of its keys
  bool type_reads_settings_ = false;  // the field's type may read settings
  bool used_type_ = false;  // that let a setting GORM does not read pass
  // The model's own fields by declaration, and its defaults GORM cannot
  // read by field; sorted by key, kept in schema order within one.
  SortedPairs<ast::Field, GormField> own_fields_;
  SortedPairs<GormField, gormschema::GormFault> bad_defaults_;
  // The model's fields that GORM made relations of.
  std::unordered_set<const GormField*> relation_fields_;
  // The tags judged quiet in this pass. A reading is the run's one reading
  // of its text (ReadTagLiteral), so its address stands for the text, and
  // it outlives the checker.
  std::unordered_set<const gormschema::TagReading*> quiet_;
};

}  // namespace

void CheckGormColumns(analysis::Pass& pass) {
  gormschema::GormView& view = *gormschema::GormViewOf(pass);
  Checker checker(pass, view.package);
  view.ForEachSchema(
      pass, [&](const GormSchema& s, const ast::StructType& st,
                const ast::File& file) { checker.Check(s, st, file); });
}

}  // namespace mw::nullSafetyCheck
