// The spellings a tester's report is read with: numbers, designator shapes,
// the words that mark a probe, a pin, a result or a serial number. Shared by
// the tokeniser, the reader and the index; nothing here knows a board.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/Records.h"

namespace kelvo::spelling {

// The most digits a whole number is written with (leading zeros included).
inline constexpr std::size_t kMostDigits = 20;

// The longest part a pin or a designator is read with: longer than any
// name a board holds, for designators of other boards' reports.
inline constexpr std::size_t kLongestPartWord = 8;

// No word longer than this can name an item: a net name at its longest, a
// part and a pin ("U9.42", "U9pin42", with zeros before the pin), a probe
// ("#163").
inline constexpr std::size_t kLongestItemWord =
    std::max({NetStr::Capacity, kLongestPartWord + 3 + kMostDigits, 1 + kMostDigits});

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsLetter(char c) { return IsCapital(c) || (c >= 'a' && c <= 'z'); }
inline bool AllDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit); }

// Decimal digits worth at most 32 bits.
bool WholeNumber(std::string_view s, std::uint32_t &value);

// `w` is `lower` (a word in lower case) in any case.
bool IsWord(std::string_view w, std::string_view lower);

// Letters to lower case, Latin-1's included, into `out`.
void FoldInto(std::string &out, std::string_view s);

template <typename T> void SortUnique(std::vector<T> &v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

// A designator's letters and number ("R31" -> "R", 31), for ranges; false
// for any other shape.
bool SplitDesignator(std::string_view w, std::string_view &prefix, std::uint32_t &number);

// A component package's size code with its family's letters ("R0603",
// "C1206"): shaped like a designator, but on most boards no part's name.
bool PackageCode(std::string_view w);

// A designator-shaped word that is taken for a part even when the board
// lacks it: not a package code, and not numbered with leading zeros ("M001"
// is a step or a measurement, not a part).
bool LikelyDesignator(std::string_view w);

// Words that mark the numbers after them as probes: probe, probes, nail,
// nails, node, nodes, TP (any case).
bool ProbeWord(std::string_view w);
// "probe#77", "node77", "nail#7", "TP#5", "P-0077": a probe in one word.
bool GluedProbe(std::string_view w, std::uint32_t &number);

// Words that mark the numbers after them as pins of the part before: pin,
// pins, pad, pads, ball, balls, with or without "#".
bool PinWord(std::string_view w);
// "pin42", "pin#42", "pad10", "ball7", "p42" (a small p): a pin in one word.
bool GluedPin(std::string_view w, std::uint32_t &pinNo);

// What a word says of the line it stands on.
enum class Verdict : std::uint8_t { None, Pass, Fail };
Verdict VerdictOf(std::string_view w);

// "S/N", "SN", "Serial", "Serial#", "SerialNo": the word before a unit's
// serial number.
bool SerialLabel(std::string_view w);
// "No", "Number", "Nr", "#": a word between a serial label and its value.
bool SerialFiller(std::string_view w);

} // namespace kelvo::spelling
