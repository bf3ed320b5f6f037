// go/parser's limit on nested scopes, checked on a parsed file.
//
// go/parser's object resolution (which the package loader and go vet both
// run) fails a file in which more than 1000 scopes are open at once, with
// "exceeded max scope depth during object resolution". CheckScopeDepth
// counts scopes as that resolution opens them. Reads the tree only; safe
// on any thread. Uses no recursion.

#ifndef MODELWARDEN_GOFRONT_CHECKSCOPEDEPTH_H_
#define MODELWARDEN_GOFRONT_CHECKSCOPEDEPTH_H_

#include "gofront/ast.h"
#include "gofront/position.h"

namespace mw::gofront {

// True when the file stays within the limit; otherwise false, with *where
// set to the opening of the first scope too many.
bool CheckScopeDepth(const ast::File* file, Pos* where);

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_CHECKSCOPEDEPTH_H_
