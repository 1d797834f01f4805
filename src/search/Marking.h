// Highlights: a highlight is nothing but the colour code in a record's Color
// byte. Both searches start from ResetHighlights and then mark entry line by
// entry line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "board/BoardState.h"

namespace kelvo {

// A typed number that is not one. what() is "'<item>' is not a valid integer
// value", the item exactly as cut from its list.
class ConvertError : public std::runtime_error {
public:
  explicit ConvertError(std::string_view item);
};

// Optional leading spaces (a tab is not one), then an optional sign and
// decimal digits within the int32 range, or "$", "x" or "0x" (no sign before
// them) and hexadecimal digits worth up to 32 bits, taken as an int32 pattern.
// Nothing may follow. Throws ConvertError otherwise.
std::int32_t StrToInt(std::string_view text);

// The same syntax, as the number the user wrote: a decimal keeps its sign,
// and a hexadecimal number is the unsigned value of its up to 32 bits (so
// "$FFFFFFFF" is 4294967295, not -1). Throws ConvertError like StrToInt.
std::int64_t TypedNumber(std::string_view text);

// Nails and pins to code 1, part boxes to code 3.
void ResetHighlights(BoardState &s);

// Marks by one comma-separated list of probe numbers: nails by Number, pins by
// Probe, and the boxes of those pins' components by name. Each number is
// compared whole (TypedNumber): a number outside 0..65535 is no nail's, and a
// pin's 32-bit probe matches only its own number. CurSide follows the last
// nail or pin found. Throws ConvertError at the first malformed item, keeping
// the marks made before it.
void MarkProbes(BoardState &s, std::string text, std::uint8_t code);

// Marks by one entry line "NAME,pin,pin,...": the named component's pins, the
// nails wired to them and every box of that name. CurSide follows the last box
// found. Throws ConvertError at the first malformed pin number.
void MarkComponentPins(BoardState &s, std::string text, std::uint8_t code);

// One of the two markings above.
using MarkLine = void (*)(BoardState &, std::string, std::uint8_t);

// The colour codes of a search dialog's three lines, first to third.
inline constexpr std::array<std::uint8_t, 3> kLineCodes = {kCodeHighlight1, kCodeHighlight2, kCodeHighlight3};

// What a search dialog runs on OK: the home view, shown at once through
// `showHomeView` (which redraws); every highlight reset; then each non-empty
// line marked with its code, first to third. A malformed item ends the
// marking where it stands: what was marked before it stays, and its message
// is returned. Nothing when every line was taken.
std::optional<std::string> RunHighlightSearch(BoardState &s, const std::array<std::string, 3> &lines, MarkLine mark,
                                              const std::function<void()> &showHomeView);

} // namespace kelvo
