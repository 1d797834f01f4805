// The reference for the surface's pixels: a plain painter surface that hands
// each call straight to QPainter, both surfaces fed the same calls, and the
// comparison of their whole images.
#pragma once

#include <QPainter>
#include <QTest>
#include <QtMath>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "DemoBoard.h"
#include "board/BoardFiles.h"
#include "render/QtSurface.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/StartView.h"
#include "view/Transforms.h"

namespace kelvo::test {

// Every call goes to QPainter as it comes, with the surface's pen (square
// caps, miter joins, no antialiasing), its brush, its pen modes and its text
// placement by the font's ascent. It shares no code with the surface.
class PainterSurface : public DrawSurface {
public:
  // The image has the logical size times `ratio`, rounded up (800 x 500 at 1.5 gives 1200 x 750),
  // and starts black as Erase leaves it.
  PainterSurface(QSize size, const QFont &font, double ratio = 1)
      : image_(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)), QImage::Format_RGB32), size_(size),
        font_(font) {
    // With the ratio set, drawing stays in logical coordinates and the painter scales it onto the
    // image.
    image_.setDevicePixelRatio(ratio);
    image_.fill(Qt::black);
  }

  // Ending the painter flushes pending drawing into the image; the next drawing call makes a new
  // painter through Painter, which reapplies the stored state.
  const QImage &Image() {
    painter_.reset();
    return image_;
  }

  // State is stored even when no painter exists; Painter applies the stored values when it makes
  // one, so no setting is lost across Image or Erase.
  void SetPenColor(Color c) override {
    penColor_ = c;
    ApplyPen();
  }
  void SetPenWidth(int w) override {
    penWidth_ = w;
    ApplyPen();
  }
  void SetPenMode(PenMode m) override {
    penMode_ = m;
    if (painter_)
      painter_->setCompositionMode(Mode());
  }
  PenMode GetPenMode() const override { return penMode_; }
  void SetBrushStyle(BrushStyle s) override {
    brush_ = s;
    if (painter_)
      painter_->setBrush(Brush());
  }
  void SetFontColor(Color c) override { fontColor_ = c; }
  void MoveTo(std::int32_t x, std::int32_t y) override { current_ = QPoint(x, y); }
  // The current point moves even when the line is skipped, so the next LineTo starts where the
  // caller expects.
  void LineTo(std::int32_t x, std::int32_t y) override {
    const QPointF from(current_), to(x, y);
    current_ = QPoint(x, y);
    if (Offscreen(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::max(from.x(), to.x()),
                  std::max(from.y(), to.y())))
      return;
    Painter().drawLine(QLineF(from, to));
  }
  // Corners are put in order, so (10, 10, 0, 0) draws the same box as (0, 0, 10, 10).
  void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    const qreal l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    if (!Offscreen(l, t, r, b))
      Painter().drawRect(QRectF(l, t, r - l, b - t));
  }
  void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    const qreal l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    if (!Offscreen(l, t, r, b))
      Painter().drawEllipse(QRectF(l, t, r - l, b - t));
  }
  void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override {
    // The text's box is taken as 400 by 40 pixels from its top-left corner for the offscreen test.
    if (Offscreen(x, y, static_cast<qreal>(x) + 400, static_cast<qreal>(y) + 40))
      return;
    QPainter &p = Painter();
    const QPen pen = p.pen();
    const auto mode = p.compositionMode();
    // Text is drawn opaquely in the font colour; pen and mode are put back afterwards so later
    // lines keep NotXor and the pen in force.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QtSurface::ToQColor(fontColor_));
    // `y` is the top of the text while drawText takes a baseline, hence the ascent added.
    p.drawText(QPointF(x, static_cast<qreal>(y) + p.fontMetrics().ascent()),
               QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    p.setPen(pen);
    p.setCompositionMode(mode);
  }
  // Measured with the stored font, so no painter is needed and the call stays const.
  std::int32_t TextWidth(std::string_view text) const override {
    return QFontMetrics(font_).horizontalAdvance(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  }
  // The painter ends before the fill; drawing after Erase gets a fresh one with the stored state.
  void Erase() override {
    painter_.reset();
    image_.fill(Qt::black);
  }
  void SetStatusText(int, std::string_view) override {}
  void SetCursor(CursorShape) override {}

private:
  // NotXor maps to the raster operation; every other mode draws over the destination.
  QPainter::CompositionMode Mode() const {
    return penMode_ == PenMode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                       : QPainter::CompositionMode_SourceOver;
  }
  QBrush Brush() const { return brush_ == BrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(Qt::white); }
  // Made lazily on first drawing, setting mode, pen and brush from the stored values.
  QPainter &Painter() {
    if (!painter_) {
      painter_ = std::make_unique<QPainter>(&image_);
      painter_->setRenderHint(QPainter::Antialiasing, false);
      painter_->setFont(font_);
      painter_->setCompositionMode(Mode());
      ApplyPen();
      painter_->setBrush(Brush());
    }
    return *painter_;
  }
  void ApplyPen() {
    if (!painter_)
      return;
    QPen pen(QtSurface::ToQColor(penColor_));
    pen.setWidth(penWidth_);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(pen);
  }
  // True only when the box lies wholly more than 8 logical pixels beyond an edge; e.g. on 800
  // wide, a box from 809 onwards is skipped, one from 808 is drawn.
  bool Offscreen(qreal l, qreal t, qreal r, qreal b) const {
    return r < -8 || b < -8 || l > size_.width() + 8 || t > size_.height() + 8;
  }

  QImage image_;
  QSize size_;
  std::unique_ptr<QPainter> painter_;
  QFont font_;
  Color penColor_ = 0;
  int penWidth_ = 1;
  PenMode penMode_ = PenMode::Copy;
  BrushStyle brush_ = BrushStyle::Solid;
  Color fontColor_ = 0;
  QPoint current_;
};

inline QFont WindowFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  return font;
}

