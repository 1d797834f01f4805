/*
 * Implements the recording surface: each setter stores its value in the matching public field and
 * appends a line to `calls`, and each drawing call appends a line that carries the pen or font
 * state in force at that moment. A test can therefore compare a whole pass as one list of strings,
 * or only its drawing lines through `Shapes`, which filters the same log by prefix. No call draws
 * anything.
 */
#include "RecordingSurface.h"

#include <cstdio>

namespace kelvo::test {
namespace {

// Zero-padded lowercase hex, e.g. 0xff prints as "0000ff"; six is only a minimum width, so larger
// values print all their digits.
std::string Hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06x", c);
  return buf;
}

// e.g. Join("MoveTo", 3, -4) gives "MoveTo 3 -4".
std::string Join(const char *name, std::int32_t a, std::int32_t b) {
  return std::string(name) + " " + std::to_string(a) + " " + std::to_string(b);
}

std::string Join(const char *name, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  return Join(name, a, b) + " " + std::to_string(c) + " " + std::to_string(d);
}

} // namespace

void RecordingSurface::SetPenColor(Color c) {
  penColor = c;
  calls.push_back("PenColor " + Hex(c));
}
void RecordingSurface::SetPenWidth(int w) {
  penWidth = w;
  calls.push_back("PenWidth " + std::to_string(w));
}
// Any mode other than Copy is logged as NotXor.
void RecordingSurface::SetPenMode(PenMode m) {
  penMode = m;
  calls.push_back(m == PenMode::Copy ? "PenMode Copy" : "PenMode NotXor");
}
// The brush is only logged, not kept in a field, so a line's log does not show it.
void RecordingSurface::SetBrushStyle(BrushStyle s) {
  calls.push_back(s == BrushStyle::Clear ? "Brush Clear" : "Brush Solid");
}
void RecordingSurface::SetFontColor(Color c) {
  fontColor = c;
  calls.push_back("FontColor " + Hex(c));
}
// No colour is logged here because nothing is drawn; only the following LineTo shows the pen.
void RecordingSurface::MoveTo(std::int32_t x, std::int32_t y) { calls.push_back(Join("MoveTo", x, y)); }
void RecordingSurface::LineTo(std::int32_t x, std::int32_t y) {
  // e.g. "LineTo 5 6 0000ff w2" for a blue pen two pixels wide.
  calls.push_back(Join("LineTo", x, y) + " " + Hex(penColor) + " w" + std::to_string(penWidth));
}
void RecordingSurface::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  calls.push_back(Join("Rectangle", x1, y1, x2, y2) + " " + Hex(penColor) + " w" + std::to_string(penWidth));
}
void RecordingSurface::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  calls.push_back(Join("Ellipse", x1, y1, x2, y2) + " " + Hex(penColor) + " w" + std::to_string(penWidth));
}
void RecordingSurface::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
  // Text carries the font colour, not the pen colour.
  calls.push_back(Join("Text", x, y) + " " + std::string(text) + " " + Hex(fontColor));
}
void RecordingSurface::Erase() { calls.push_back("Erase"); }
void RecordingSurface::SetStatusText(int field, std::string_view text) {
  // `at` throws std::out_of_range for a field outside 0 to 5, before anything is logged.
  status.at(static_cast<std::size_t>(field)) = std::string(text);
  calls.push_back("Status " + std::to_string(field) + " " + std::string(text));
}
void RecordingSurface::SetCursor(CursorShape shape) {
  cursor = shape;
  calls.push_back(shape == CursorShape::HourGlass ? "Cursor HourGlass" : "Cursor Default");
}

// `rfind(prefix, 0) == 0` is a starts-with test; setter, Erase, Status and Cursor lines are
// dropped, and MoveTo lines are kept.
std::vector<std::string> RecordingSurface::Shapes() const {
  std::vector<std::string> out;
  for (const auto &c : calls)
    if (c.rfind("Ellipse", 0) == 0 || c.rfind("Rectangle", 0) == 0 || c.rfind("Text", 0) == 0 ||
        c.rfind("LineTo", 0) == 0 || c.rfind("MoveTo", 0) == 0)
      out.push_back(c);
  return out;
}

} // namespace kelvo::test
