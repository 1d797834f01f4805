// The board's geometry is in logical pixels; its pictures are kept in device
// pixels, `ratio` of them across a logical one (1.25, 1.5, 2 on sharper
// screens). A device pixel shows the logical pixel its centre lies in, which
// is how QPainter, scaled by the ratio, fills a logical square: logical
// columns [a, b) are device columns [Edge(a), Edge(b)). Every picture, every
// pane edge and every pointer position is mapped by these few rules, so that
// what is drawn, what is shown and what a click finds agree at any ratio; at
// ratio 1 each of them is the identity.
#pragma once

#include <QRect>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvo::device {

// A ratio fit to compute with: anything not a positive finite number is 1.
inline double Usable(double ratio) { return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0; }

// The logical pixel whose square holds the centre of device pixel `d`.
inline std::int64_t LogicalPixel(std::int64_t d, double ratio) {
  return static_cast<std::int64_t>(std::floor((static_cast<double>(d) + 0.5) / ratio));
}

// The first device pixel whose centre lies at or after logical edge `x`: the
// inverse of LogicalPixel, kept consistent with it whatever the rounding of
// the product.
inline std::int64_t Edge(std::int64_t x, double ratio) {
  std::int64_t d = static_cast<std::int64_t>(std::ceil(static_cast<double>(x) * ratio - 0.5));
  while (LogicalPixel(d - 1, ratio) >= x)
    --d;
  while (LogicalPixel(d, ratio) < x)
    ++d;
  return d;
}

// The device pixels that show a rectangle of logical pixels.
inline QRect ToDevice(const QRect &logical, double ratio) {
  const std::int64_t l = Edge(logical.left(), ratio), t = Edge(logical.top(), ratio);
  const std::int64_t r = Edge(static_cast<std::int64_t>(logical.left()) + logical.width(), ratio);
  const std::int64_t b = Edge(static_cast<std::int64_t>(logical.top()) + logical.height(), ratio);
  return QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t));
}

// The device size of a picture of a logical size: every device pixel that a
// window of that size may show, the last one cut by the edge included.
inline QSize ImageSize(QSize logical, double ratio) {
  return QSize(std::max(1, static_cast<int>(std::ceil(logical.width() * ratio - 1e-9))),
               std::max(1, static_cast<int>(std::ceil(logical.height() * ratio - 1e-9))));
}

// The device pixel under a pointer at a logical position: the window system
// reports device pixel d as d / ratio.
inline std::int64_t DeviceAt(double logical, double ratio) {
  const double d = std::round(logical * ratio);
  return static_cast<std::int64_t>(std::clamp(d, -1e9, 1e9));
}

} // namespace kelvo::device
