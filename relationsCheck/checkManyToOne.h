// The key check of a one-to-many relation, and the process-wide set of
// positions it has reported at.
//
// Several packages (and the test variants of one package, which share its
// files and positions) are analysed at the same time, and more than one of
// them can lead to the same key field. alreadyReported makes sure a
// position gets at most one key report in the whole process: a report is
// made only by the pass that claims its position first.
//
// Threads: alreadyReported() is shared by every concurrent pass and guards
// itself with its own mutex; everything else here runs on the pass's thread
// and only reads the model table.

#ifndef MODELWARDEN_RELATIONSCHECK_CHECKMANYTOONE_H_
#define MODELWARDEN_RELATIONSCHECK_CHECKMANYTOONE_H_

#include <cstddef>
#include <mutex>
#include <unordered_set>

#include "common/analysis.h"
#include "common/models.h"
#include "gofront/position.h"

namespace mw::relationsCheck {

// A set of positions that only grows. Safe for concurrent use.
class ReportedPositions {
 public:
  bool Contains(gofront::Pos pos) const;
  // Inserts pos and answers whether it was new, in one step under the lock:
  // of several passes claiming one position at once exactly one wins.
  bool Claim(gofront::Pos pos);
  size_t size() const;

  // Empties the set. The program never does: it is for tests, whose
  // separate file sets reuse the same position numbers.
  void ClearForTesting();

 private:
  mutable std::mutex mu_;
  std::unordered_set<gofront::Pos> positions_;  // MW_GUARDED_BY(mu_)
};

// The one set of the process: created empty on first use, never cleared by
// the program, alive until the process ends.
ReportedPositions& alreadyReported();

// Checks the keys of the one-to-many relation in which `nested_field`, a
// slice field of `model`, points back at `related_model`: the foreignKey
// (default: model's name + "Id") must be a field of related_model, the
// references key (default "Id") a field of model, and both must have a type
// whose text contains "int". Returns true when the relation has a problem,
// reported now or at a position reported before; false when it is sound.
bool checkManyToOne(common::Pass& pass, const common::Field& nested_field,
                    const common::Model& model,
                    const common::Model& related_model);

}  // namespace mw::relationsCheck

#endif  // MODELWARDEN_RELATIONSCHECK_CHECKMANYTOONE_H_
