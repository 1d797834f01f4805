// A drawing surface that keeps every call with its arguments, so a test can
// assert the exact sequence a pass produced.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "view/DrawSurface.h"

namespace kelvo::test {

class RecordingSurface : public DrawSurface {
public:
  void SetPenColor(Color c) override;
  void SetPenWidth(int w) override;
  void SetPenMode(PenMode m) override;
  PenMode GetPenMode() const override { return penMode; }
  void SetBrushStyle(BrushStyle s) override;
  void SetFontColor(Color c) override;
  void MoveTo(std::int32_t x, std::int32_t y) override;
  void LineTo(std::int32_t x, std::int32_t y) override;
  void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;
  // Six pixels a character: a width a test can reckon with.
  std::int32_t TextWidth(std::string_view text) const override { return 6 * static_cast<std::int32_t>(text.size()); }
  void Erase() override;
  std::optional<Point> Size() const override { return size; }
  void SetStatusText(int field, std::string_view text) override;
  void SetCursor(CursorShape shape) override;

  // One line per call, e.g. "Ellipse 10 20 15 15" or "PenColor 0000ff".
  std::vector<std::string> calls;
  // Only the shape and text calls, with the pen or font colour in force.
  std::vector<std::string> Shapes() const;

  std::array<std::string, 6> status;
  PenMode penMode = PenMode::Copy;
  Color penColor = 0;
  Color fontColor = 0;
  int penWidth = 1;
  CursorShape cursor = CursorShape::Default;
  std::optional<Point> size; // none: a surface without bounds
};

} // namespace kelvo::test
