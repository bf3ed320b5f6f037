// Reports that say one thing once: a check that can reach the same finding
// along several paths (a key shared by two relations, a field merged into
// several models) makes each distinct message at each position only once
// per pass.
//
// Belongs to one pass, on its thread.

#ifndef MODELWARDEN_COMMON_DISTINCTREPORTS_H_
#define MODELWARDEN_COMMON_DISTINCTREPORTS_H_

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/pass.h"
#include "support/goFormat.h"

namespace mw::common {

class DistinctReports {
 public:
  explicit DistinctReports(analysis::Pass& pass) : pass_(pass) {}

  // pass.Report, unless the same message was reported at `pos` before.
  template <typename... Args>
  void Report(gofront::Pos pos, std::string_view format, const Args&... args) {
    if (seen_.emplace(pos, GoFormat(format, args...)).second) {
      pass_.Report(pos, format, args...);
    }
  }

 private:
  analysis::Pass& pass_;
  std::set<std::pair<gofront::Pos, std::string>> seen_;
};

}  // namespace mw::common

#endif  // MODELWARDEN_COMMON_DISTINCTREPORTS_H_
