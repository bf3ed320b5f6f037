// The facts files that go vet hands from unit to unit in vet-tool mode.
//
// Under the built-in rules every facts file is empty. Under GORM's
// configuration a unit's facts list the packages whose types the units
// above it may read, as a standalone run's listing would name them: the
// unit's own package (import path, package name, Go files) and every
// package that its direct imports' facts list. go vet hands a unit the
// facts of its direct imports only; passing theirs on gives each unit the
// packages below it, however deep. A unit whose own configuration is not
// GORM's passes on what it gets and adds nothing, so a run with no GORM
// configuration anywhere writes empty files.
//
// The format is text, one record a line, each string Go-quoted:
//   modelwarden facts 1
//   package "example.com/shop/common" "common"
//   file "/home/me/shop/common/base.go"
// A non-empty file that does not start with the first line is another
// tool's, whose fact types we do not declare.

#ifndef MODELWARDEN_DRIVER_VETFACTS_H_
#define MODELWARDEN_DRIVER_VETFACTS_H_

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "support/status.h"

namespace mw::driver {

// One package whose types may be read.
struct PackageRecord {
  std::string path;  // import path
  std::string name;  // package clause
  std::vector<std::string> files;
};

// The packages a unit knows of, each once (the first record of a path
// wins), in the order first met.
class PackageRecords {
 public:
  // Adds the records of a facts file's text (`from` names the package the
  // file is of, for errors). An empty text holds none.
  Status Decode(std::string_view from, std::string_view data);
  void Add(PackageRecord record);

  const std::vector<PackageRecord>& records() const { return records_; }
  // The facts file's text: "" when there are no records.
  std::string Encode() const;

 private:
  std::vector<PackageRecord> records_;
  std::unordered_set<std::string> paths_;
};

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_VETFACTS_H_
