// Outlines that repeat (a pin circle, a nail square, a small part box) are
// rasterised once by QPainter and then copied as runs of pixels: a marker costs
// a few stores instead of a trip through the stroker. Only aliased outlines
// with an opaque pen and no fill are stamped; those cover whole pixels, so
// copying the pen colour into the covered pixels gives exactly what the
// painter would have drawn on any background.
//
// Shapes are given in logical pixels and stamped in device pixels. The painter
// scales by the device pixel ratio, so where a shape's pixels fall depends on
// where its corner lands within a device pixel: at ratio 1.5 a logical column
// starts on a device pixel or half-way into one. Stamps are kept per such
// phase; a ratio that is a multiple of 1/8 has at most 8 phases each way.
// Other ratios have none, and the painter draws every shape. At whole-number
// ratios a stamp is what the painter draws at any place; at the others that
// holds for rectangles, while the painter's own ellipses vary by a pixel here
// and there with the place (rounding in its curves), and the stamp is the
// painter's ellipse for the phase.
#pragma once

#include <QImage>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kelvo {

enum class StampShape : std::uint8_t { Rectangle, Ellipse };

class ShapeStamps {
public:
  // Shapes larger than this in either direction are left to the painter.
  static constexpr int kMaxSide = 128;

  // One row of covered pixels, relative to the shape's top-left corner.
  struct Run {
    std::int16_t dy;
    std::int16_t dx;
    std::int16_t length;
  };
  struct Stamp {
    std::vector<Run> runs;
    // The covered pixels' extent relative to the shape's top-left corner.
    int left = 0, top = 0, right = 0, bottom = 0;
  };

  // The device pixel ratio of the image the stamps are for; a change lets
  // every stamp go.
  void SetRatio(double ratio);

  // The stamp of an outline of the given logical size (the width and height
  // of the QRectF handed to the painter) and pen width with its top-left
  // corner at logical (left, top), or null when the caller should draw it
  // with the painter: the first time a size is asked for (so a shape that
  // never repeats costs no rasterising of its own; but see above for
  // ellipses), when the painter's output for it turned out not to be a plain
  // pixel mask, or at a ratio without stamps.
  const Stamp *Find(StampShape shape, std::int64_t left, std::int64_t top, int width, int height, int penWidth);

  // The device pixel from which a stamp's runs count, for a shape whose
  // corner lies at logical coordinate v: floor(v * ratio).
  std::int64_t DeviceOrigin(std::int64_t v) const {
    // den_ is a power of two: the shift floors, negative or not; a division
    // on every shape was a twentieth of a full board's pass.
    return (v * num_) >> shift_;
  }

  // Whether the stamp placed at device pixel (left, top) lies wholly inside
  // the image (of the given device size). Only then does it match the
  // painter: at the image's edges the painter clips the outline before
  // rasterising it, which can move a pixel.
  static bool Inside(const Stamp &stamp, std::int64_t left, std::int64_t top, int imageWidth, int imageHeight) {
    return left + stamp.left >= 0 && top + stamp.top >= 0 && left + stamp.right < imageWidth &&
           top + stamp.bottom < imageHeight;
  }

  // Writes colour into every covered pixel of the stamp placed at device
  // pixel (left, top), which must lie inside the image.
  static void Blit(const Stamp &stamp, std::int64_t left, std::int64_t top, std::uint32_t argb, uchar *bits,
                   qsizetype bytesPerLine);

  // A drawing pass begins. Sizes not asked for in this pass or the one
  // before are let go once they far outnumber those in use, so that zooming
  // through many sizes over a long session leaves no trail behind.
  void NewPass();

  // Lets every stamp and the scratch pictures go (a surface no longer shown).
  void Clear();

  std::size_t Size() const { return entries_.size(); }
  // What the stamps hold, roughly: the runs and the map's nodes.
  std::size_t Bytes() const { return bytes_; }

  // Past this (or kMaxEntries), sizes not asked for in this pass or the one
  // before go at once; if that is not enough, new sizes are left to the
  // painter until a pass lets some go.
  static constexpr std::size_t kBudgetBytes = 512 * 1024;

private:
  struct Entry {
    bool built = false;
    bool usable = false;
    std::uint32_t lastPass = 0;
    Stamp stamp;
  };
  void Touch(Entry &e) {
    if (e.lastPass != pass_) {
      e.lastPass = pass_;
      ++usedThisPass_;
    }
  }
  static std::uint64_t Key(StampShape shape, int width, int height, int penWidth, int phaseX, int phaseY) {
    return static_cast<std::uint64_t>(shape) << 40 | static_cast<std::uint64_t>(phaseX) << 32 |
           static_cast<std::uint64_t>(phaseY) << 24 | static_cast<std::uint64_t>(penWidth) << 20 |
           static_cast<std::uint64_t>(width) << 10 | static_cast<std::uint64_t>(height);
  }
  bool Build(StampShape shape, int width, int height, int penWidth, int phaseX, int phaseY, Stamp &out);
  static std::size_t EntryBytes(const Entry &e) {
    // A node of the map: the pair, two links and the cached hash.
    return sizeof(std::uint64_t) + sizeof(Entry) + 3 * sizeof(void *) + e.stamp.runs.capacity() * sizeof(Run);
  }
  void DropUnused();

  // The ratio as num_ / den_, den_ one of 1, 2, 4, 8, when it has stamps.
  double ratio_ = 1;
  std::int64_t num_ = 1, den_ = 1;
  int shift_ = 0; // den_ == 1 << shift_
  bool stamping_ = true;
  std::unordered_map<std::uint64_t, Entry> entries_;
  std::size_t bytes_ = 0;
  std::uint64_t lastKey_ = 0;
  Entry *last_ = nullptr;
  std::uint32_t pass_ = 1;
  std::size_t usedThisPass_ = 0;
  std::size_t usedLastPass_ = 0;
  QImage onBlack_, onWhite_;
};

} // namespace kelvo
