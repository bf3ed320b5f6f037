// What the passes over one package share: an object that several analyzers
// need and that costs about as much to make as to use (GORM's view of the
// package), made by the first pass that asks and found by the next.
//
// The driver hands one memo to the passes that it runs one after the other
// on one thread (a package and its test variant), and drops it before their
// syntax trees. Entries are told apart by the files and configuration of
// the pass, so a package's test variant gets objects of its own. A pass
// without a memo from the driver keeps what it makes to itself.
//
// Used by one thread at a time; objects are made in place and never move.

#ifndef MODELWARDEN_ANALYSIS_PACKAGEMEMO_H_
#define MODELWARDEN_ANALYSIS_PACKAGEMEMO_H_

#include <cstddef>
#include <memory>
#include <vector>

namespace mw::analysis {

class PackageMemo {
 public:
  // The object stored under (key, files, config), made by `make` (which
  // returns a std::shared_ptr<T>) when there is none.
  template <typename T, typename Make>
  T& Get(const void* key, const void* files, size_t file_count,
         const void* config, Make make) {
    for (const Entry& e : entries_) {
      if (e.key == key && e.files == files && e.file_count == file_count &&
          e.config == config) {
        return *static_cast<T*>(e.value.get());
      }
    }
    std::shared_ptr<T> made = make();
    T& object = *made;
    entries_.push_back(Entry{key, files, file_count, config, std::move(made)});
    return object;
  }

 private:
  struct Entry {
    const void* key;
    const void* files;
    size_t file_count;
    const void* config;
    std::shared_ptr<void> value;
  };
  std::vector<Entry> entries_;  // a few per memo: a list is enough
};

}  // namespace mw::analysis

#endif  // MODELWARDEN_ANALYSIS_PACKAGEMEMO_H_
