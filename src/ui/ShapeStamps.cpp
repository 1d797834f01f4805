#include "ui/ShapeStamps.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <iterator>

namespace kelvo {
namespace {

// Room around the shape for the half of a wide pen that lies outside it.
constexpr int kPad = 4;
constexpr int kScratchSide = ShapeStamps::kMaxSide + 2 * kPad + 2;
// Many sizes are seen only while zooming through them; past this many the
// cache starts afresh rather than growing without end.
constexpr std::size_t kMaxEntries = 4096;

void DrawOutline(QImage &image, StampShape shape, int width, int height, int penWidth, QColor pen, QColor background) {
  const QRect area(0, 0, width + 2 * kPad + 1, height + 2 * kPad + 1);
  QPainter p(&image);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(area, background);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen qpen(pen);
  qpen.setWidth(penWidth);
  qpen.setCapStyle(Qt::SquareCap);
  qpen.setJoinStyle(Qt::MiterJoin);
  p.setPen(qpen);
  p.setBrush(Qt::NoBrush);
  const QRectF r(kPad, kPad, width, height);
  if (shape == StampShape::Ellipse)
    p.drawEllipse(r);
  else
    p.drawRect(r);
}

} // namespace

const ShapeStamps::Stamp *ShapeStamps::Find(StampShape shape, int width, int height, int penWidth) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || penWidth < 1 || penWidth > 2)
    return nullptr;
  const std::uint32_t key = Key(shape, width, height, penWidth);
  if (last_ && key == lastKey_) {
    Touch(*last_);
    return last_->usable ? &last_->stamp : nullptr;
  }
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    if (entries_.size() >= kMaxEntries) {
      entries_.clear();
      last_ = nullptr;
    }
    Touch(entries_.emplace(key, Entry{}).first->second);
    return nullptr;
  }
  Entry &e = it->second;
  Touch(e);
  if (!e.built) {
    e.built = true;
    e.usable = Build(shape, width, height, penWidth, e.stamp);
  }
  lastKey_ = key;
  last_ = &e;
  return e.usable ? &e.stamp : nullptr;
}

void ShapeStamps::NewPass() {
  usedLastPass_ = usedThisPass_;
  usedThisPass_ = 0;
  ++pass_;
  if (entries_.size() <= 2 * usedLastPass_ + 256)
    return;
  for (auto it = entries_.begin(); it != entries_.end();)
    it = it->second.lastPass + 1 < pass_ ? entries_.erase(it) : std::next(it);
  last_ = nullptr;
}

// Draws the outline white on black and black on white: a pixel the pen covers
// is white in the first and black in the second. Anything else (a blended
// pixel, or a pixel at the edge of the scratch area) means this outline is
// not a plain mask, and the painter keeps drawing it.
bool ShapeStamps::Build(StampShape shape, int width, int height, int penWidth, Stamp &out) {
  if (onBlack_.isNull()) {
    onBlack_ = QImage(kScratchSide, kScratchSide, QImage::Format_RGB32);
    onWhite_ = QImage(kScratchSide, kScratchSide, QImage::Format_RGB32);
  }
  DrawOutline(onBlack_, shape, width, height, penWidth, Qt::white, Qt::black);
  DrawOutline(onWhite_, shape, width, height, penWidth, Qt::black, Qt::white);
  constexpr QRgb white = 0xFFFFFFFF, black = 0xFF000000;
  const int w = width + 2 * kPad + 1, h = height + 2 * kPad + 1;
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
        out.runs.push_back(Run{static_cast<std::int16_t>(y - kPad), static_cast<std::int16_t>(runStart - kPad),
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
