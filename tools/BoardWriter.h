// Writes the five data files of a board from an in-memory description. The
// build uses it for the demo board, the tests for their fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/Records.h"

namespace kelvo {

struct BoardDescription {
  std::int32_t BaseScale = 0;
  std::vector<Nail> Nails;
  std::vector<Pin> Pins;
  std::vector<PartBox> Parts;
  std::vector<OutlinePoint> Outline;
};

// Writes info.pos, Nails.pos, Pins.pos, PinsBD.pos and KelvoBD.pos into
// `folder` (created if missing). Throws std::runtime_error when a file cannot
// be written.
void WriteBoard(const std::string &folder, const BoardDescription &board);

// Writes raw bytes to one file; tests use it for damaged files.
void WriteBytes(const std::string &path, const std::vector<std::uint8_t> &bytes);

// Convenience constructors for fixtures.
Nail MakeNail(std::uint16_t number, double x, double y, const char *side, std::uint8_t color = 1);
Pin MakePin(const char *part, std::uint16_t pinNo, double x, double y, const char *side, const char *net,
            std::uint32_t probe, std::uint8_t color = 1);
PartBox MakePart(const char *name, double x1, double y1, double x2, double y2, const char *side,
                 std::uint8_t color = 3);
OutlinePoint MakeOutlinePoint(double x, double y, const char *side);

} // namespace kelvo
