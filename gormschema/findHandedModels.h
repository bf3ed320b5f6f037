// FindHandedModels: the struct types of a package that its own code hands
// to GORM, read from the function bodies. A struct is handed to GORM when
// a value of it, or of a slice or array of it, or a pointer to either, is
// an argument of a call of one of the methods through which GORM parses a
// model's schema (AutoMigrate, Model, Create, Save, Find, First, Delete,
// Updates, the Migrator's table methods, ... see the .cpp), on any receiver;
// or when it is the type argument of gorm.G. The value is seen when its
// type is written at the call (&T{}, T{}, new(T), &[]T{}, make([]T, n)) or
// in the declaration of the variable passed (a parameter, `var x T`,
// `x := T{}`, `x := new(T)`), within the function that declares it.
//
// Only packages that import gorm.io/gorm are read: elsewhere a Create or
// a Save is someone else's. Types of other packages (models.User) are not
// this package's models and are not reported.
//
// Ownership: reads the package and its bodies; returns declarations of the
// package's own files.

#ifndef MODELWARDEN_GORMSCHEMA_FINDHANDEDMODELS_H_
#define MODELWARDEN_GORMSCHEMA_FINDHANDEDMODELS_H_

#include <string_view>
#include <unordered_set>

#include "gofront/ast.h"
#include "gormschema/packageTypes.h"

namespace mw::gormschema {

// The declarations (in package.files()) of the struct types that the
// package's bodies (package.bodies()) hand to GORM; empty without bodies.
std::unordered_set<const gofront::ast::TypeSpec*> FindHandedModels(
    const GormPackage& package);

// Whether a file's text may hand a struct to GORM: it calls one of the
// methods above, or names something G[...]. A file without either need not
// be parsed for its bodies to find none.
bool MayHandModels(std::string_view source);

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_FINDHANDEDMODELS_H_
