// Which gorm.io/gorm release a module builds with, as its go.mod says:
// what vet-tool mode knows of it (the go command names only the unit's
// directory), and what a standalone run falls back on when no listed
// package comes from gorm.io/gorm.
//
// Pure functions apart from the file reads of FindGormRequirement: safe
// from any thread.

#ifndef MODELWARDEN_CONFIG_GORMREQUIREMENT_H_
#define MODELWARDEN_CONFIG_GORMREQUIREMENT_H_

#include <optional>
#include <string_view>

#include "analysis/gormVersion.h"

namespace mw::config {

// The release of gorm.io/gorm that the go.mod text `go_mod` requires, with
// its replace directives applied: a replacement by another module version
// gives that version, a replacement by a directory none. nullopt when the
// file requires no gorm.io/gorm, or its version is not a release.
std::optional<analysis::GormVersion> GormRequirementOf(std::string_view go_mod);

// Whether the go.mod text requires GORM v1 (github.com/jinzhu/gorm) and no
// gorm.io/gorm: the program is one of GORM v1, whose reading of models
// GORM's rules do not follow (v1 reads unique_index, AUTO_INCREMENT, ...).
bool RequiresOnlyGormV1(std::string_view go_mod);

// What the go.mod of a module says of its GORM.
struct GormRequirement {
  std::optional<analysis::GormVersion> release;  // GormRequirementOf
  bool only_v1 = false;                          // RequiresOnlyGormV1
};

// Both answers for the go.mod of the module that holds `dir`: the nearest
// go.mod from `dir` upwards (a relative `dir` is taken from the current
// directory). Neither when `dir` is empty, there is no go.mod or it cannot
// be read.
GormRequirement FindGormRequirement(std::string_view dir);

}  // namespace mw::config

#endif  // MODELWARDEN_CONFIG_GORMREQUIREMENT_H_
