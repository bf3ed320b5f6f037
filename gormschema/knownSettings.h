// The settings of a `gorm` tag that gorm.io/gorm v1.31 reads, with the
// spellings its documentation uses, and what to say about one it does not
// read: a v1 name that v2 dropped or renamed, a near miss of a known name,
// or several settings joined with commas where GORM splits at ';'.
//
// Also the actions a constraint's ON DELETE / ON UPDATE may take; the
// options after an index name are index.h's.
//
// Constant tables and pure functions: safe from any thread.

#ifndef MODELWARDEN_GORMSCHEMA_KNOWNSETTINGS_H_
#define MODELWARDEN_GORMSCHEMA_KNOWNSETTINGS_H_

#include <optional>
#include <string>
#include <string_view>

namespace mw::gormschema {

// The documented spelling of a setting GORM reads, by its upper-cased key
// ("PRIMARYKEY" gives "primaryKey"); nullopt for a key GORM does not read.
std::optional<std::string_view> GormSettingName(std::string_view key);

// What a setting GORM does not read most likely was.
struct UnknownSetting {
  enum class Kind : uint8_t {
    kUnknown,     // nothing close
    kCommaList,   // settings joined with ',': `replacement` is the ';' list
    kRenamed,     // a v1 name: `replacement` is v2's name for it
    kRemoved,     // a v1 setting v2 has no counterpart for
    kMisspelled,  // close to a known name: `replacement` is that name
  };
  Kind kind = Kind::kUnknown;
  std::string replacement;
  // kMisspelled: no other setting is as close (the replacement is certain).
  bool unique = true;
};

// Judges the item `written` (as written in the tag) whose upper-cased key
// `key` GORM does not read.
UnknownSetting ExplainUnknownSetting(std::string_view key,
                                     std::string_view written);

// The value of `-` that a value GORM does not read (`-:migrate`) is a near
// miss of: "migration", or nullopt when it is no near miss of one.
std::optional<std::string_view> IgnoreValueNearMiss(std::string_view value);

// Whether `action` is an action a foreign key constraint may take
// (CASCADE, SET NULL, SET DEFAULT, RESTRICT, NO ACTION; any case).
bool IsConstraintAction(std::string_view action);

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_KNOWNSETTINGS_H_
