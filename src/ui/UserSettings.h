// What the program remembers between runs, in the user's settings
// (~/.config/kelvo/kelvo.conf): the board folder loaded last, for --last.
#pragma once

#include <string>

namespace kelvo {

namespace settings {

// The board folder loaded last, in any run, as bytes; empty when none.
std::string LastFolder();
void SetLastFolder(const std::string &folder);

// Whether names are drawn on the board; off until the user turns them on.
bool ShowNames();
void SetShowNames(bool on);

} // namespace settings

} // namespace kelvo
