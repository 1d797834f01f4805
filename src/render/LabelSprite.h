// A label drawn on every pass (a pin's number, a part's name) is blended
// straight into the picture from the coverage of its glyphs, kept once,
// instead of going through the painter's text machinery each time: that
// machinery, not the blending, is most of what a label costs.
//
// The painter blends a label glyph by glyph, each pixel by its coverage with
// the source-over formula of its raster engine. Where no two glyphs of a
// label cover the same pixel, one blend of the whole label's coverage with
// the same formula gives the same pixels, so only such labels are kept; and
// only at whole-number device pixel ratios, where moving a label by whole
// logical pixels moves its pixels by whole device pixels and nothing else.
// A kept label is checked against the painter before it is used.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kelvo {

class LabelSprite {
public:
  // Draws the first `characters` characters of the label in the painter's pen
  // at logical `at`, as the surface draws labels.
  using Draw = std::function<void(QPainter &painter, QPointF at, int characters)>;

  // The label of `characters` characters, `size` logical pixels at most
  // (its advance and line height), drawn by `draw` at `offset` from a whole
  // logical point, at the whole-number `ratio`; `font` is the surface's.
  // Null when it cannot be kept: glyphs that share a pixel, ink outside the
  // room given, or a blend that does not match the painter's.
  static std::optional<LabelSprite> Build(const Draw &draw, int characters, QSizeF size, QPointF offset, int ratio,
                                          const QFont &font);

  // Whether the label placed with its anchor at device pixel (left, top)
  // lies wholly inside an image of the given device size.
  bool Inside(std::int64_t left, std::int64_t top, int imageWidth, int imageHeight) const {
    return left + left_ >= 0 && top + top_ >= 0 && left + right_ < imageWidth && top + bottom_ < imageHeight;
  }
  // An opaque pen scaled by every coverage, worked out once a colour.
  struct Pen {
    explicit Pen(std::uint32_t argb);
    std::uint32_t argb;
    std::array<std::uint32_t, 256> scaled;
  };
  // Blends the label in `pen` into the RGB32 pixels at device pixel (left,
  // top); it must lie inside.
  void Blend(std::int64_t left, std::int64_t top, const Pen &pen, uchar *bits, qsizetype bytesPerLine) const;

  std::size_t Bytes() const { return runs_.capacity() * sizeof(Run) + coverage_.capacity() + sizeof(*this); }

private:
  struct Run {
    std::int16_t dy, dx, length;
    std::uint32_t first; // into coverage_
  };
  std::vector<Run> runs_;
  std::vector<std::uint8_t> coverage_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0; // covered pixels from the anchor, inclusive
};

} // namespace kelvo
