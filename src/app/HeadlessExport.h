// kelvo FOLDER --export OUT: the board loaded, fitted, drawn and written
// without any window, for scripts and test stations. OUT's extension picks
// PNG, PDF or SVG; "--export -" writes a PNG to standard output. With
// --report FILE (- for standard input) or --find TEXT, what the text names
// is marked first, each row in its colour, and fitted unless --fit board.
#pragma once

#include "app/CommandLine.h"

namespace kelvo {

// The exit statuses of an export.
inline constexpr int kExportWritten = 0;     // written; every target found
inline constexpr int kExportFailed = 1;      // the board did not load, or the file could not be written
inline constexpr int kExportMisuse = 2;      // a report that cannot be read
inline constexpr int kExportSomeMissing = 3; // written; some targets are not on the board
// 4 (kReadNamedNothing): written; the report or --find named nothing, or held no text

// Runs the export the command line asks for and returns the exit status.
// On success the written path is printed, then one line per row of the
// report ("U9.42 pin · 1 pin · top", "R999 · not on this board"), or with
// --json the reading as one JSON object (see HeadlessRead.h); with
// "--export -" those lines go to standard error. Reasons for a failure go to
// standard error.
int ExportHeadless(const CommandLine &commandLine);

} // namespace kelvo
