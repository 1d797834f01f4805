#include "view/Labels.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "view/Mapping.h"

namespace kelvo {
namespace {

struct Box {
  std::int32_t left, top, right, bottom; // inclusive pixels
  bool Overlaps(const Box &o) const { return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom; }
};

// Where labels of one kind already stand, by cells of a coarse grid, so that
// a collision test looks at the few labels nearby rather than at all.
class Occupied {
public:
  // Takes `b` unless a label of this kind already covers part of it.
  bool Take(const Box &b) {
    const std::int64_t cx1 = Cell(b.left), cx2 = Cell(b.right), cy1 = Cell(b.top), cy2 = Cell(b.bottom);
    if (cx2 - cx1 > 64 || cy2 - cy1 > 64)
      return false; // a label that size is no label
    for (std::int64_t cy = cy1; cy <= cy2; ++cy)
      for (std::int64_t cx = cx1; cx <= cx2; ++cx)
        if (const auto it = cells_.find(Key(cx, cy)); it != cells_.end())
          for (std::size_t i : it->second)
            if (boxes_[i].Overlaps(b))
              return false;
    boxes_.push_back(b);
    for (std::int64_t cy = cy1; cy <= cy2; ++cy)
      for (std::int64_t cx = cx1; cx <= cx2; ++cx)
        cells_[Key(cx, cy)].push_back(boxes_.size() - 1);
    return true;
  }

private:
  static constexpr std::int64_t kCell = 64;
  static std::int64_t Cell(std::int32_t v) { return (static_cast<std::int64_t>(v) - (v < 0 ? kCell - 1 : 0)) / kCell; }
  static std::int64_t Key(std::int64_t cx, std::int64_t cy) { return (cx << 32) ^ (cy & 0xFFFFFFFF); }

  std::vector<Box> boxes_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
};

class Namer {
public:
  Namer(const BoardState &s, DrawSurface &c) : s_(s), c_(c), m_(MarkerSize(s)), size_(c.Size()) {}

  void Parts() {
    c_.SetFontColor(kPartNameColor);
    for (std::size_t i = 1; i <= s_.PartCount; ++i) {
      const PartBox &b = s_.Parts[i];
      if (!(b.Side == s_.CurSide) || b.Color != kCodeUnmarkedBox || b.Name.Empty())
        continue;
      // The box as the pass draws it.
      const std::int32_t x1 = ToScreen(s_, b.X1), x2 = ToScreen(s_, b.X2);
      const std::int32_t y1 = ToScreen(s_, b.Y1), y2 = ToScreen(s_, b.Y2);
      const Box box{std::min(AddPixels(x1, -1), AddPixels(x2, m_)), std::min(AddPixels(y1, -std::int64_t{m_} - 1), y2),
                    std::max(AddPixels(x1, -1), AddPixels(x2, m_)), std::max(AddPixels(y1, -std::int64_t{m_} - 1), y2)};
      const std::int64_t width = std::int64_t{box.right} - box.left, height = std::int64_t{box.bottom} - box.top;
      if (width < kPartNameBesideFrom || !Near(box))
        continue;
      const std::string_view name = b.Name.View();
      const std::int32_t textWidth = c_.TextWidth(name);
      Box text;
      if (textWidth + 4 <= width && kLabelHeight + 2 <= height) {
        // Inside, in the middle.
        const std::int32_t left = Clamp32(box.left + (width - textWidth) / 2);
        const std::int32_t top = Clamp32(box.top + (height - kLabelHeight) / 2);
        text = {left, top, AddPixels(left, textWidth - 1), AddPixels(top, kLabelHeight - 1)};
      } else {
        // Beside: under its bottom-left corner, where a marked box is named.
        text = {x1, AddPixels(y2, 1), AddPixels(x1, textWidth - 1), AddPixels(y2, kLabelHeight)};
      }
      if (Shown(text) && parts_.Take(text))
        c_.TextOut(text.left, text.top, name);
    }
  }

