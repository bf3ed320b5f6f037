// Our view of GORM's schema parse, written in the JSON form that the Go
// tool tools/gormoracle writes from gorm.io/gorm itself, so that the two
// can be compared model by model. What the view cannot know from syntax is
// written as the string kUnknownValue, which a comparison accepts for any
// value.
//
// Pure functions over parsed files: safe from any thread.

#ifndef MODELWARDEN_TESTS_GORMSCHEMA_GORMVIEWDUMP_H_
#define MODELWARDEN_TESTS_GORMSCHEMA_GORMVIEWDUMP_H_

#include <span>
#include <string>
#include <string_view>

#include "analysis/gormVersion.h"
#include "gofront/ast.h"
#include "gormschema/packageTypes.h"
#include "support/jsonWriter.h"

namespace mw::gormschema {

inline constexpr std::string_view kUnknownValue = "?unknown?";

// One record per package-level, non-generic struct type of `files`, and per
// struct type that opens a function's body (named "<function>.<type>"),
// sorted by name, each parsed as GORM parses a model on its first use (a
// cache of its own). `package_path` is what GORM's error texts call the
// package; `release` the gorm.io/gorm release whose parsing is followed.
// The files must have been parsed with their bodies.
// `imported`, when given, reads the types of the packages the files import.
JsonValue DumpGormView(
    std::span<const gofront::ast::File* const> files,
    std::string_view package_path,
    analysis::GormVersion release = analysis::kNewestGormVersion,
    const ImportedPackageTypes* imported = nullptr);

// Compares our dump with GORM's (both as JSON text). Empty when they agree;
// else the path of the first difference and the two values. kUnknownValue in
// ours matches anything.
std::string CompareGormDumps(std::string_view ours, std::string_view gorm);

}  // namespace mw::gormschema

#endif  // MODELWARDEN_TESTS_GORMSCHEMA_GORMVIEWDUMP_H_
