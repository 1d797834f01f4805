// What the program remembers between runs, in the user's settings
// (~/.config/kelvo/kelvo.conf, under $XDG_CONFIG_HOME when it is set): the
// board folder loaded last, for --last; the board folders loaded recently;
// the view's choices (the two-side view, the bottom seen from below, names on
// the board) and the panels that were open.
//
// The file is opened only when it is an ordinary file that can be read and
// written and reads as settings, or when there is none yet. A named pipe
// there would hold the program up for good, a link to a device would be
// written through, and a file of something else would be overwritten: then
// nothing is remembered in this run, and the window says why once.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <string>
#include <vector>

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

// How many recent board folders are kept.
inline constexpr std::size_t kRecentFolders = 10;

// The board folders that loaded, newest first, each once, at most
// kRecentFolders; as bytes, each ending with the separator.
std::vector<std::string> RecentFolders();
// `folder` put first among them.
void AddRecentFolder(const std::string &folder);
// The rule itself: `folder` first, then `list` without it (folders compared
// as board folders), cut to `limit`. Empty paths are dropped.
std::vector<std::string> WithRecentFirst(const std::vector<std::string> &list, const std::string &folder,
                                         std::size_t limit = kRecentFolders);

// The view's choices; both off until the user turns them on.
bool TwoSidesChosen();
void SetTwoSidesChosen(bool on);
bool BottomFromBelowChosen();
void SetBottomFromBelowChosen(bool on);

// Where the records (notes, unit records) are kept: empty for the SQLite
// file in the user's data folder, else a file path, a server's address or a
// service name (never a password: the dialog and the command line refuse one).
QString ChosenRecordsLocation();
QString SetChosenRecordsLocation(const QString &location);

// What one unit of a board's coordinates is ("mm", "mil", "um"), by the
// board's identity (the digest of its files); empty when nobody said.
QString BoardUnit(const QString &board);
void SetBoardUnit(const QString &board, const QString &unit);

// The names of the panels that were open when the program last ended.
QStringList OpenPanels();
void SetOpenPanels(const QStringList &names);

} // namespace settings

} // namespace kelvo
