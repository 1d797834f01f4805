/*
 * Encodes a BoardDescription into the board's data files. Each record list is turned into bytes by
 * running EncodeRecord on every record in order and joining the results. The base scale is written
 * as four bytes, lowest first. Every file is written whole through WriteBytes, which throws when
 * the stream reports a failure. The Make helpers only copy their arguments into a fresh record, so
 * fixtures can build records in one expression.
 */
#include "BoardWriter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "board/BoardFiles.h"

namespace kelvo {
namespace {

// Keeps the records' order in the output; an empty list gives an empty byte vector, and so an
// empty file.
template <typename T> std::vector<std::uint8_t> EncodeAll(const std::vector<T> &records) {
  std::vector<std::uint8_t> bytes;
  for (const T &r : records) {
    const auto rec = EncodeRecord(r);
    bytes.insert(bytes.end(), rec.begin(), rec.end());
  }
  return bytes;
}

std::string Join(const std::string &folder, const char *name) {
  return (std::filesystem::path(folder) / name).string();
}

} // namespace

void WriteBytes(const std::string &path, const std::vector<std::uint8_t> &bytes) {
  // The truncating open replaces any earlier content, so a fixture written twice never keeps stale
  // trailing bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close(), so a failure while flushing the buffered bytes is caught as well as one
  // during write().
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

void WriteBoard(const std::string &folder, const BoardDescription &b) {
  // Does nothing if the folder already exists; only a failure to create it throws here.
  std::filesystem::create_directories(folder);
  const auto scale = static_cast<std::uint32_t>(b.BaseScale);
  // Lowest byte first: a BaseScale of 10240 (0x2800) is written as 0x00, 0x28, 0x00, 0x00.
  WriteBytes(Join(folder, kInfoFile), {static_cast<std::uint8_t>(scale), static_cast<std::uint8_t>(scale >> 8),
                                       static_cast<std::uint8_t>(scale >> 16), static_cast<std::uint8_t>(scale >> 24)});
  // One file per record kind, each named by a constant, so a reader of these files sees the same
  // names.
  WriteBytes(Join(folder, kNailsFile), EncodeAll(b.Nails));
  WriteBytes(Join(folder, kPinsFile), EncodeAll(b.Pins));
  WriteBytes(Join(folder, kPartsFile), EncodeAll(b.Parts));
  WriteBytes(Join(folder, kOutlineFile), EncodeAll(b.Outline));
}

Nail MakeNail(std::uint16_t number, double x, double y, const char *side, std::uint8_t color) {
  Nail n;
  n.Number = number;
  n.X = x;
  n.Y = y;
  n.Side = side;
  n.Color = color;
  return n;
}

Pin MakePin(const char *part, std::uint16_t pinNo, double x, double y, const char *side, const char *net,
            std::uint32_t probe, std::uint8_t color) {
  Pin p;
  p.Part = part;
  p.PinNo = pinNo;
  p.X = x;
  p.Y = y;
  p.Side = side;
  p.Net = net;
  p.Probe = probe;
  p.Color = color;
  return p;
}

PartBox MakePart(const char *name, double x1, double y1, double x2, double y2, const char *side, std::uint8_t color) {
  PartBox b;
  b.Name = name;
  b.X1 = x1;
  b.Y1 = y1;
  b.X2 = x2;
  b.Y2 = y2;
  b.Side = side;
  b.Color = color;
  return b;
}

OutlinePoint MakeOutlinePoint(double x, double y, const char *side) {
  OutlinePoint o;
  o.X = x;
  o.Y = y;
  o.Side = side;
  return o;
}

} // namespace kelvo
