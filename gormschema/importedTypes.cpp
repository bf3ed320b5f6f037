/*
 * Indexes the listing by import path once, in the constructor, then fills an entry the first time
 * Imported asks for its path. A filled entry gets its GormPackage, and its files are recorded in
 * owners_ so that Owner can lead from a tree back to its package. by_path_ does not change after
 * construction and is searched without a lock, while owners_ and read_count_ grow during the run
 * and need owners_mu_.
 */
#include "gormschema/importedTypes.h"

#include <utility>

#include "gofront/parser.h"

namespace mw::gormschema {

ImportedTypes::ImportedTypes(std::vector<ListedPackage> listed,
                             gofront::FileSet& fset)
    : fset_(fset) {
  for (ListedPackage& pkg : listed) {
    auto entry = std::make_unique<Entry>();
    entry->listed = std::move(pkg);
    // Taken after the move, so the key views the string the heap-allocated Entry owns and stays
    // valid when the map rehashes. Of two listings with one path, the first is kept.
    const std::string_view path = entry->listed.path;
    by_path_.try_emplace(path, std::move(entry));
  }
}

void ImportedTypes::read(Entry& entry) const {
  const ListedPackage& listed = entry.listed;
  if (!listed.syntax.empty()) {
    entry.files = listed.syntax;
  } else {
    gofront::ParseOptions options;
    options.drop_function_bodies = true;  // declarations are all we read
    // Without room for all files up front, a growing vector would move SourceFiles whose path and
    // text the parser has already been given.
    entry.sources.reserve(listed.files.size());
    for (const std::string& name : listed.files) {
      Result<gofront::SourceFile> source = gofront::ReadSourceFile(name);
      // Leaves entry.package null for good: call_once counts a normal return as done, so the read
      // is not tried again.
      if (!source.ok()) return;
      const gofront::SourceFile& kept =
          entry.sources.emplace_back(std::move(source).value());
      const gofront::ast::File* file =
          gofront::ParseFile(fset_, entry.arena, kept.path(), kept.text(),
                             nullptr, options);
      if (file == nullptr) return;
      entry.files.push_back(file);
    }
  }
  if (entry.files.empty()) return;
  auto package = std::make_unique<GormPackage>(
      entry.files, std::span<const gofront::ast::File* const>(), this,
      listed.path, /*shared=*/true);
  // Locked only now, so that parsing one package does not hold up lookups in others.
  MutexLock lock(owners_mu_);
  for (const gofront::ast::File* file : entry.files) {
    owners_.try_emplace(file, package.get());
  }
  ++read_count_;
  entry.package = std::move(package);
}

const GormPackage* ImportedTypes::Imported(std::string_view path) const {
  auto it = by_path_.find(path);
  if (it == by_path_.end()) return nullptr;
  Entry& entry = *it->second;
  // Also makes the package pointer written by another thread visible here, which is why it is read
  // without a lock.
  std::call_once(entry.once, [&] { read(entry); });
  return entry.package.get();
}

// Answers from the listing alone and never causes a package to be parsed.
std::string_view ImportedTypes::PackageName(std::string_view path) const {
  auto it = by_path_.find(path);
  return it != by_path_.end() ? std::string_view(it->second->listed.name)
                              : std::string_view();
}

const GormPackage* ImportedTypes::Owner(const gofront::ast::File* file) const {
  MutexLock lock(owners_mu_);
  auto it = owners_.find(file);
  return it != owners_.end() ? it->second : nullptr;
}

size_t ImportedTypes::ReadCount() const {
  MutexLock lock(owners_mu_);
  return read_count_;
}

const ImportedTypes* ImportedTypesOf(const analysis::Pass& pass) {
  return dynamic_cast<const ImportedTypes*>(pass.imported_packages());
}

}  // namespace mw::gormschema
