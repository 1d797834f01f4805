/*
 * Implements a drawing surface over an offscreen RGB32 image. Drawing calls go through a QPainter
 * that Painter() makes lazily and sets from the stored pen, brush, font and pen mode; it is ended
 * whenever the image is read, resized, erased or flushed. The pen, brush, font and mode setters
 * store their value and also update a live painter. Flush reports a change through onChanged_ only
 * when something was drawn or erased since the last flush. Shapes lying wholly outside the image
 * are skipped before any painter is made.
 */
#include "ui/QtSurface.h"

#include <QApplication>
#include <QLabel>

namespace kelvo {

// Starts as a 1×1 black image so that Image() is valid before the first Resize.
QtSurface::QtSurface() : image_(1, 1, QImage::Format_RGB32) { image_.fill(Qt::black); }

QtSurface::~QtSurface() {
  // Ends any painter still open on the image.
  if (painter_)
    painter_->end();
  // A busy cursor still set is restored here, so the application is not left showing the wait
  // cursor.
  if (busy_)
    QApplication::restoreOverrideCursor();
}

void QtSurface::SetFont(const QFont &font) {
  font_ = font;
  if (painter_)
    painter_->setFont(font_);
}

QPainter &QtSurface::Painter() {
  if (!painter_) {
    // Made on the first draw after an end; every setting is applied again because a new QPainter
    // starts from its defaults.
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setFont(font_);
    painter_->setCompositionMode(penMode_ == PenMode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                             : QPainter::CompositionMode_SourceOver);
    ApplyPen();
    painter_->setBrush(brush_ == BrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(Qt::white));
  }
  // Any call of Painter counts as a change, even if the caller then draws nothing.
  dirty_ = true;
  return *painter_;
}

void QtSurface::ApplyPen() {
  // With no painter the stored pen is applied by the next Painter() call.
  if (!painter_)
    return;
  QPen pen(ToQColor(penColor_));
  pen.setWidth(penWidth_);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_->setPen(pen);
}

void QtSurface::Resize(QSize size) {
  // Empty sizes and the same size are ignored: a 0×600 request keeps the old image.
  if (size.width() < 1 || size.height() < 1 || size == image_.size())
    return;
  // The painter works on image_, so it must end before image_ is replaced.
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  QImage next(size, QImage::Format_RGB32);
  next.fill(Qt::black);
  {
    QPainter p(&next);
    // The old picture is kept at the top left; a grown image is black in its new part, a shrunk
    // one is cut.
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(next);
}

const QImage &QtSurface::Image() {
  // Ending the painter makes all drawing so far part of the image returned.
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  return image_;
}

void QtSurface::Flush() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  // Two flushes with no drawing between them call onChanged_ only once.
  if (dirty_ && onChanged_)
    onChanged_();
  dirty_ = false;
}

void QtSurface::SetPenColor(Color c) {
  penColor_ = c;
  ApplyPen();
}

void QtSurface::SetPenWidth(int w) {
  penWidth_ = w;
  ApplyPen();
}

void QtSurface::SetPenMode(PenMode m) {
  penMode_ = m;
  if (painter_)
    painter_->setCompositionMode(m == PenMode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                      : QPainter::CompositionMode_SourceOver);
}

void QtSurface::SetBrushStyle(BrushStyle s) {
  brush_ = s;
  if (painter_)
    painter_->setBrush(s == BrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(Qt::white));
}

void QtSurface::SetFontColor(Color c) { fontColor_ = c; }

void QtSurface::MoveTo(std::int32_t x, std::int32_t y) { current_ = QPoint(x, y); }

void QtSurface::LineTo(std::int32_t x, std::int32_t y) {
  const QPointF from(current_), to(x, y);
  current_ = QPoint(x, y);
  // The test uses the line's bounding box, so a line crossing the image from far outside still
  // draws.
  if (Offscreen(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::max(from.x(), to.x()),
                std::max(from.y(), to.y())))
    return;
  Painter().drawLine(QLineF(from, to));
}

// Shapes wholly outside the image are skipped: they would draw nothing, and
// corners near the int32 limits would only strain the rasteriser.
bool QtSurface::Offscreen(qreal l, qreal t, qreal r, qreal b) const {
  constexpr qreal margin = 8;
  // In a 100×100 image a shape whose left edge is at 110 is skipped (110 > 108); one at 105 is
  // drawn.
  return r < -margin || b < -margin || l > image_.width() + margin || t > image_.height() + margin;
}

void QtSurface::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const qreal l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (Offscreen(l, t, r, b))
    return;
  Painter().drawRect(QRectF(l, t, r - l, b - t));
}

void QtSurface::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const qreal l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (Offscreen(l, t, r, b))
    return;
  Painter().drawEllipse(QRectF(l, t, r - l, b - t));
}

void QtSurface::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
  // The text is taken to fit a 400 by 40 box for the skip test.
  if (Offscreen(x, y, static_cast<qreal>(x) + 400, static_cast<qreal>(y) + 40))
    return;
  QPainter &p = Painter();
  const QPen pen = p.pen();
  const auto mode = p.compositionMode();
  // Text is drawn in normal mode with the font colour; the pen and mode are put back after, so
  // NotXor lines drawn later still use them.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setPen(ToQColor(fontColor_));
  // Names are 8-bit characters as stored in the files.
  const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  // y is the top of the text; adding the ascent gives the baseline QPainter expects.
  p.drawText(QPointF(x, static_cast<qreal>(y) + p.fontMetrics().ascent()), s);
  p.setPen(pen);
  p.setCompositionMode(mode);
}

void QtSurface::Erase() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  image_.fill(Qt::black);
  // Marked dirty so that the next Flush reports the cleared image.
  dirty_ = true;
}

void QtSurface::SetStatusText(int field, std::string_view text) {
  // Fields out of range and fields with no label are ignored.
  if (field < 0 || field >= static_cast<int>(labels_.size()) || !labels_[static_cast<std::size_t>(field)])
    return;
  labels_[static_cast<std::size_t>(field)]->setText(
      QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// One application-wide cursor, set and reset like a plain property: the pass
// and the start-up both set it, and a single Default ends every busy spell.
void QtSurface::SetCursor(CursorShape shape) {
  // Qt stacks override cursors, each set needing its own restore; busy_ keeps that stack at most
  // one deep.
  if (shape == CursorShape::HourGlass && !busy_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = true;
  } else if (shape == CursorShape::Default && busy_) {
    QApplication::restoreOverrideCursor();
    busy_ = false;
  }
}

} // namespace kelvo
