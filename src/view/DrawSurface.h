// What the drawing pass needs from a window: a canvas with a pen, a brush and a
// font colour, six status fields and the application cursor. The Qt window and
// the tests' recorder are its two implementations.
#pragma once

#include <optional>

#include <cstdint>
#include <string_view>

#include "board/BoardState.h"

namespace kelvo {

enum class BrushStyle { Solid, Clear };
enum class CursorShape { Default, HourGlass };

class DrawSurface {
public:
  virtual ~DrawSurface() = default;

  // Canvas. Coordinates are client pixels; shapes take two corners in any order.
  virtual void SetPenColor(Color c) = 0;
  virtual void SetPenWidth(int w) = 0;
  virtual void SetPenMode(PenMode m) = 0;
  virtual PenMode GetPenMode() const = 0;
  virtual void SetBrushStyle(BrushStyle s) = 0;
  virtual void SetFontColor(Color c) = 0;
  virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
  virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
  virtual void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
  virtual void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
  // Text placed by its top-left corner; bytes are 8-bit characters as stored.
  virtual void TextOut(std::int32_t x, std::int32_t y, std::string_view text) = 0;
  // How wide TextOut would draw the text, in pixels.
  virtual std::int32_t TextWidth(std::string_view text) const = 0;
  // Clears the whole board area to the window colour.
  virtual void Erase() = 0;
  // The surface's size in pixels, where it has one: what lies far off it
  // need not be laid out. Nothing for a surface without bounds.
  virtual std::optional<Point> Size() const { return std::nullopt; }

  // Status bar fields 0..5.
  virtual void SetStatusText(int field, std::string_view text) = 0;

  virtual void SetCursor(CursorShape shape) = 0;
};

} // namespace kelvo
