// kelvo FOLDER --check [--json]: the fixture's own data checked without any
// window, for the engineer who builds the fixture and for scripts. The
// findings go to standard output, grouped under their kinds, then the
// coverage; with --json as one JSON document.
#pragma once

#include "app/CommandLine.h"

namespace kelvo {

// The exit statuses of a check besides 0 (no wiring fault; warnings may
// stand) and kExitWiringFault (5).
inline constexpr int kCheckNotLoaded = 1;   // the board did not load
inline constexpr int kCheckWriteFailed = 1; // standard output refused the result

// Runs the check the command line asks for and returns the exit status.
int CheckHeadless(const CommandLine &commandLine);

} // namespace kelvo
