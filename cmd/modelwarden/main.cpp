// modelwarden: a checker of the GORM models declared in Go packages.
//
// The suite is fixed: the null-safety analyzer first, the relations
// analyzer second; actions, output order and the exit status follow this
// order.

#include "driver/driverMain.h"
#include "nullSafetyCheck/nullSafetyCheck.h"
#include "relationsCheck/relationsCheck.h"

int main(int argc, char** argv) {
  static const mw::analysis::Analyzer* const kSuite[] = {
      &mw::nullSafetyCheck::NullSafetyAnalyzer,
      &mw::relationsCheck::RelationsAnalyzer,
  };
  mw::driver::Main(argc, argv, kSuite);
}
