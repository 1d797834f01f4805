#include "render/QtSurface.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "render/DevicePixels.h"

namespace kelvo {

QtSurface::QtSurface() : image_(1, 1, QImage::Format_RGB32) {
  image_.fill(Qt::black);
  SetFont(font_);
}

QtSurface::~QtSurface() {
  EndPainter();
  if (busy_)
    QApplication::restoreOverrideCursor();
}

void QtSurface::SetFont(const QFont &font) {
  font_ = font;
  widths_.clear();
  baselineDrop_ = QFontMetrics(font_).ascent() - QFontMetricsF(font_).ascent();
  texts_.clear();
  textBytes_ = 0;
  if (painter_)
    painter_->setFont(font_);
}

QPainter &QtSurface::Painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setFont(font_);
    use_ = PainterUse::None;
  }
  dirty_ = true;
  return *painter_;
}

// The painter as the shapes need it: the pen mode, the pen and the brush.
QPainter &QtSurface::ShapePainter() {
  QPainter &p = Painter();
  if (use_ != PainterUse::Shapes) {
    p.setCompositionMode(penMode_ == PenMode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                     : QPainter::CompositionMode_SourceOver);
    QPen pen(ToQColor(penColor_));
    pen.setWidth(penWidth_);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(brush_ == BrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(Qt::white));
    use_ = PainterUse::Shapes;
  }
  return p;
}

void QtSurface::EndPainter() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  use_ = PainterUse::None;
}

// Direct pixel access for the stamps. Taken afresh after anything that may
// have let the image share or reallocate its pixels (a copy through Image(),
// a resize, a fill), so that writes never reach a copy someone holds.
uchar *QtSurface::Bits() {
  if (!bits_) {
    bits_ = image_.bits();
    bytesPerLine_ = image_.bytesPerLine();
  }
  dirty_ = true;
  return bits_;
}

void QtSurface::Resize(QSize size) {
  if (size.width() < 1 || size.height() < 1 || size == QSize(width_, height_))
    return;
  EndPainter();
  const QSize device = device::ImageSize(size, ratio_);
  QImage next(device, QImage::Format_RGB32);
  next.setDevicePixelRatio(ratio_);
  next.fill(Qt::black);
  // Pixel for pixel, whatever the ratio.
  const int rows = std::min(image_.height(), next.height());
  const auto rowBytes = static_cast<std::size_t>(std::min(image_.width(), next.width())) * sizeof(QRgb);
  for (int y = 0; y < rows; ++y)
    std::memcpy(next.scanLine(y), image_.constScanLine(y), rowBytes);
  image_ = std::move(next);
  width_ = size.width();
  height_ = size.height();
  deviceWidth_ = device.width();
  deviceHeight_ = device.height();
  bits_ = nullptr;
}

void QtSurface::SetDevicePixelRatio(double ratio) {
  ratio = device::Usable(ratio);
  if (ratio == ratio_)
    return;
  EndPainter();
  ratio_ = ratio;
  stamps_.SetRatio(ratio);
  // Labels are laid out for the painter's scale.
  texts_.clear();
  textBytes_ = 0;
  const QSize device = device::ImageSize(QSize(width_, height_), ratio_);
  image_ = QImage(device, QImage::Format_RGB32);
  image_.setDevicePixelRatio(ratio_);
  image_.fill(Qt::black);
  deviceWidth_ = device.width();
  deviceHeight_ = device.height();
  bits_ = nullptr;
  dirty_ = true;
}

const QImage &QtSurface::Image() {
  EndPainter();
  bits_ = nullptr;
  return image_;
}

QImage QtSurface::TakeImage() {
  EndPainter();
  bits_ = nullptr;
  QImage taken = std::move(image_);
  image_ = QImage(1, 1, QImage::Format_RGB32);
  image_.fill(Qt::black);
  width_ = height_ = 1;
  return taken;
}

void QtSurface::Flush() {
  EndPainter();
  if (dirty_ && onChanged_)
    onChanged_();
  dirty_ = false;
}

void QtSurface::SetPenColor(Color c) {
  if (c != penColor_ && use_ == PainterUse::Shapes)
    use_ = PainterUse::None;
  penColor_ = c;
}

void QtSurface::SetPenWidth(int w) {
  if (w != penWidth_ && use_ == PainterUse::Shapes)
    use_ = PainterUse::None;
  penWidth_ = w;
}

void QtSurface::SetPenMode(PenMode m) {
  if (m != penMode_ && use_ == PainterUse::Shapes)
    use_ = PainterUse::None;
  penMode_ = m;
}

