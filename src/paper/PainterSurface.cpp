#include "paper/PainterSurface.h"

#include <algorithm>
#include <cmath>

#include "view/Mapping.h"

namespace kelvo {

namespace {

// The relative luminance of a colour (0 black, 1 white), as contrast is
// reckoned for readability.
double Luminance(Color c) {
  auto linear = [](Color v) {
    const double x = (v & 0xFF) / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c) + 0.7152 * linear(c >> 8) + 0.0722 * linear(c >> 16);
}

Color Rgb(int r, int g, int b) {
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}

} // namespace

Color PaperInk(Color screen) {
  switch (screen) {
  case kBlack:
    return kWhite; // the ground
  case kRed:
    return Rgb(200, 0, 0); // the outline and the first search line
  case kYellow:
    return Rgb(205, 125, 0); // the second search line
  case kWhite:
    return Rgb(110, 0, 170); // the third search line: white cannot stay white on paper
  case kBlue:
    return Rgb(0, 0, 150); // unmarked pins and nails
  case kGray:
    return Rgb(120, 120, 120); // unmarked boxes
  case kLime:
    return Rgb(0, 150, 0); // the pick
  default:
    break;
  }
  // Anything else too light to read on white is darkened, its hue kept,
  // until it stands out from the paper at least 3 : 1.
  constexpr double kDarkest = 0.30; // (1 + 0.05) / (0.30 + 0.05) = 3
  Color ink = screen;
  for (double f = 0.95; Luminance(ink) > kDarkest && f > 0; f -= 0.05)
    ink = Rgb(static_cast<int>((screen & 0xFF) * f), static_cast<int>(((screen >> 8) & 0xFF) * f),
              static_cast<int>(((screen >> 16) & 0xFF) * f));
  return ink;
}

PainterSurface::PainterSurface(QPainter &painter, QSize size, Ink ink, const QFont &font)
    : p_(painter), size_(size), ink_(std::move(ink)), font_(font), metrics_(font) {
  p_.setFont(font_);
  p_.setBrush(Qt::NoBrush);
  p_.setRenderHint(QPainter::Antialiasing, true);
}

QColor PainterSurface::Q(Color c) const {
  const Color inked = ink_ ? ink_(c) : c;
  return QColor(inked & 0xFF, (inked >> 8) & 0xFF, (inked >> 16) & 0xFF);
}

void PainterSurface::SetPenColor(Color c) { penColor_ = c; }
void PainterSurface::SetPenWidth(int w) { penWidth_ = w; }

void PainterSurface::ApplyPen() {
  QPen pen(Q(penColor_));
  pen.setWidthF(std::max(1, penWidth_) * 0.75); // a thinner line reads better on paper
  p_.setPen(pen);
  p_.setBrush(Qt::NoBrush);
}

// A shape wholly off the surface is left out: corners near the int32 limits
// would only strain the painter.
bool PainterSurface::Outside(qreal l, qreal t, qreal r, qreal b) const {
  constexpr qreal margin = 8;
  return r < -margin || b < -margin || l > size_.width() + margin || t > size_.height() + margin;
}

void PainterSurface::LineTo(std::int32_t x, std::int32_t y) {
  const QPointF from = current_, to(x, y);
  current_ = to;
  if (mode_ != PenMode::Copy || Outside(std::min(from.x(), to.x()), std::min(from.y(), to.y()),
                                        std::max(from.x(), to.x()), std::max(from.y(), to.y())))
    return; // paper has no rubber band
  ApplyPen();
  p_.drawLine(QLineF(from, to));
}

void PainterSurface::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const qreal l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (mode_ != PenMode::Copy || Outside(l, t, r, b))
    return;
  ApplyPen();
  p_.drawRect(QRectF(l, t, r - l, b - t));
}

void PainterSurface::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const qreal l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (mode_ != PenMode::Copy || Outside(l, t, r, b))
    return;
  ApplyPen();
  p_.drawEllipse(QRectF(l, t, r - l, b - t));
}

void PainterSurface::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
  if (Outside(x, y, static_cast<qreal>(x) + 400, static_cast<qreal>(y) + 40))
    return;
  p_.setPen(Q(fontColor_));
  // Placed by its top-left corner, as on the screen; names are 8-bit
  // characters as the files hold them.
  p_.drawText(QPointF(x, y + metrics_.ascent()), QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

std::int32_t PainterSurface::TextWidth(std::string_view text) const {
  return metrics_.horizontalAdvance(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void PainterSurface::Erase() { p_.fillRect(QRectF(0, 0, size_.width(), size_.height()), Q(kBlack)); }

} // namespace kelvo
