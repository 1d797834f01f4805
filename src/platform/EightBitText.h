// The board's names are 8-bit characters, shown as Latin-1; text typed or
// read from a report goes back the same way, so that the core, which knows
// no Qt, matches bytes.
#pragma once

#include <QString>
#include <string>

namespace kelvo {

// Text as the matcher reads it: one byte a character, Latin-1; a character
// beyond it stands as SUB, a byte that no name of a well-formed board holds.
std::string FindTextBytes(const QString &text);

// 8-bit characters as Latin-1.
QString Latin1(const std::string &bytes);

} // namespace kelvo
