// The main window's drawing surface: a QImage that keeps the picture (so it
// comes back when the window is uncovered), the status fields, and the
// application cursor.
//
// A full board is tens of thousands of small outlines, and QPainter spends
// microseconds on each. Outlines that repeat are copied from stamps instead
// (ShapeStamps), pixel for pixel what the painter draws; the painter keeps
// everything else: text, lines, the not-XOR mode, filled or large shapes. Its
// pen and brush are set only when it is about to draw, and each label's
// layout is kept (QStaticText) rather than redone on every pass.
//
// Coordinates are logical pixels; the image is kept in device pixels, its
// device pixel ratio set, so that the painter scales every shape and label
// and draws them at the screen's own resolution. At ratio 1 the two are one.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QStaticText>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "render/LabelSprite.h"
#include "render/ShapeStamps.h"
#include "view/DrawSurface.h"

class QLabel;

namespace kelvo {

class QtSurface : public DrawSurface {
public:
  QtSurface();
  ~QtSurface() override;

  // The six status fields; set once by the window.
  void SetStatusLabels(const std::array<QLabel *, 6> &labels) { labels_ = labels; }
  void SetFont(const QFont &font);
  // Called after drawing so the window shows the new pixels.
  void SetOnChanged(std::function<void()> f) { onChanged_ = std::move(f); }

  // Resizes the image to a logical size, keeping the pixels that still fit;
  // new area is black.
  void Resize(QSize size);
  // Draws from now on at `ratio` device pixels to a logical one; a change
  // leaves the picture black, to be drawn anew.
  void SetDevicePixelRatio(double ratio);
  double DevicePixelRatio() const { return ratio_; }
  QSize LogicalSize() const { return QSize(width_, height_); }
  // The picture, in device pixels, with its device pixel ratio.
  const QImage &Image();
  // The image itself, taken away without a copy; the surface starts again
  // from one black pixel. For a picture that is drawn once and handed on.
  QImage TakeImage();
  // Ends the open painter and tells the window to repaint.
  void Flush();

  void SetPenColor(Color c) override;
  void SetPenWidth(int w) override;
  void SetPenMode(PenMode m) override;
  PenMode GetPenMode() const override { return penMode_; }
  void SetBrushStyle(BrushStyle s) override;
  void SetFontColor(Color c) override;
  void MoveTo(std::int32_t x, std::int32_t y) override;
  void LineTo(std::int32_t x, std::int32_t y) override;
  void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;
  std::int32_t TextWidth(std::string_view text) const override;
  void Erase() override;
  std::optional<Point> Size() const override { return Point{width_, height_}; }
  void SetStatusText(int field, std::string_view text) override;
  void SetCursor(CursorShape shape) override;

  // How many outlines were copied from stamps rather than painted.
  std::uint64_t StampedShapes() const { return stamped_; }
  // How many labels were blended from their sprites rather than painted.
  std::uint64_t BlendedLabels() const { return blended_; }

  // Lets the kept label layouts, text widths and stamps go: for a surface not
  // shown (a pane while the two-side view is off), whose own passes, which
  // would prune them, do not run. They are made again as they are drawn.
  void DropCaches();
  // What the kept label layouts hold, estimated (see LabelBytes).
  std::size_t LabelCacheBytes() const { return textBytes_; }
  std::size_t StampCacheBytes() const { return stamps_.Bytes(); }
  // Past this the labels not drawn in this pass or the one before go at
  // once, and if that is not enough new labels are laid out for the moment
  // and not kept.
  static constexpr std::size_t kLabelBudgetBytes = 2 * 1024 * 1024;
  // What the surface keeps between passes: laid-out labels and stamps.
  std::size_t KeptLabels() const { return texts_.size(); }
  std::size_t KeptStamps() const { return stamps_.Size(); }

  static QColor ToQColor(Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

private:
  // What the open painter was last set up for.
  enum class PainterUse { None, Shapes, Text };

  QPainter &Painter();
  QPainter &ShapePainter();
  QPainter &TextPainter();
  void EndPainter();
  uchar *Bits();
  bool Offscreen(qreal l, qreal t, qreal r, qreal b) const;
  bool Stamped(StampShape shape, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

  QImage image_;
  int width_ = 1, height_ = 1;             // logical, asked for on every shape
  int deviceWidth_ = 1, deviceHeight_ = 1; // of image_
  double ratio_ = 1;
  std::unique_ptr<QPainter> painter_;
  PainterUse use_ = PainterUse::None;
  Color textColorSet_ = 0;
  uchar *bits_ = nullptr;
  qsizetype bytesPerLine_ = 0;
  ShapeStamps stamps_;
  std::uint64_t stamped_ = 0;
  std::uint64_t blended_ = 0;
  // Laid-out labels by their text, for the window font; started afresh when
  // the font changes or past 16384 texts. Labels not drawn in this pass or the
  // one before go once they far outnumber those in use: searches over a long
  // session label ever new numbers, and the cache must not keep them all.
  struct TextHash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  struct Label {
    QStaticText text;
    std::uint32_t lastPass = 0;
    std::uint32_t firstPass = 0;
    bool tried = false; // for a sprite
    std::optional<LabelSprite> sprite;
    std::size_t bytes = 0; // of the whole entry, as counted in textBytes_
  };
  // Sprites made in one pass at most: each costs the painter a few drawings
  // of its label, and a board of new labels must not stall a redraw.
  static constexpr std::size_t kSpritesPerPass = 48;
  std::size_t spritesThisPass_ = 0;
  bool MakeSprite(Label &label, std::string_view text);
  // The font colours' pens, scaled for blending.
  std::unordered_map<Color, LabelSprite::Pen> pens_;
  const LabelSprite::Pen &PenFor(Color c);
  std::unordered_map<std::string, Label, TextHash, std::equal_to<>> texts_;
  std::size_t textBytes_ = 0;
  // A kept label's share of memory: the map's node and key, and the layout,
  // about its glyph indexes and positions and Qt's per-layout bookkeeping.
  static std::size_t LabelBytes(std::size_t textSize) {
    return sizeof(std::string) + sizeof(Label) + 3 * sizeof(void *) + textSize + 256 + 48 * textSize;
  }
  void DropUnusedLabels();
  std::uint32_t pass_ = 1;
  std::size_t labelsThisPass_ = 0;
  std::size_t labelsLastPass_ = 0;
  std::array<QLabel *, 6> labels_{};
  std::function<void()> onChanged_;
  QFont font_;
  // Widths of texts measured in the window's font, by their text: names on
  // the board ask for the same few thousand widths in every pass.
  mutable std::unordered_map<std::string, std::int32_t, TextHash, std::equal_to<>> widths_;
  qreal baselineDrop_ = 0; // the rounded ascent less the exact one
  Color penColor_ = 0;
  int penWidth_ = 1;
  PenMode penMode_ = PenMode::Copy;
  BrushStyle brush_ = BrushStyle::Solid;
  Color fontColor_ = 0;
  QPoint current_;
  bool busy_ = false;
  bool dirty_ = false;
};

} // namespace kelvo