  void PinsAndPinOne() {
    const bool numbers = m_ >= kPinNumbersFrom, pinOne = m_ >= kPinOneMarksFrom;
    if (!numbers && !pinOne)
      return;
    std::vector<Point> ones;
    c_.SetFontColor(kPinNumberColor);
    for (std::size_t i = 1; i <= s_.PinCount; ++i) {
      const Pin &p = s_.Pins[i];
      const std::optional<Point> at = MarkerCorner(s_, p);
      if (!at || !Near(Box{at->x, AddPixels(at->y, -m_), AddPixels(at->x, m_), at->y}))
        continue;
      if (pinOne && p.PinNo == 1)
        ones.push_back(*at);
      if (!numbers || p.Color != kCodeUnmarkedItem)
        continue; // a marked pin has its number from the pass
      const std::string number = std::to_string(p.PinNo);
      const Box text = Beside(*at, c_.TextWidth(number));
      if (Shown(text) && pins_.Take(text))
        c_.TextOut(text.left, text.top, number);
    }
    // A diamond around the marker, in a colour of its own.
    c_.SetPenColor(kPinOneColor);
    const std::int64_t reach = m_ / 2 + 4;
    for (const Point &at : ones) {
      const std::int32_t cx = AddPixels(at.x, m_ / 2), cy = AddPixels(at.y, -(m_ / 2));
      c_.MoveTo(AddPixels(cx, -reach), cy);
      c_.LineTo(cx, AddPixels(cy, -reach));
      c_.LineTo(AddPixels(cx, reach), cy);
      c_.LineTo(cx, AddPixels(cy, reach));
      c_.LineTo(AddPixels(cx, -reach), cy);
    }
  }

  void Nails() {
    if (m_ < kNailNumbersFrom)
      return;
    c_.SetFontColor(kNailNumberColor);
    for (std::size_t i = 1; i <= s_.NailCount; ++i) {
      const Nail &n = s_.Nails[i];
      const std::optional<Point> at = MarkerCorner(s_, n);
      if (!at || n.Color != kCodeUnmarkedItem || !Near(Box{at->x, AddPixels(at->y, -m_), AddPixels(at->x, m_), at->y}))
        continue;
      const std::string number = std::to_string(n.Number);
      // Under the marker: the place beside it is where a pin's number goes.
      const std::int32_t width = c_.TextWidth(number);
      const Box text{at->x, AddPixels(at->y, 1), AddPixels(at->x, width - 1), AddPixels(at->y, kLabelHeight)};
      if (Shown(text) && nails_.Take(text))
        c_.TextOut(text.left, text.top, number);
    }
  }

private:
  // Right of the marker, level with its top, as the pass places a marked
  // item's number.
  Box Beside(Point at, std::int32_t width) const {
    const std::int32_t left = AddPixels(at.x, m_ + 1), top = AddPixels(at.y, -m_);
    return {left, top, AddPixels(left, width - 1), AddPixels(top, kLabelHeight - 1)};
  }
  // On the surface, or nearly: labels of items far off it are not worth a look.
  bool Near(const Box &b) const {
    if (!size_)
      return true;
    constexpr std::int32_t kMargin = 200;
    return b.right >= -kMargin && b.bottom >= -kMargin && b.left <= std::int64_t{size_->x} + kMargin &&
           b.top <= std::int64_t{size_->y} + kMargin;
  }
  bool Shown(const Box &b) const {
    if (!size_)
      return true;
    return b.right >= 0 && b.bottom >= 0 && b.left < size_->x && b.top < size_->y;
  }

  const BoardState &s_;
  DrawSurface &c_;
  const std::int32_t m_;
  const std::optional<Point> size_;
  Occupied parts_, pins_, nails_;
};

} // namespace

void DrawNames(const BoardState &s, DrawSurface &surface) {
  if (!HasUsableScale(s))
    return;
  Namer namer(s, surface);
  surface.SetPenWidth(1);
  namer.Parts();
  namer.PinsAndPinOne();
  namer.Nails();
  surface.SetPenWidth(2);
  surface.SetPenColor(s.Palette[kPaletteOutline]);
}

} // namespace kelvo
