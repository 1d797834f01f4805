// What the program remembers between runs, in the user's settings
// (~/.config/kelvo/kelvo.conf): the board folder loaded last, for --last;
// the board folders loaded recently; the view's choices (the two-side view,
// the bottom seen from below) and the panels that were open.
#pragma once

#include <QStringList>
#include <cstddef>
#include <string>
#include <vector>

namespace kelvo {

namespace settings {

// The board folder loaded last, in any run, as bytes; empty when none.
std::string LastFolder();
void SetLastFolder(const std::string &folder);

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

// The names of the panels that were open when the program last ended.
QStringList OpenPanels();
void SetOpenPanels(const QStringList &names);

} // namespace settings

} // namespace kelvo
