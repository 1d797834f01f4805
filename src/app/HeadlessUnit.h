// kelvo FOLDER --unit SERIAL --export report.pdf|report.csv: a unit's repair
// report written without any window, from the records this station uses
// (the setting, or --records), for scripts and the shop's own archive.
#pragma once

#include "app/CommandLine.h"

namespace kelvo {

// The exit statuses of a unit's report (beside those of an export).
inline constexpr int kUnitWritten = 0; // written
inline constexpr int kUnitFailed = 1;  // the board or the records could not be read, or the file not written
inline constexpr int kUnitMisuse = 2;  // a wrong command line (told by the parser)
inline constexpr int kUnitUnknown = 6; // no unit of that serial is recorded for this board

// Writes the report the command line asks for and returns the exit status;
// prints the written path, or the reason on standard error.
int ExportUnitHeadless(const CommandLine &commandLine);

} // namespace kelvo