void QtSurface::SetBrushStyle(BrushStyle s) {
  if (s != brush_ && use_ == PainterUse::Shapes)
    use_ = PainterUse::None;
  brush_ = s;
}

void QtSurface::SetFontColor(Color c) { fontColor_ = c; }

void QtSurface::MoveTo(std::int32_t x, std::int32_t y) { current_ = QPoint(x, y); }

void QtSurface::LineTo(std::int32_t x, std::int32_t y) {
  const QPointF from(current_), to(x, y);
  current_ = QPoint(x, y);
  if (Offscreen(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::max(from.x(), to.x()),
                std::max(from.y(), to.y())))
    return;
  ShapePainter().drawLine(QLineF(from, to));
}

// Shapes wholly outside the image are skipped: they would draw nothing, and
// corners near the int32 limits would only strain the rasteriser.
bool QtSurface::Offscreen(qreal l, qreal t, qreal r, qreal b) const {
  constexpr qreal margin = 8;
  return r < -margin || b < -margin || l > width_ + margin || t > height_ + margin;
}

// Draws an outline from its stamp when there is one for it. Stamps hold only
// what copy mode, a clear brush and a 1- or 2-pixel pen draw; anything else,
// and a shape of zero width or height, is the painter's.
bool QtSurface::Stamped(StampShape shape, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (penMode_ != PenMode::Copy || brush_ != BrushStyle::Clear)
    return false;
  const std::int64_t l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (r - l > ShapeStamps::kMaxSide || b - t > ShapeStamps::kMaxSide)
    return false;
  const ShapeStamps::Stamp *stamp =
      stamps_.Find(shape, l, t, static_cast<int>(r - l), static_cast<int>(b - t), penWidth_);
  if (!stamp)
    return false;
  const std::int64_t deviceLeft = stamps_.DeviceOrigin(l), deviceTop = stamps_.DeviceOrigin(t);
  if (!ShapeStamps::Inside(*stamp, deviceLeft, deviceTop, deviceWidth_, deviceHeight_))
    return false;
  const std::uint32_t argb = 0xFF000000u | (penColor_ & 0xFF) << 16 | (penColor_ & 0xFF00) | (penColor_ >> 16 & 0xFF);
  uchar *bits = Bits();
  ShapeStamps::Blit(*stamp, deviceLeft, deviceTop, argb, bits, bytesPerLine_);
  ++stamped_;
  return true;
}

void QtSurface::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const qreal l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (Offscreen(l, t, r, b) || Stamped(StampShape::Rectangle, x1, y1, x2, y2))
    return;
  ShapePainter().drawRect(QRectF(l, t, r - l, b - t));
}

void QtSurface::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const qreal l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (Offscreen(l, t, r, b) || Stamped(StampShape::Ellipse, x1, y1, x2, y2))
    return;
  ShapePainter().drawEllipse(QRectF(l, t, r - l, b - t));
}

// Labels always draw in copy mode with the font colour, whatever the pen.
void QtSurface::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
  if (Offscreen(x, y, static_cast<qreal>(x) + 400, static_cast<qreal>(y) + 40))
    return;
  // A kept layout draws the label by its top-left corner with the baseline
  // the font's exact ascent lower; drawText's labels have it one rounded
  // ascent lower. Moved by the difference, its glyphs land where drawText
  // puts them, at any device pixel ratio (at ratio 1 the glyphs snap to the
  // same row either way), since every Latin-1 character is in the window's
  // font. The layout keeps its baseline to 1/64 of a device pixel; a nudge of
  // half that rounds a baseline that falls half-way between two device rows
  // as drawText rounds it.
  const QPointF at(x, y + baselineDrop_ + 1 / (32 * ratio_));
  auto it = texts_.find(text);
  if (it == texts_.end()) {
    // Names are 8-bit characters as stored in the files.
    QStaticText st(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    st.setTextFormat(Qt::PlainText);
    st.prepare(QTransform::fromScale(ratio_, ratio_), font_);
    if (texts_.size() >= 16384 || textBytes_ + LabelBytes(text.size()) > kLabelBudgetBytes) {
      DropUnusedLabels();
      // Still full of this pass's labels: this one is drawn and not kept.
      if (texts_.size() >= 16384 || textBytes_ + LabelBytes(text.size()) > kLabelBudgetBytes) {
        TextPainter().drawStaticText(at, st);
        return;
      }
    }
    it = texts_.emplace(std::string(text), Label{std::move(st), 0, pass_, false, std::nullopt, 0}).first;
    it->second.bytes = LabelBytes(text.size());
    textBytes_ += it->second.bytes;
  }
  Label &label = it->second;
  if (label.lastPass != pass_) {
    label.lastPass = pass_;
    ++labelsThisPass_;
  }
  // A label seen again in a later pass is worth its sprite.
  if (!label.tried && label.firstPass != pass_ && spritesThisPass_ < kSpritesPerPass)
    MakeSprite(label, text);
  if (label.sprite) {
    const auto ratio = static_cast<std::int64_t>(ratio_);
    const std::int64_t left = x * ratio, top = y * ratio;
    if (label.sprite->Inside(left, top, deviceWidth_, deviceHeight_)) {
      uchar *bits = Bits(); // before bytesPerLine_ is read: it sets it
      label.sprite->Blend(left, top, PenFor(fontColor_), bits, bytesPerLine_);
      ++blended_;
      return;
    }
  }
  TextPainter().drawStaticText(at, label.text);
}