// Sends every call to both surfaces.
class Both {
public:
  // Both surfaces get the same logical size, font and device pixel ratio, so their images have
  // equal sizes.
  explicit Both(QSize size, double ratio = 1) : reference_(size, WindowFont(), ratio) {
    fast_.SetFont(WindowFont());
    fast_.SetDevicePixelRatio(ratio);
    fast_.Resize(size);
  }
  // The call runs on the fast surface, then on the reference, each through the DrawSurface
  // interface only.
  template <typename F> void operator()(F call) {
    call(static_cast<DrawSurface &>(fast_));
    call(static_cast<DrawSurface &>(reference_));
  }
  QtSurface &Fast() { return fast_; }
  PainterSurface &Reference() { return reference_; }

private:
  QtSurface fast_;
  PainterSurface reference_;
};

// Empty when equal, else the first differing pixel.
inline QString Difference(const QImage &fast, const QImage &reference) {
  if (fast.size() != reference.size())
    return QStringLiteral("sizes differ");
  // Scanned row by row, so the reported pixel is the first difference in reading order, printed as
  // eight hex digits each.
  for (int y = 0; y < fast.height(); ++y)
    for (int x = 0; x < fast.width(); ++x)
      if (fast.pixel(x, y) != reference.pixel(x, y))
        return QStringLiteral("pixel (%1, %2): surface %3, painter %4")
            .arg(x)
            .arg(y)
            .arg(fast.pixel(x, y), 8, 16, QLatin1Char('0'))
            .arg(reference.pixel(x, y), 8, 16, QLatin1Char('0'));
  return {};
}

// Wrapped in do/while so it acts as one statement after an if; QVERIFY2 returns on failure, so it
// belongs in a void test function.
#define COMPARE_PICTURES(both)                                                                                         \
  do {                                                                                                                 \
    const QString diff = kelvo::test::Difference((both).Fast().Image(), (both).Reference().Image());                   \
    QVERIFY2(diff.isEmpty(), qPrintable(diff));                                                                        \
  } while (false)

inline constexpr Color kColors[] = {kBlue, kAqua, kGray, kLime, kRed, kYellow, kWhite, kFuchsia, 0x0000A5FF};

} // namespace kelvo::test
