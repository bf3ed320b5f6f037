/*
 * Ties GormView to the analyzer driver: run builds the view from the pass and stores it as the
 * pass's result, and GormViewOf fetches it back under the same analyzer object. Both the driver's
 * condition and GormViewOf rest on needed, so a null view means that the configuration does not
 * use GORM.
 */
#include "gormschema/viewAnalyzer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace mw::gormschema {

namespace {

bool needed(const analysis::Config& config) {
  return config.UsesGorm();
}

Status run(analysis::Pass& pass) {
  pass.SetResult(std::make_shared<GormView>(pass));
  return Status::Ok();
}

}  // namespace

const analysis::Analyzer GormViewAnalyzer{
    .name = "GormView",
    .doc = "builds GORM's view of a package for the analyzers that read it",
    .url = "",
    .run = &run,
    .run_despite_errors = false,
    .prerequisites = {},
    .needed = &needed,
};

GormView* GormViewOf(const analysis::Pass& pass) {
  if (!needed(pass.config())) return nullptr;
  GormView* view = pass.ResultOf<GormView>(GormViewAnalyzer);
  // With GORM in use a missing view is fatal, so callers may read nullptr as "not needed".
  if (view == nullptr) {
    // A driver's error: it skipped the prerequisite that the pass needs.
    std::fprintf(stderr, "%.*s: no GORM view of the package was made\n",
                 static_cast<int>(pass.analyzer().name.size()),
                 pass.analyzer().name.data());
    std::abort();
  }
  return view;
}

}  // namespace mw::gormschema