QPainter &QtSurface::TextPainter() {
  QPainter &p = Painter();
  if (use_ != PainterUse::Text || textColorSet_ != fontColor_) {
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(ToQColor(fontColor_));
    use_ = PainterUse::Text;
    textColorSet_ = fontColor_;
  }
  return p;
}

const LabelSprite::Pen &QtSurface::PenFor(Color c) {
  auto it = pens_.find(c);
  if (it == pens_.end()) {
    if (pens_.size() >= 64) // colours of many searches: start afresh
      pens_.clear();
    it = pens_.emplace(c, LabelSprite::Pen(0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF))).first;
  }
  return it->second;
}

// The label's sprite, at whole-number ratios, if its glyphs allow one and the
// budget has room; tried once a label.
bool QtSurface::MakeSprite(Label &label, std::string_view text) {
  label.tried = true;
  if (ratio_ != std::floor(ratio_) || ratio_ > 4)
    return false;
  ++spritesThisPass_;
  const QString whole = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetricsF metrics(font_);
  const double ratio = ratio_;
  const QFont &font = font_;
  auto draw = [&whole, ratio, &font](QPainter &p, QPointF at, int characters) {
    QStaticText st(whole.left(characters));
    st.setTextFormat(Qt::PlainText);
    st.prepare(QTransform::fromScale(ratio, ratio), font);
    p.drawStaticText(at, st);
  };
  label.sprite = LabelSprite::Build(draw, static_cast<int>(whole.size()),
                                    QSizeF(metrics.horizontalAdvance(whole), metrics.height()),
                                    QPointF(0, baselineDrop_ + 1 / (32 * ratio_)), static_cast<int>(ratio_), font_);
  if (!label.sprite)
    return false;
  if (textBytes_ + label.sprite->Bytes() > kLabelBudgetBytes) {
    label.sprite.reset();
    return false;
  }
  label.bytes += label.sprite->Bytes();
  textBytes_ += label.sprite->Bytes();
  return true;
}

void QtSurface::DropUnusedLabels() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.lastPass + 1 < pass_) {
      textBytes_ -= it->second.bytes;
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void QtSurface::DropCaches() {
  texts_ = {}; // the buckets too
  textBytes_ = 0;
  labelsThisPass_ = labelsLastPass_ = 0;
  widths_ = {};
  stamps_.Clear();
}

std::int32_t QtSurface::TextWidth(std::string_view text) const {
  if (const auto it = widths_.find(text); it != widths_.end())
    return it->second;
  if (widths_.size() > 65536)
    widths_.clear(); // names of many boards over a long session: start afresh
  const std::int32_t width =
      QFontMetrics(font_).horizontalAdvance(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  widths_.emplace(text, width);
  return width;
}

// Every drawing pass begins here.
void QtSurface::Erase() {
  EndPainter();
  image_.fill(Qt::black);
  bits_ = nullptr;
  dirty_ = true;
  stamps_.NewPass();
  labelsLastPass_ = labelsThisPass_;
  labelsThisPass_ = 0;
  spritesThisPass_ = 0;
  ++pass_;
  if (texts_.size() > 2 * labelsLastPass_ + 256)
    DropUnusedLabels();
}

void QtSurface::SetStatusText(int field, std::string_view text) {
  if (field < 0 || field >= static_cast<int>(labels_.size()) || !labels_[static_cast<std::size_t>(field)])
    return;
  labels_[static_cast<std::size_t>(field)]->setText(
      QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// One application-wide cursor, set and reset like a plain property: the pass
// and the start-up both set it, and a single Default ends every busy spell.
void QtSurface::SetCursor(CursorShape shape) {
  if (shape == CursorShape::HourGlass && !busy_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = true;
  } else if (shape == CursorShape::Default && busy_) {
    QApplication::restoreOverrideCursor();
    busy_ = false;
  }
}

} // namespace kelvo
