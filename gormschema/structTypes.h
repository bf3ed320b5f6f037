// ForEachStructTypeSpec: the type specifications of a file whose type is
// itself a struct type, the candidates for models of every rule set.

#ifndef MODELWARDEN_GORMSCHEMA_STRUCTTYPES_H_
#define MODELWARDEN_GORMSCHEMA_STRUCTTYPES_H_

#include "gofront/ast.h"
#include "gofront/walk.h"

namespace mw::gormschema {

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

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_STRUCTTYPES_H_
