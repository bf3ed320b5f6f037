// PackageBodies: a package's files with their function bodies, for the one
// reading of the package that needs them: finding where the code hands a
// struct to GORM, and the blocks that types declared in functions are
// visible in. The drivers parse without bodies (they are most of a tree);
// a file parsed that way is read again and parsed with them, at its own
// positions, so that a node of either tree is found by position in the
// other. A file that has its bodies already is used as it is.
//
// Ownership: owns the re-parsed trees and their sources; views the given
// files, which must outlive it. One pass, one thread.

#ifndef MODELWARDEN_GORMSCHEMA_PACKAGEBODIES_H_
#define MODELWARDEN_GORMSCHEMA_PACKAGEBODIES_H_

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gofront/ast.h"
#include "gofront/position.h"
#include "support/arena.h"

namespace mw::gormschema {

class PackageBodies {
 public:
  // No bodies: files() is empty.
  PackageBodies() = default;
  // `fset` holds the positions of `files`. A file whose bodies were
  // dropped is parsed again only when it declares types in functions or
  // `wanted(its source)` holds; else it has none (nullptr).
  PackageBodies(std::span<const gofront::ast::File* const> files,
                const gofront::FileSet& fset,
                bool (*wanted)(std::string_view source) = nullptr);
  PackageBodies(const PackageBodies&) = delete;
  PackageBodies& operator=(const PackageBodies&) = delete;

  // For each file, in order, the tree with bodies; nullptr for a file that
  // was not wanted or could not be read again as it was parsed (changed
  // since, or gone).
  std::span<const gofront::ast::File* const> files() const { return trees_; }

 private:
  Arena arena_;
  std::vector<std::string> sources_;
  std::vector<std::unique_ptr<gofront::File>> positions_;
  std::vector<const gofront::ast::File*> trees_;
};

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_PACKAGEBODIES_H_
