/*
 * Turns world coordinates into pixels with saturating integer arithmetic, derives the marker size
 * from that mapping and looks up palette colours; ToScreen funnels through TruncToInt32, so every
 * pixel it returns fits int32.
 */
#include "view/Mapping.h"

#include <cmath>
#include <limits>

namespace kelvo {

void SetDefaultPalette(BoardState &s) {
  s.Palette = {kBlack,  kBlue, kAqua,  kGray,   kFuchsia, kGray,   kGreen, kLime,  kSilver,
               kMaroon, kNavy, kOlive, kPurple, kRed,     kSilver, kTeal,  kWhite, kYellow};
}

// Slot 0 of the palette is never returned: code 0 and codes above 17 both give the orange.
Color PaletteColor(const BoardState &s, std::uint8_t code) {
  if (code < 1 || code > 17)
    return kOutOfPaletteColor;
  return s.Palette[code];
}

std::int32_t TruncToInt32(long double v) {
  if (std::isnan(v)) // lies nowhere: keep it far off screen
    return std::numeric_limits<std::int32_t>::min();
  constexpr long double lo = std::numeric_limits<std::int32_t>::min();
  constexpr long double hi = std::numeric_limits<std::int32_t>::max();
  if (v <= lo)
    return std::numeric_limits<std::int32_t>::min();
  if (v >= hi)
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v); // truncates toward zero
}

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ToScreen(const BoardState &s, double v) {
  if (!HasUsableScale(s))
    return 0;
  // One rounding in the division, then an exact scaling by a power of two.
  const long double q = static_cast<long double>(v) / static_cast<long double>(s.Scale);
  return TruncToInt32(q * 1024.0L);
}

// At Scale 1000 a marker is trunc(20 / 1000 * 1024) = 20 pixels; at Scale 25000 it would be 0 and
// is raised to 2.
std::int32_t MarkerSize(const BoardState &s) {
  const std::int32_t m = ToScreen(s, 20.0);
  return m < 2 ? 2 : m;
}

} // namespace kelvo
