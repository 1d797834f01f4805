// What a tester's report names, read without any window: the text given by
// --report (a file or standard input, in any of the encodings testers save)
// and --find, read against the board as the find panel reads it, and with
// --json printed as one JSON object:
//
//   {"board": "...", "serial": "..." or null,
//    "rows": [{"kind", "item", "state", "text", "lines"}], "unread": N}
//
// The export (HeadlessExport) reads its report the same way.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "search/FindSession.h"

namespace kelvo {

// The exit statuses of a reading besides 0 (every item named is on the
// board), 1 (the board did not load) and 2 (a report that cannot be read).
inline constexpr int kReadSomeMissing = 3;  // some item named is not on the board
inline constexpr int kReadNamedNothing = 4; // a report with text named nothing, or held no text

// The text to read: --find's, then the report's, decoded to 8-bit text. On
// a report that cannot be read, false with the reason in `why`. `hasText`
// is false when neither holds any text.
struct TextToRead {
  std::string text;
  bool hasText = false;
};
bool ReadTextToRead(const CommandLine &commandLine, TextToRead &read, std::string &why);

// The exit status a reading gives: 4 for text that named nothing (or no
// text), said on standard error; 3 when some row is not on the board; else 0.
int ReadingStatus(const FindResult &result, bool hasText);

// The reading as the JSON object above; `board` is the folder.
QByteArray ReadingJson(const std::string &board, const FindSession &session);

// `line` to `to` as one line, each line of `text`, their control characters
// as '?': no text of a report or a folder's name steers the terminal.
void PrintPlainLine(std::FILE *to, QString line);
void PrintPlainLines(std::FILE *to, const QString &text);

// kelvo FOLDER --report FILE|- | --find TEXT --json: prints the JSON object
// and returns the exit status.
int ReadHeadless(const CommandLine &commandLine);

} // namespace kelvo
