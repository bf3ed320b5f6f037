// ParseModels: builds a package's model table from the pass's syntax trees
// and reports what keeps a struct type from being a sound model.
//
// Every type specification whose type is itself a struct type is a model:
// at the top level, inside function bodies, aliases and generic types alike
// (type parameters are ignored). A struct type inside another type
// expression (`type P *struct{...}`, a field of struct type) is none.
//
// Reports, each through the pass, none of which stops the walk:
//   "Unnamed model\n"                               at the `struct` keyword
//   "Failed to resolve model \"%s\" field type: %s" at an embedded field
//   "Invalid struct tag: %s\n"                      at the field; ends the struct
//   "Id field should be presented model \"%s\""     at the `struct` keyword
//
// Keeps no state between calls; one call per pass, on the pass's thread.

#ifndef MODELWARDEN_COMMON_MODELSPARSER_H_
#define MODELWARDEN_COMMON_MODELSPARSER_H_

#include "analysis/pass.h"
#include "common/models.h"
#include "gofront/ast.h"
#include "gofront/walk.h"

namespace mw::common {

// Calls f(spec, struct_type) for every type specification of `file` whose
// type is itself a struct type, in source order, as a walk of the file that
// does not descend into such a specification would meet them: a
// specification nested in a handled one (in a function literal of an array
// length) is skipped, one nested in any other is not. A parsed file's list
// of type specifications is read, so no expression is visited.
template <typename F>
void ForEachStructTypeSpec(const gofront::ast::File& file, F&& f) {
  namespace ast = gofront::ast;
  if (!file.type_specs_listed) {
    // A tree built by hand: walk it.
    gofront::Walk(&file, [&f](const ast::Node* node) {
      const auto* spec = ast::As<ast::TypeSpec>(node);
      if (spec == nullptr) return true;
      const auto* st = ast::As<ast::StructType>(spec->type);
      if (st == nullptr) return true;
      f(*spec, *st);
      return false;
    });
    return;
  }
  gofront::Pos handled_end = gofront::kNoPos;  // end of the last one handled
  for (const ast::TypeSpec* spec : file.type_specs) {
    if (spec->Pos() < handled_end) continue;
    const auto* st = ast::As<ast::StructType>(spec->type);
    if (st == nullptr) continue;
    f(*spec, *st);
    handled_end = spec->End();
  }
}

// Adds the models of the pass's files to `models` (the caller's table,
// usually empty), replacing entries of the same name.
void ParseModels(analysis::Pass& pass, ModelTable& models);

}  // namespace mw::common

#endif  // MODELWARDEN_COMMON_MODELSPARSER_H_
