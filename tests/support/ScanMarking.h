// The two searches written as the plain index-order scans they stand for: a
// scan per item over the nails and pins, and per matching pin over the boxes.
// The real marking looks matches up instead; the tests and the search fuzzer
// hold it to exactly these results. `convert` turns an item into a number and
// throws for a malformed one, so each caller can supply its own conversion:
// the number as typed for probes, its int32 value for pin numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/BoardState.h"

namespace kelvo::test {

template <typename Convert> void ScanProbes(BoardState &s, std::string text, std::uint8_t code, Convert &&convert) {
  if (text.empty())
    return;
  for (bool last = false; !last;) {
    const std::size_t comma = text.find(',');
    const std::string item = text.substr(0, comma);
    text = comma == std::string::npos ? "" : text.substr(comma + 1);
    last = text.empty(); // a comma at the very end closes the list
    const std::int64_t n = convert(item);
    for (std::size_t i = 1; i <= s.NailCount; ++i)
      if (n >= 0 && n <= 65535 && s.Nails[i].Number == n) {
        s.Nails[i].Color = code;
        s.CurSide = s.Nails[i].Side;
      }
    for (std::size_t i = 1; i <= s.PinCount; ++i)
      if (n >= 0 && s.Pins[i].Probe == n) {
        s.Pins[i].Color = code;
        s.CurSide = s.Pins[i].Side;
        for (std::size_t j = 1; j <= s.PartCount; ++j)
          if (s.Parts[j].Name == s.Pins[i].Part)
            s.Parts[j].Color = code;
      }
  }
}

template <typename Convert>
void ScanComponentPins(BoardState &s, std::string text, std::uint8_t code, Convert &&convert) {
  auto boxes = [&](std::string_view name) {
    for (std::size_t j = 1; j <= s.PartCount; ++j)
      if (s.Parts[j].Name == name) {
        s.Parts[j].Color = code;
        s.CurSide = s.Parts[j].Side;
      }
  };
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    boxes(text);
    return;
  }
  const std::string name = text.substr(0, comma);
  text = text.substr(comma + 1);
  if (text.empty())
    return;
  for (bool last = false; !last;) {
    comma = text.find(',');
    last = comma == std::string::npos; // a comma always announces another item
    const std::string item = text.substr(0, comma);
    text = last ? "" : text.substr(comma + 1);
    const auto p = static_cast<std::uint16_t>(convert(item));
    for (std::size_t i = 1; i <= s.PinCount; ++i)
      if (s.Pins[i].Part == name && s.Pins[i].PinNo == p) {
        s.Pins[i].Color = code;
        for (std::size_t k = 1; k <= s.NailCount; ++k)
          if (s.Nails[k].Number == s.Pins[i].Probe)
            s.Nails[k].Color = code;
      }
    boxes(name);
  }
}

} // namespace kelvo::test
