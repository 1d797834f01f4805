// kelvo FOLDER --export OUT.png: the board loaded, fitted, drawn and written
// without any window, for scripts and test stations; "--export -" writes the
// picture to standard output.
#pragma once

#include "ui/CommandLine.h"

namespace kelvo {

// Runs the export the command line asks for; the process's exit status: 0
// when the picture was written, 1 when the board did not load or the picture
// could not be written (the reasons on standard error).
int ExportHeadless(const CommandLine &commandLine);

} // namespace kelvo
