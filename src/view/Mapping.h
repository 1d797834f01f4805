// World coordinates to pixels, the marker size, and the colour table.
#pragma once

#include <cstdint>
#include <optional>

#include "board/BoardState.h"

namespace kelvo {

// Named colours, 0x00BBGGRR.
inline constexpr Color kBlack = 0x00000000;
inline constexpr Color kBlue = 0x00FF0000;
inline constexpr Color kAqua = 0x00FFFF00;
inline constexpr Color kGray = 0x00808080;
inline constexpr Color kFuchsia = 0x00FF00FF;
inline constexpr Color kGreen = 0x00008000;
inline constexpr Color kLime = 0x0000FF00;
inline constexpr Color kSilver = 0x00C0C0C0;
inline constexpr Color kMaroon = 0x00000080;
inline constexpr Color kNavy = 0x00800000;
inline constexpr Color kOlive = 0x00008080;
inline constexpr Color kPurple = 0x00800080;
inline constexpr Color kRed = 0x000000FF;
inline constexpr Color kTeal = 0x00808000;
inline constexpr Color kWhite = 0x00FFFFFF;
inline constexpr Color kYellow = 0x0000FFFF;

// A colour code from the data files outside 1..17 has no palette entry; such
// items are drawn in this orange so that they stand out as odd data.
inline constexpr Color kOutOfPaletteColor = 0x0000A5FF;

inline constexpr std::uint8_t kPaletteNailLabel = 2;
inline constexpr std::uint8_t kPalettePartLabel = 7;
inline constexpr std::uint8_t kPalettePick = 7;
inline constexpr std::uint8_t kPaletteOutline = 13;

inline constexpr std::int32_t kPixelsPerScale = 1024;

// Stores the 17 colours of the codes; calling it again changes nothing.
void SetDefaultPalette(BoardState &s);

// The colour of a code; codes outside 1..17 give kOutOfPaletteColor.
Color PaletteColor(const BoardState &s, std::uint8_t code);

// trunc(v / Scale * 1024) in extended precision. Results beyond the int32
// range saturate, NaN lands far off screen (int32 minimum), and a Scale of zero or below (no usable zoom)
// gives 0 for every v: callers that draw or pick check HasUsableScale first.
std::int32_t ToScreen(const BoardState &s, double v);

// Where a pin or nail of the viewed side lies on screen: the bottom-left
// pixel of its marker. Items of the other side, or of no side, have none.
template <typename Item> std::optional<Point> MarkerCorner(const BoardState &s, const Item &item) {
  if (!(item.Side == s.CurSide))
    return std::nullopt;
  return Point{ToScreen(s, item.X), ToScreen(s, item.Y)};
}

// The side of a pin or nail marker in pixels: ToScreen(20), at least 2.
std::int32_t MarkerSize(const BoardState &s);

inline bool HasUsableScale(const BoardState &s) { return s.Scale > 0; }

// Clamps a 64-bit pixel sum back into the int32 range.
std::int32_t Clamp32(std::int64_t v);

// a + b for pixel corners: formed in 64 bits so that a saturated pixel plus a
// marker size cannot wrap.
inline std::int32_t AddPixels(std::int32_t a, std::int64_t b) { return Clamp32(static_cast<std::int64_t>(a) + b); }

// trunc(v) for a value that may lie outside the int32 range or be NaN.
std::int32_t TruncToInt32(long double v);

} // namespace kelvo
