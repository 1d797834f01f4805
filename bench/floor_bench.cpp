// The raw floor of the drawing pass: what a pass of the full board could cost
// at the least. The picture is cleared, then each item the pass draws (pin and
// nail markers, boxes, the labels of the marked items) is written from a
// sprite rasterised beforehand, by a plain pixel loop with no painter; the
// outline's segments are stepped pixel by pixel. Linked last: its pictures
// are not counted in the memory of the 1920 x 1080 window.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "FullBoard.h"

namespace kelvo {
namespace {

using namespace bench;

// A sprite kept as its runs of drawn pixels, so that writing it is a copy a
// run: the least a pass could do for an item.
struct Run {
  int dx, dy, length; // from the item's anchor
  std::size_t first;  // into the sprite's pixels
};
struct Sprite {
  std::vector<Run> runs;
  std::vector<std::uint32_t> pixels;
  int left = 0, top = 0, right = 0, bottom = 0; // the runs' bounds, from the anchor

  // Takes the pixels of `img` with any alpha; its top left lies at (x, y)
  // from the anchor.
  Sprite(const QImage &img, int x, int y) : left(x), top(y), right(x), bottom(y) {
    for (int row = 0; row < img.height(); ++row) {
      const auto *line = reinterpret_cast<const std::uint32_t *>(img.constScanLine(row));
      for (int col = 0; col < img.width();) {
        if (!(line[col] >> 24)) {
          ++col;
          continue;
        }
        const int start = col;
        const std::size_t first = pixels.size();
        for (; col < img.width() && line[col] >> 24; ++col)
          pixels.push_back(line[col] | 0xFF000000u);
        runs.push_back({x + start, y + row, col - start, first});
        left = std::min(left, x + start), right = std::max(right, x + col);
        top = std::min(top, y + row), bottom = std::max(bottom, y + row + 1);
      }
    }
  }
};

// One item: which sprite, where.
struct Placed {
  const Sprite *sprite;
  int x, y;
};

struct Segment {
  int x1, y1, x2, y2;
  std::uint32_t rgb;
};

// The sprites of one view of the board and where each goes, worked out
// beforehand (not timed).
class Floor {
public:
  Floor(const BoardState &s, const Screen &screen) {
    QFont font = WindowFont();
    font.setPixelSize(13);
    const int m = MarkerSize(s);
    auto colour = [](Color c) { return QtSurface::ToQColor(c); };
    // A shape's sprite: its outline drawn as the pass draws it, at device
    // pixels (the sprite is in device pixels, the item's anchor too).
    const double ratio = screen.Ratio();
    auto shape = [&](const QString &key, QRect r, bool ellipse, QColor c, int pen) -> const Sprite * {
      auto it = sprites_.find(key);
      if (it != sprites_.end())
        return &it->second;
      const int pad = pen + 1;
      QImage img(qCeil((r.width() + 2 * pad) * ratio), qCeil((r.height() + 2 * pad) * ratio),
                 QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      {
        QPainter p(&img);
        p.scale(ratio, ratio);
        p.translate(pad - r.x(), pad - r.y());
        p.setPen(QPen(c, pen));
        p.setBrush(Qt::NoBrush);
        ellipse ? p.drawEllipse(r) : p.drawRect(r);
      }
      return &sprites_.try_emplace(key, img, qFloor((r.x() - pad) * ratio), qFloor((r.y() - pad) * ratio))
                  .first->second;
    };
    auto label = [&](const QString &text, QColor c) -> const Sprite * {
      const QString key = QStringLiteral("t%1/%2").arg(text).arg(c.rgb());
      auto it = sprites_.find(key);
      if (it != sprites_.end())
        return &it->second;
      const QFontMetrics fm(font);
      QImage img(qCeil((fm.horizontalAdvance(text) + 2) * ratio), qCeil(fm.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      {
        QPainter p(&img);
        p.scale(ratio, ratio);
        p.setFont(font);
        p.setPen(c);
        p.drawText(0, fm.ascent(), text);
      }
      return &sprites_.try_emplace(key, img, 0, 0).first->second;
    };
    auto at = [&](int x, int y) { return QPoint(qRound(x * ratio), qRound(y * ratio)); };
    auto place = [&](const Sprite *sp, QPoint anchor) { items_.push_back({sp, anchor.x(), anchor.y()}); };
    for (std::size_t i = 1; i <= s.PinCount; ++i) {
      const Pin &pin = s.Pins[i];
      if (!(pin.Side == s.CurSide))
        continue;
      const int px = ToScreen(s, pin.X), py = ToScreen(s, pin.Y);
      const QColor c = colour(PaletteColor(s, pin.Color));
      if (pin.Color != 1)
        place(label(QString::number(pin.PinNo), c), at(px + m + 1, py - m));
      place(shape(QStringLiteral("p%1").arg(c.rgb()), QRect(0, -m, m, m), true, c, 2), at(px, py));
    }
    for (std::size_t i = 1; i <= s.NailCount; ++i) {
      const Nail &n = s.Nails[i];
      if (!(n.Side == s.CurSide))
        continue;
      const int px = ToScreen(s, n.X), py = ToScreen(s, n.Y);
      if (n.Color != 1)
        place(label(QString::number(n.Number), colour(s.Palette[kPaletteNailLabel])), at(px + m + 1, py - m));
      const QColor c = colour(PaletteColor(s, n.Color));
      place(shape(QStringLiteral("n%1").arg(c.rgb()), QRect(0, -m, m, m), false, c, 2), at(px, py));
    }
    for (std::size_t i = 1; i <= s.PartCount; ++i) {
      const PartBox &b = s.Parts[i];
      if (!(b.Side == s.CurSide))
        continue;
      const int x1 = ToScreen(s, b.X1), x2 = ToScreen(s, b.X2), y1 = ToScreen(s, b.Y1), y2 = ToScreen(s, b.Y2);
      if (b.Color != 3)
        place(label(QString::fromLatin1(b.Name.View().data(), b.Name.Len), colour(s.Palette[kPalettePartLabel])),
              at(x1, y2 + 1));
      const QColor c = colour(PaletteColor(s, b.Color));
      const QRect r = QRect(QPoint(-1, y1 - y2 - m - 1), QPoint(x2 - x1 + m, 0)).normalized();
      place(shape(QStringLiteral("b%1/%2/%3").arg(c.rgb()).arg(r.width()).arg(r.height()), r, false, c, 1), at(x1, y2));
    }
    const std::uint32_t outline = colour(s.Palette[kPaletteOutline]).rgb();
    QPoint cur = at(ToScreen(s, s.Outline[1].X), ToScreen(s, s.Outline[1].Y));
    for (std::size_t i = 3; i <= s.OutlineCount; ++i)
      if (s.Outline[i].Side == s.CurSide) {
        const QPoint next = at(ToScreen(s, s.Outline[i].X), ToScreen(s, s.Outline[i].Y));
        segments_.push_back({cur.x(), cur.y(), next.x(), next.y(), outline});
        cur = next;
      }
  }

  // The timed part: clear, every sprite, every segment.
  void Draw(QImage &img) const {
    img.fill(Qt::black);
    const int w = img.width(), h = img.height();
    const qsizetype stride = img.bytesPerLine() / 4;
    auto *bits = reinterpret_cast<std::uint32_t *>(img.bits());
    for (const Placed &item : items_) {
      const Sprite &sp = *item.sprite;
      const std::uint32_t *src = sp.pixels.data();
      if (item.x + sp.left >= 0 && item.x + sp.right <= w && item.y + sp.top >= 0 && item.y + sp.bottom <= h) {
        std::uint32_t *at = bits + item.y * stride + item.x;
        for (const Run &r : sp.runs) // runs are short: a plain loop beats a call
          std::copy_n(src + r.first, r.length, at + r.dy * stride + r.dx);
        continue;
      }
      for (const Run &r : sp.runs) { // across an edge: clipped run by run
        const int y = item.y + r.dy, x = item.x + r.dx;
        const int from = std::max(0, -x), to = std::min(r.length, w - x);
        if (y >= 0 && y < h && from < to)
          std::memcpy(bits + y * stride + x + from, src + r.first + from, (to - from) * 4u);
      }
    }
    for (const Segment &g : segments_) {
      int x = g.x1, y = g.y1;
      const int dx = std::abs(g.x2 - x), dy = -std::abs(g.y2 - y), sx = x < g.x2 ? 1 : -1, sy = y < g.y2 ? 1 : -1;
      int err = dx + dy;
      for (;;) {
        if (x >= 0 && x < w && y >= 0 && y < h)
          bits[y * stride + x] = g.rgb;
        if (x == g.x2 && y == g.y2)
          break;
        const int e2 = 2 * err;
        if (e2 >= dy)
          err += dy, x += sx;
        if (e2 <= dx)
          err += dx, y += sy;
      }
    }
  }

  std::size_t Items() const { return items_.size(); }

private:
  std::map<QString, Sprite> sprites_; // the items point into it: a map does not move its values
  std::vector<Placed> items_;
  std::vector<Segment> segments_;
};

template <const Screen &screen> void BM_RawFloorOn(benchmark::State &st) {
  auto s = CopyFor(screen);
  const Floor floor(*s, screen);
  QImage img(qCeil(screen.width * screen.Ratio()), qCeil(screen.height * screen.Ratio()), QImage::Format_RGB32);
  for (auto _ : st) {
    floor.Draw(img);
    benchmark::ClobberMemory();
  }
  st.counters["items"] = static_cast<double>(floor.Items());
}
inline constexpr Screen kFullHD{1920, 1080, 100};
BENCHMARK_TEMPLATE(BM_RawFloorOn, kFullHD)->Name("BM_RawFloor1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RawFloorOn, k4K)->Name("BM_RawFloor3840x2160")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvo
