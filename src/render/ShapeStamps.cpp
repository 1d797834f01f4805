#include "render/ShapeStamps.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace kelvo {
namespace {

// Room around the shape, in logical pixels, for the half of a wide pen that
// lies outside it.
constexpr int kPad = 4;
// Many sizes are seen only while zooming through them; past this many the
// cache starts afresh rather than growing without end.
constexpr std::size_t kMaxEntries = 4096;

// Draws the outline with its top-left corner at logical (left, top) on the
// background over device pixels [0, w) x [0, h), as the window's surface
// would draw it.
void DrawOutline(QImage &image, int w, int h, StampShape shape, int left, int top, int width, int height, int penWidth,
                 QColor pen, QRgb background) {
  for (int y = 0; y < h; ++y) {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    std::fill(row, row + w, background);
  }
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen qpen(pen);
  qpen.setWidth(penWidth);
  qpen.setCapStyle(Qt::SquareCap);
  qpen.setJoinStyle(Qt::MiterJoin);
  p.setPen(qpen);
  p.setBrush(Qt::NoBrush);
  const QRectF r(left, top, width, height);
  if (shape == StampShape::Ellipse)
    p.drawEllipse(r);
  else
    p.drawRect(r);
}

} // namespace

void ShapeStamps::SetRatio(double ratio) {
  if (ratio == ratio_)
    return;
  ratio_ = ratio;
  Clear();
  stamping_ = false;
  num_ = den_ = 1;
  shift_ = 0;
  for (std::int64_t den : {1, 2, 4, 8}) {
    const double num = ratio * static_cast<double>(den);
    if (num >= 1 && num <= 64 && num == std::floor(num)) {
      num_ = static_cast<std::int64_t>(num);
      den_ = den;
      while ((std::int64_t{1} << shift_) < den)
        ++shift_;
      stamping_ = true;
      break;
    }
  }
}

const ShapeStamps::Stamp *ShapeStamps::Find(StampShape shape, std::int64_t left, std::int64_t top, int width,
                                            int height, int penWidth) {
  if (!stamping_ || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || penWidth < 1 || penWidth > 2)
    return nullptr;
  // Where within a device pixel the corner lands repeats every den_ logical pixels.
  const int phaseX = static_cast<int>(left & (den_ - 1)), phaseY = static_cast<int>(top & (den_ - 1));
  const std::uint64_t key = Key(shape, width, height, penWidth, phaseX, phaseY);
  if (last_ && key == lastKey_) {
    Touch(*last_);
    return last_->usable ? &last_->stamp : nullptr;
  }
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    if (entries_.size() >= kMaxEntries || bytes_ >= kBudgetBytes) {
      DropUnused();
      // Still full of what this pass uses: the painter draws the newcomer
      // rather than the cache starting afresh on every new size.
      if (entries_.size() >= kMaxEntries || bytes_ >= kBudgetBytes)
        return nullptr;
    }
    it = entries_.emplace(key, Entry{}).first;
    bytes_ += EntryBytes(it->second);
    // At a ratio that is not a whole number the painter's ellipse moves by a
    // pixel here and there with where it lands (its curves go through
    // products that round), so an ellipse is stamped from its first sighting:
    // then every copy of it is the same, and a pick drawn over a pin covers
    // exactly the pin's pixels.
    if (!(shape == StampShape::Ellipse && num_ % den_ != 0)) {
      Touch(it->second);
      return nullptr;
    }
  }
  Entry &e = it->second;
  Touch(e);
  if (!e.built) {
    e.built = true;
    e.usable = Build(shape, width, height, penWidth, phaseX, phaseY, e.stamp);
    e.stamp.runs.shrink_to_fit();
    bytes_ += e.stamp.runs.capacity() * sizeof(Run);
  }
  lastKey_ = key;
  last_ = &e;
  return e.usable ? &e.stamp : nullptr;
}

void ShapeStamps::NewPass() {
  usedLastPass_ = usedThisPass_;
  usedThisPass_ = 0;
  ++pass_;
  if (entries_.size() > 2 * usedLastPass_ + 256)
    DropUnused();
}

