// What gorm.io/gorm v1.31's schema/index.go reads of an `index` or
// `uniqueIndex` setting (parseFieldIndexes): the index name before the
// first ',', then options split at ',' as ParseTagSetting splits them.
// GORM ignores an option it does not know.
//
// Pure functions: safe from any thread.

#ifndef MODELWARDEN_GORMSCHEMA_INDEX_H_
#define MODELWARDEN_GORMSCHEMA_INDEX_H_

#include <string_view>

namespace mw::gormschema {

// Whether `key` (upper-cased) is an option GORM reads after an index name
// (`index:name,sort:desc`).
bool IsGormIndexOption(std::string_view key);

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_INDEX_H_
