// Outlines that repeat (a pin circle, a nail square, a small part box) are
// rasterised once by QPainter and then copied as runs of pixels: a marker costs
// a few stores instead of a trip through the stroker. Only aliased outlines
// with an opaque pen and no fill are stamped; those cover whole pixels, so
// copying the pen colour into the covered pixels gives exactly what the
// painter would have drawn on any background.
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

  // The stamp of an outline of the given size (the width and height of the
  // QRectF handed to the painter) and pen width, or null when the caller
  // should draw it with the painter: the first time a size is asked for (so a
  // shape that never repeats costs no rasterising of its own), or when the
  // painter's output for it turned out not to be a plain pixel mask.
  const Stamp *Find(StampShape shape, int width, int height, int penWidth);

  // Whether the stamp placed at (left, top) lies wholly inside the image. Only
  // then does it match the painter: at the image's edges the painter clips
  // the outline before rasterising it, which can move a pixel.
  static bool Inside(const Stamp &stamp, std::int64_t left, std::int64_t top, int imageWidth, int imageHeight) {
    return left + stamp.left >= 0 && top + stamp.top >= 0 && left + stamp.right < imageWidth &&
           top + stamp.bottom < imageHeight;
  }

  // Writes colour into every covered pixel of the stamp placed at (left, top),
  // which must lie inside the image.
  static void Blit(const Stamp &stamp, std::int64_t left, std::int64_t top, std::uint32_t argb, uchar *bits,
                   qsizetype bytesPerLine);

  // A drawing pass begins. Sizes not asked for in this pass or the one
  // before are let go once they far outnumber those in use, so that zooming
  // through many sizes over a long session leaves no trail behind.
  void NewPass();

  std::size_t Size() const { return entries_.size(); }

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
  static std::uint32_t Key(StampShape shape, int width, int height, int penWidth) {
    return static_cast<std::uint32_t>(shape) << 24 | static_cast<std::uint32_t>(penWidth) << 20 |
           static_cast<std::uint32_t>(width) << 10 | static_cast<std::uint32_t>(height);
  }
  bool Build(StampShape shape, int width, int height, int penWidth, Stamp &out);

  std::unordered_map<std::uint32_t, Entry> entries_;
  std::uint32_t lastKey_ = 0;
  Entry *last_ = nullptr;
  std::uint32_t pass_ = 1;
  std::size_t usedThisPass_ = 0;
  std::size_t usedLastPass_ = 0;
  QImage onBlack_, onWhite_;
};

} // namespace kelvo
