// The driver's entry: checks the suite, parses the command line and
// dispatches to the usage text, help, vet-tool mode or a standalone run,
// then ends the process with the status of what it ran.
//
// Threads: called once, on the main thread; never returns.

#ifndef MODELWARDEN_DRIVER_DRIVERMAIN_H_
#define MODELWARDEN_DRIVER_DRIVERMAIN_H_

#include <span>
#include <string>

#include "analysis/pass.h"
#include "driver/console.h"
#include "loader/goList.h"

namespace mw::driver {

// Everything Main does short of ending the process: returns the exit
// status. The console's program name must be the last element of argv0.
int Dispatch(const Console& console, const std::string& argv0,
             std::span<const std::string> args,
             std::span<const analysis::Analyzer* const> suite,
             loader::GoListRunner& runner);

// Runs the program with the process's arguments and ends the process; a
// run that lost output ends as FinishOutput says.
[[noreturn]] void Main(int argc, char** argv,
                       std::span<const analysis::Analyzer* const> suite);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_DRIVERMAIN_H_
