// The program's command line:
//
//   kelvo [--last] [FOLDER] [--watch LOGDIR [--watch-pattern GLOB]]
//   kelvo FOLDER (--report FILE|- | --find TEXT) [--new-window]
//   kelvo --export OUT [--report FILE|-] [--find TEXT] [--json]
//         [--fit found|board] [--side T|B|both] [--size WxH] [FOLDER]
//   kelvo --report FILE|- [--find TEXT] --json [FOLDER]
//   kelvo --export REPORT.pdf|REPORT.csv --unit SERIAL [--records LOCATION] [FOLDER]
//   kelvo --check [--json] [FOLDER]
//   kelvo [--records LOCATION] [FOLDER]
//   kelvo --help | --version
//
// Read with Qt's parser, but before any application object exists, so that
// --help, --version and a wrong use answer without a display. Arguments are
// taken as the bytes the shell gave: a folder whose name is not valid UTF-8
// comes through whole.
#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <string>

namespace kelvo {

struct CommandLine {
  enum class Action { Run, Help, Version, Export, Check, Read, Error };
  Action action = Action::Run;
  std::optional<std::string> folder; // FOLDER, as bytes
  bool last = false;                 // --last
  std::string exportPath;            // --export, as bytes
  char side = 'T';                   // --side: 'T', 'B', or '2' for both
  bool sideGiven = false;            // --side was given
  std::optional<std::string> report; // --report: a file, or "-" for standard input
  QString find;                      // --find
  bool findGiven = false;            // --find was given (an empty TEXT too)
  bool fitBoard = false;             // --fit board: the whole board, not what was found
  QSize size{1920, 1080};            // --size
  bool json = false;                 // --json, with --check, --report or --find
  QString records;                   // --records: where the records are, for this run; empty for the setting
  QString unit;                      // --unit: the serial whose repair report --export writes
  std::optional<std::string> watch;  // --watch: a log folder to follow, as bytes
  QString watchPattern;              // --watch-pattern: a wildcard on the logs' names
  bool newWindow = false;            // --new-window: a window of its own, not the one open
  QString error;                     // what was wrong, for Action::Error
  QString text;                      // what to print for Help, Version and Error
};

CommandLine ParseCommandLine(int argc, const char *const *argv);

} // namespace kelvo
