// Everything a load may write, kept byte for byte, so that a test can say the
// board in memory did not change at all: the base scale, the counts and every
// slot of the four arrays, beyond the counts too.
#pragma once

#include <cstdint>
#include <vector>

#include "board/BoardFiles.h"

namespace kelvo::test {

class BoardSnapshot {
public:
  explicit BoardSnapshot(const BoardState &s) {
    bytes_.push_back(s.BaseScale);
    for (std::uint16_t count : {s.NailCount, s.PinCount, s.PartCount, s.OutlineCount})
      bytes_.push_back(count);
    Keep(s.Nails);
    Keep(s.Pins);
    Keep(s.Parts);
    Keep(s.Outline);
  }
  bool operator==(const BoardSnapshot &) const = default;

private:
  template <typename Array> void Keep(const Array &records) {
    for (std::size_t k = 1; k <= Array::Capacity; ++k) {
      const auto rec = EncodeRecord(records[k]);
      bytes_.insert(bytes_.end(), rec.begin(), rec.end());
    }
  }

  std::vector<std::int64_t> bytes_;
};

} // namespace kelvo::test
