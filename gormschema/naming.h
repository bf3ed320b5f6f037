// GORM's default naming strategy (schema.NamingStrategy{} of gorm.io/gorm
// v1.31): column names from Go field names, table names from type names,
// join table names, and the English plural and singular forms it uses
// (those of github.com/jinzhu/inflection, its dependency).
//
// Pure functions of their arguments: safe from any thread.

#ifndef MODELWARDEN_GORMSCHEMA_NAMING_H_
#define MODELWARDEN_GORMSCHEMA_NAMING_H_

#include <string>
#include <string_view>

namespace mw::gormschema {

// The column name of a Go name: the common initialisms (ID, URL, HTTP, ...)
// folded to one word, then snake case ("CompanyID" gives "company_id").
// Each distinct name is made once per worker and run (a RunMemo,
// support/textMemo.h): models repeat a few field names (ID, CreatedAt, ...)
// over and over. The result stays valid for the rest of the run.
const std::string& GormColumnName(std::string_view name);

// The table name of a type name: the plural of its column-style name
// ("Company" gives "companies").
std::string GormTableName(std::string_view type_name);

// The table name of a many2many join table: kept as written when it is all
// lower case, else made like a table name ("UserSpeak" gives "user_speaks").
std::string GormJoinTableName(std::string_view name);

// English plural and singular forms ("person" and "people", "Friends" and
// "Friend"), matching the case of the word's end.
std::string InflectPlural(std::string_view word);
std::string InflectSingular(std::string_view word);

// The first letter of each word upper-cased, the rest left alone, as
// cases.Title(language.Und, cases.NoLower) does for identifiers.
std::string TitleWords(std::string_view s);

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_NAMING_H_
