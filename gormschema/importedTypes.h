// ImportedTypes: the run-wide registry of the types that a standalone
// run's models reach in other packages (a base struct of a common package,
// a related model, a column type). A package is read when a model first
// reaches it, once per run: the files the listing names, declarations only
// (no function bodies), each package's types in a GormPackage of its own
// that resolves names through that package's own imports. A root package's
// trees, parsed already, are read instead of its files.
//
// A package that is not listed, or a file of it that cannot be read or
// parsed, leaves the package unknown (nullptr), and every type of it with
// it.
//
// Threads: any number of passes may ask at once; a package is parsed by the
// first to ask, the others wait for it.
// Ownership: owns what it parses; the root trees it is given and the file
// set it parses into must outlive it.

#ifndef MODELWARDEN_GORMSCHEMA_IMPORTEDTYPES_H_
#define MODELWARDEN_GORMSCHEMA_IMPORTEDTYPES_H_

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/pass.h"
#include "gofront/ast.h"
#include "gofront/position.h"
#include "gofront/sourceFile.h"
#include "gormschema/packageTypes.h"
#include "support/arena.h"
#include "support/threadSafety.h"

namespace mw::gormschema {

// One package of the listing, as the registry needs it.
struct ListedPackage {
  std::string path;  // import path
  std::string name;  // package clause
  // The compiled Go files, absolute; read when `syntax` is empty.
  std::vector<std::string> files;
  // A root package's trees (same order), parsed already.
  std::vector<const gofront::ast::File*> syntax;
};

class ImportedTypes final : public analysis::ImportedPackages,
                            public ImportedPackageTypes {
 public:
  ImportedTypes(std::vector<ListedPackage> listed, gofront::FileSet& fset);
  ImportedTypes(const ImportedTypes&) = delete;
  ImportedTypes& operator=(const ImportedTypes&) = delete;

  const GormPackage* Imported(std::string_view path) const override;
  std::string_view PackageName(std::string_view path) const override;
  const GormPackage* Owner(const gofront::ast::File* file) const override;

  // How many packages have been read so far (for tests).
  size_t ReadCount() const;

 private:
  struct Entry {
    ListedPackage listed;
    std::once_flag once;
    Arena arena;
    std::vector<gofront::SourceFile> sources;
    std::vector<const gofront::ast::File*> files;
    std::unique_ptr<GormPackage> package;  // null: unknown
  };

  void read(Entry& entry) const;

  gofront::FileSet& fset_;
  std::unordered_map<std::string_view, std::unique_ptr<Entry>> by_path_;
  // Which package each file read so far belongs to.
  mutable Mutex owners_mu_;
  mutable std::unordered_map<const gofront::ast::File*, const GormPackage*>
      owners_ MW_GUARDED_BY(owners_mu_);
  mutable size_t read_count_ MW_GUARDED_BY(owners_mu_) = 0;
};

// The ImportedTypes of a pass, or nullptr (vet-tool mode, a test).
const ImportedTypes* ImportedTypesOf(const analysis::Pass& pass);

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_IMPORTEDTYPES_H_
