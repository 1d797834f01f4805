// What the program remembers between runs, in the user's settings
// (~/.config/kelvo/kelvo.conf, under $XDG_CONFIG_HOME when it is set): the
// board folder loaded last, for --last.
//
// The file is opened only when it is an ordinary file that can be read and
// written and reads as settings, or when there is none yet. A named pipe
// there would hold the program up for good, a link to a device would be
// written through, and a file of something else would be overwritten: then
// nothing is remembered in this run, and the window says why once.
#pragma once

#include <QString>
#include <QVariant>
#include <string>

namespace kelvo {

namespace settings {

// The settings file's path, as bytes.
std::string FilePath();

// Why the settings file cannot be used ("it is a named pipe (FIFO), not an
// ordinary file", "it cannot be read and written", "it does not read as
// settings"), or an empty text when it can.
QString Problem();

// The board folder loaded last, in any run, as bytes; empty when none is
// remembered or the file cannot be used.
std::string LastFolder();
// Remembers the folder; what went wrong (Problem(), or why the file could
// not be written) when it could not, else an empty text.
QString SetLastFolder(const std::string &folder);

// Any other value remembered, or `fallback` when none is or the file cannot
// be used; and remembering one, with what went wrong when it could not.
QVariant Value(const QString &key, const QVariant &fallback);
QString SetValue(const QString &key, const QVariant &value);

// Whether names are drawn on the board; off until the user turns them on.
bool ShowNames();
void SetShowNames(bool on);

} // namespace settings

} // namespace kelvo
