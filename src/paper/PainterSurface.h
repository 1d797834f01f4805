// The drawing pass straight onto any QPainter, for paper and vector files
// (print, PDF, SVG): every shape and label is a vector call, nothing is made
// into a bitmap, and every colour goes through an ink map first, so that a
// board drawn for a black screen reads on white paper. The surface covers
// `size` pixels of the painter's current coordinates; what lies outside is
// left to the painter's clip.
#pragma once

#include <QFont>
#include <QPainter>
#include <QSize>
#include <functional>

#include "view/DrawSurface.h"

namespace kelvo {

// Colours of the board's screen picture to those of paper: the black ground
// turns white; the outline dark grey; boxes mid grey; unmarked pins and nails
// dark blue; the search colours red, yellow and white to red, amber and
// violet inks; any other colour too light for white paper darkened until it
// stands out from it at least 3 : 1.
Color PaperInk(Color screen);

class PainterSurface : public DrawSurface {
public:
  using Ink = std::function<Color(Color)>;

  PainterSurface(QPainter &painter, QSize size, Ink ink, const QFont &font);

  void SetPenColor(Color c) override;
  void SetPenWidth(int w) override;
  void SetPenMode(PenMode m) override { mode_ = m; }
  PenMode GetPenMode() const override { return mode_; }
  void SetBrushStyle(BrushStyle) override {}
  void SetFontColor(Color c) override { fontColor_ = c; }
  void MoveTo(std::int32_t x, std::int32_t y) override { current_ = QPointF(x, y); }
  void LineTo(std::int32_t x, std::int32_t y) override;
  void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;
  std::int32_t TextWidth(std::string_view text) const override;
  void Erase() override;
  std::optional<Point> Size() const override { return Point{size_.width(), size_.height()}; }
  void SetStatusText(int, std::string_view) override {}
  void SetCursor(CursorShape) override {}

private:
  bool Outside(qreal l, qreal t, qreal r, qreal b) const;
  QColor Q(Color c) const;
  void ApplyPen();

  QPainter &p_;
  QSize size_;
  Ink ink_;
  QFont font_;
  QFontMetrics metrics_;
  Color penColor_ = 0;
  int penWidth_ = 1;
  PenMode mode_ = PenMode::Copy;
  Color fontColor_ = 0;
  QPointF current_;
};

} // namespace kelvo
