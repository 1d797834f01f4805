#include "render/LabelSprite.h"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kelvo {
namespace {

// The raster engine's multiplication of the four channels of x by a / 255,
// rounded as it rounds.
inline std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
  std::uint64_t t = ((static_cast<std::uint64_t>(x) | static_cast<std::uint64_t>(x) << 24) & 0x00ff00ff00ff00ffULL) * a;
  t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
  t &= 0x00ff00ff00ff00ffULL;
  return static_cast<std::uint32_t>(t) | static_cast<std::uint32_t>(t >> 24);
}

// Room around the label, in logical pixels, for glyphs that reach past its
// advance or line.
constexpr int kPad = 6;

// Draws (part of) the label on a plain or patterned background.
void DrawOn(QImage &image, const LabelSprite::Draw &draw, const QFont &font, QPointF at, int characters, QRgb pen) {
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(font);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setPen(QColor::fromRgb(pen));
  draw(p, at, characters);
}

void FillPattern(QImage &image) {
  std::uint32_t seed = 0x9E3779B9u;
  for (int y = 0; y < image.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      // Black where the picture is mostly black: the blend has a path of its own there.
      row[x] = 0xFF000000u | (seed >> 29 < 3 ? 0 : seed >> 8);
    }
  }
}

} // namespace

std::optional<LabelSprite> LabelSprite::Build(const Draw &draw, int characters, QSizeF size, QPointF offset, int ratio,
                                              const QFont &font) {
  if (characters < 1 || ratio < 1 || ratio > 4 || !(size.width() >= 0) || !(size.height() >= 0) ||
      size.width() > 2000 || size.height() > 200)
    return std::nullopt;
  const int width = (static_cast<int>(std::ceil(size.width())) + 2 * kPad) * ratio;
  const int height = (static_cast<int>(std::ceil(size.height())) + 2 * kPad) * ratio;
  const int anchor = kPad * ratio; // the device pixel of the label's whole logical point, each way
  const QPointF at = QPointF(kPad, kPad) + offset;
  QImage scratch(width, height, QImage::Format_RGB32);
  scratch.setDevicePixelRatio(ratio);

  // Prefix by prefix, white on black: a pixel that a glyph covers changes
  // only where no glyph before it did, or the glyphs share pixels.
  std::vector<std::uint8_t> before(static_cast<std::size_t>(width) * height, 0), now(before.size());
  for (int n = 1; n <= characters; ++n) {
    scratch.fill(Qt::black);
    DrawOn(scratch, draw, font, at, n, 0xFFFFFFFFu);
    for (int y = 0; y < height; ++y) {
      const auto *row = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
      for (int x = 0; x < width; ++x) {
        const auto v = static_cast<std::uint8_t>(qRed(row[x]));
        const std::size_t k = static_cast<std::size_t>(y) * width + x;
        if (before[k] != 0 && v != before[k] && before[k] != 255)
          return std::nullopt;
        if (v != 0 && (x == 0 || y == 0 || x == width - 1 || y == height - 1))
          return std::nullopt;
        now[k] = v;
      }
    }
    before.swap(now);
  }

  LabelSprite sprite;
  sprite.left_ = sprite.top_ = std::numeric_limits<int>::max();
  sprite.right_ = sprite.bottom_ = std::numeric_limits<int>::min();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width;) {
      if (before[static_cast<std::size_t>(y) * width + x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      const auto first = static_cast<std::uint32_t>(sprite.coverage_.size());
      for (; x < width && before[static_cast<std::size_t>(y) * width + x] != 0; ++x)
        sprite.coverage_.push_back(before[static_cast<std::size_t>(y) * width + x]);
      sprite.runs_.push_back({static_cast<std::int16_t>(y - anchor), static_cast<std::int16_t>(start - anchor),
                              static_cast<std::int16_t>(x - start), first});
      sprite.left_ = std::min(sprite.left_, start - anchor);
      sprite.right_ = std::max(sprite.right_, x - 1 - anchor);
      sprite.top_ = std::min(sprite.top_, y - anchor);
      sprite.bottom_ = std::max(sprite.bottom_, y - anchor);
    }
  if (sprite.runs_.empty())
    return std::nullopt;

  // The proof: on a background of every colour, in two pens, the blend is
  // what the painter draws.
  QImage painted(width, height, QImage::Format_RGB32), blended(width, height, QImage::Format_RGB32);
  painted.setDevicePixelRatio(ratio);
  for (const QRgb pen : {0xFF3C8CD2u, 0xFFE0E020u}) {
    FillPattern(painted);
    blended = painted.copy();
    DrawOn(painted, draw, font, at, characters, pen);
    sprite.Blend(anchor, anchor, Pen(pen), blended.bits(), blended.bytesPerLine());
    for (int y = 0; y < height; ++y)
      if (std::memcmp(painted.constScanLine(y), blended.constScanLine(y), static_cast<std::size_t>(width) * 4) != 0)
        return std::nullopt;
  }
  sprite.runs_.shrink_to_fit();
  sprite.coverage_.shrink_to_fit();
  return sprite;
}

LabelSprite::Pen::Pen(std::uint32_t colour) : argb(colour) {
  for (std::uint32_t c = 0; c < 256; ++c)
    scaled[c] = ByteMul(colour, c);
}

void LabelSprite::Blend(std::int64_t left, std::int64_t top, const Pen &pen, uchar *bits,
                        qsizetype bytesPerLine) const {
  constexpr std::uint32_t black = 0xFF000000u;
  const std::uint8_t *coverage = coverage_.data();
  // The label's rows are rarely in the cache: asked for all at once, their
  // loads overlap instead of each waiting for the one before.
  for (const Run &r : runs_)
    __builtin_prefetch(bits + (top + r.dy) * bytesPerLine + (left + r.dx) * 4, 1);
  for (const Run &r : runs_) {
    auto *row = reinterpret_cast<std::uint32_t *>(bits + (top + r.dy) * bytesPerLine) + left + r.dx;
    const std::uint8_t *c = coverage + r.first;
    for (int i = 0; i < r.length; ++i) {
      // Source over with the pen scaled by the coverage, as the painter
      // blends a glyph's pixel; on black only the alpha of the rest is left.
      const std::uint32_t a = c[i], d = row[i];
      if (a == 255)
        row[i] = pen.argb;
      else if (d == black)
        row[i] = pen.scaled[a] + ((255u - a) << 24);
      else
        row[i] = pen.scaled[a] + ByteMul(d, 255u - a);
    }
  }
}
} // namespace kelvo
