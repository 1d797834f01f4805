// Everything a load may write, kept byte for byte, so that a test can say the
// board in memory did not change at all: the base scale, the counts and every
// slot of the four arrays, beyond the counts too.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "board/BoardFiles.h"

namespace kelvo::test {

class BoardSnapshot {
public:
  explicit BoardSnapshot(const BoardState &s) {
    bytes_.reserve(sizeof s.BaseScale + 4 * sizeof s.NailCount + Size(s.Nails) + Size(s.Pins) + Size(s.Parts) +
                   Size(s.Outline));
    KeepValue(s.BaseScale);
    for (std::uint16_t count : {s.NailCount, s.PinCount, s.PartCount, s.OutlineCount})
      KeepValue(count);
    Keep(s.Nails);
    Keep(s.Pins);
    Keep(s.Parts);
    Keep(s.Outline);
  }
  bool operator==(const BoardSnapshot &) const = default;

private:
  // Bytes, not each byte widened to a number: a full board is some megabytes.
  template <typename Array> static std::size_t Size(const Array &records) {
    return Array::Capacity * EncodeRecord(records[1]).size();
  }
  template <typename Value> void KeepValue(Value v) {
    unsigned char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    bytes_.insert(bytes_.end(), raw, raw + sizeof v);
  }
  template <typename Array> void Keep(const Array &records) {
    for (std::size_t k = 1; k <= Array::Capacity; ++k) {
      const auto rec = EncodeRecord(records[k]);
      bytes_.insert(bytes_.end(), rec.begin(), rec.end());
    }
  }

  std::vector<std::uint8_t> bytes_;
};

} // namespace kelvo::test