// Over the count or the budget within a pass: what this pass and the one
// before did not use goes.
void ShapeStamps::DropUnused() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastPass + 1 < pass_) {
      bytes_ -= EntryBytes(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  last_ = nullptr;
}

void ShapeStamps::Clear() {
  entries_ = {}; // the buckets too
  bytes_ = 0;
  last_ = nullptr;
  onBlack_ = QImage();
  onWhite_ = QImage();
}

// Draws the outline white on black and black on white: a pixel the pen covers
// is white in the first and black in the second. Anything else (a blended
// pixel, or a pixel at the edge of the scratch area) means this outline is
// not a plain mask, and the painter keeps drawing it.
//
// The outline is drawn at a corner a whole number of phase periods (den_
// logical pixels, a whole number of device pixels) away from where it will be
// stamped: the painter then sees the same fractions of a device pixel.
bool ShapeStamps::Build(StampShape shape, int width, int height, int penWidth, int phaseX, int phaseY, Stamp &out) {
  const int pad = static_cast<int>((kPad + den_ - 1) / den_ * den_);
  const int left = pad + phaseX, top = pad + phaseY;
  // The device pixels around the shape and its pad on every side.
  const auto deviceEnd = [&](int logical) {
    return static_cast<int>(std::ceil(static_cast<double>(logical) * ratio_)) + 1;
  };
  const int w = deviceEnd(left + width + pad), h = deviceEnd(top + height + pad);
  if (onBlack_.isNull()) {
    const int side = deviceEnd(kMaxSide + 3 * pad + static_cast<int>(den_));
    onBlack_ = QImage(side, side, QImage::Format_RGB32);
    onBlack_.setDevicePixelRatio(ratio_);
    onWhite_ = QImage(side, side, QImage::Format_RGB32);
    onWhite_.setDevicePixelRatio(ratio_);
  }
  constexpr QRgb white = 0xFFFFFFFF, black = 0xFF000000;
  DrawOutline(onBlack_, w, h, shape, left, top, width, height, penWidth, Qt::white, black);
  DrawOutline(onWhite_, w, h, shape, left, top, width, height, penWidth, Qt::black, white);
  const int originX = static_cast<int>(DeviceOrigin(left)), originY = static_cast<int>(DeviceOrigin(top));
  out.runs.clear();
  for (int y = 0; y < h; ++y) {
    const auto *a = reinterpret_cast<const QRgb *>(onBlack_.constScanLine(y));
    const auto *b = reinterpret_cast<const QRgb *>(onWhite_.constScanLine(y));
    int runStart = -1;
    for (int x = 0; x <= w; ++x) {
      bool covered = false;
      if (x < w) {
        const bool coveredA = a[x] == white, coveredB = b[x] == black;
        if ((!coveredA && a[x] != black) || (!coveredB && b[x] != white) || coveredA != coveredB)
          return false;
        covered = coveredA;
        if (covered && (x == 0 || y == 0 || x == w - 1 || y == h - 1))
          return false;
      }
      if (covered && runStart < 0) {
        runStart = x;
      } else if (!covered && runStart >= 0) {
        out.runs.push_back(Run{static_cast<std::int16_t>(y - originY), static_cast<std::int16_t>(runStart - originX),
                               static_cast<std::int16_t>(x - runStart)});
        runStart = -1;
      }
    }
  }
  if (out.runs.empty())
    return false;
  out.top = out.runs.front().dy;
  out.bottom = out.runs.back().dy;
  out.left = out.runs.front().dx;
  out.right = out.left;
  for (const Run &r : out.runs) {
    out.left = std::min<int>(out.left, r.dx);
    out.right = std::max<int>(out.right, r.dx + r.length - 1);
  }
  return true;
}

void ShapeStamps::Blit(const Stamp &stamp, std::int64_t left, std::int64_t top, std::uint32_t argb, uchar *bits,
                       qsizetype bytesPerLine) {
  for (const Run &r : stamp.runs) {
    auto *row = reinterpret_cast<std::uint32_t *>(bits + (top + r.dy) * bytesPerLine) + left + r.dx;
    std::fill(row, row + r.length, argb);
  }
}

} // namespace kelvo
