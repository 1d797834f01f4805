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

// Labels one pixel short of touching still read as one word ("3231302928"):
// every label keeps this much free space around it.
constexpr std::int32_t kLabelGap = 3;

Box Grown(const Box &b, std::int32_t by) {
  return {AddPixels(b.left, -by), AddPixels(b.top, -by), AddPixels(b.right, by), AddPixels(b.bottom, by)};
}

// Boxes already standing, by cells of a coarse grid, so that a collision
// test looks at the few nearby rather than at all. Each box has an owner:
// a part's own box does not keep its own name out.
class Occupied {
public:
  static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);

  bool Free(const Box &b, std::size_t owner = kNobody) const {
    std::int64_t cx1, cx2, cy1, cy2;
    if (!Cells(b, cx1, cx2, cy1, cy2))
      return false; // a label that size is no label
    for (std::int64_t cy = cy1; cy <= cy2; ++cy)
      for (std::int64_t cx = cx1; cx <= cx2; ++cx)
        if (const auto it = cells_.find(Key(cx, cy)); it != cells_.end())
          for (std::size_t i : it->second)
            if ((owner == kNobody || owners_[i] != owner) && boxes_[i].Overlaps(b))
              return false;
    return true;
  }
  void Add(const Box &b, std::size_t owner = kNobody) {
    std::int64_t cx1, cx2, cy1, cy2;
    if (!Cells(b, cx1, cx2, cy1, cy2))
      return;
    boxes_.push_back(b);
    owners_.push_back(owner);
    for (std::int64_t cy = cy1; cy <= cy2; ++cy)
      for (std::int64_t cx = cx1; cx <= cx2; ++cx)
        cells_[Key(cx, cy)].push_back(boxes_.size() - 1);
  }

private:
  static constexpr std::int64_t kCell = 64;
  static std::int64_t Cell(std::int32_t v) { return (static_cast<std::int64_t>(v) - (v < 0 ? kCell - 1 : 0)) / kCell; }
  static std::int64_t Key(std::int64_t cx, std::int64_t cy) { return (cx << 32) ^ (cy & 0xFFFFFFFF); }
  static bool Cells(const Box &b, std::int64_t &cx1, std::int64_t &cx2, std::int64_t &cy1, std::int64_t &cy2) {
    cx1 = Cell(b.left), cx2 = Cell(b.right), cy1 = Cell(b.top), cy2 = Cell(b.bottom);
    return cx2 - cx1 <= 64 && cy2 - cy1 <= 64;
  }

  std::vector<Box> boxes_;
  std::vector<std::size_t> owners_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
};

bool Contains(const std::vector<std::uint32_t> &sorted, std::uint32_t v) {
  return std::binary_search(sorted.begin(), sorted.end(), v);
}

class Namer {
public:
  Namer(const BoardState &s, DrawSurface &c) : s_(s), c_(c), m_(MarkerSize(s)), size_(c.Size()) {}

  // Part names, the ones a technician is looking at first (found, chosen,
  // noted), then the larger before the smaller, so that a crowd of small
  // parts never hides a large one's name.
  void Parts() {
    struct Candidate {
      std::size_t slot;
      Box box;
      bool wanted;
      std::int64_t area;
    };
    std::vector<Candidate> parts;
    for (std::size_t i = 1; i <= s_.PartCount; ++i) {
      const PartBox &b = s_.Parts[i];
      if (!(b.Side == s_.CurSide))
        continue;
      const Box box = DrawnBox(b);
      if (!Near(box))
        continue;
      // Every box of the side keeps other parts' names off it, marked or not.
      boxes_.Add(box, i);
      boxOf_.emplace(b.Name.View(), i);
      if (b.Color != kCodeUnmarkedBox || b.Name.Empty())
        continue;
      const std::int64_t width = std::int64_t{box.right} - box.left, height = std::int64_t{box.bottom} - box.top;
      const bool wanted = Wanted(static_cast<std::uint32_t>(i));
      if (width < kPartNameBesideFrom && !wanted)
        continue;
      parts.push_back({i, box, wanted, width * height});
    }
    std::stable_sort(parts.begin(), parts.end(), [](const Candidate &a, const Candidate &b) {
      return a.wanted != b.wanted ? a.wanted : a.area > b.area;
    });
    c_.SetFontColor(kPartNameColor);
    for (const Candidate &p : parts) {
      const std::string_view name = s_.Parts[p.slot].Name.View();
      const std::int32_t textWidth = c_.TextWidth(name);
      const std::int64_t width = std::int64_t{p.box.right} - p.box.left,
                         height = std::int64_t{p.box.bottom} - p.box.top;
      if (textWidth + 4 <= width && kLabelHeight + 2 <= height) {
        // Inside, in the middle.
        const std::int32_t left = Clamp32(p.box.left + (width - textWidth) / 2);
        const std::int32_t top = Clamp32(p.box.top + (height - kLabelHeight) / 2);
        if (Place({left, top, AddPixels(left, textWidth - 1), AddPixels(top, kLabelHeight - 1)}, p.slot, p.wanted))
          continue;
      }
      // Beside: under its bottom-left corner, where a marked box is named,
      // else the next free spot around the box.
      const std::int32_t x1 = ToScreen(s_, s_.Parts[p.slot].X1), y2 = ToScreen(s_, s_.Parts[p.slot].Y2);
      const Box spots[] = {
          {x1, AddPixels(y2, 1), AddPixels(x1, textWidth - 1), AddPixels(y2, kLabelHeight)},
          {p.box.left, AddPixels(p.box.top, -kLabelHeight - 1), AddPixels(p.box.left, textWidth - 1),
           AddPixels(p.box.top, -2)},
          {AddPixels(p.box.right, 2), p.box.top, AddPixels(p.box.right, textWidth + 1),
           AddPixels(p.box.top, kLabelHeight - 1)},
          {AddPixels(p.box.left, -textWidth - 2), p.box.top, AddPixels(p.box.left, -2),
           AddPixels(p.box.top, kLabelHeight - 1)},
      };
      for (const Box &spot : spots)
        if (Place(spot, p.slot, false))
          break;
      // A part someone is looking for is named even where it is crowded.
      if (p.wanted && !placed_)
        Place(spots[0], p.slot, true);
    }
  }

  void PinsAndPinOne() {
    const bool numbers = m_ >= kPinNumbersFrom, pinOne = m_ >= kPinOneMarksFrom;
    if (!numbers && !pinOne)
      return;
    std::vector<Point> ones;
    // Where pins are too close for the widest number of their part, none of
    // its numbers shows: every other number would read as a wrong one.
    std::unordered_map<std::string_view, std::vector<std::pair<Point, std::size_t>>> byPart;
    for (std::size_t i = 1; i <= s_.PinCount; ++i) {
      const Pin &p = s_.Pins[i];
      const std::optional<Point> at = MarkerCorner(s_, p);
      if (!at || !Near(Box{at->x, AddPixels(at->y, -m_), AddPixels(at->x, m_), at->y}))
        continue;
      if (pinOne && p.PinNo == 1)
        ones.push_back(*at);
      if (numbers)
        byPart[p.Part.View()].push_back({*at, i});
    }
    c_.SetFontColor(kPinNumberColor);
    for (auto &[part, pins] : byPart) {
      if (!RoomForNumbers(pins))
        continue;
      const auto box = boxOf_.find(part);
      const std::size_t owner = box == boxOf_.end() ? Occupied::kNobody : box->second;
      for (const auto &[at, slot] : pins) {
        const Pin &p = s_.Pins[slot];
        if (p.Color != kCodeUnmarkedItem)
          continue; // a marked pin has its number from the pass
        const std::string number = std::to_string(p.PinNo);
        Place(Beside(at, c_.TextWidth(number)), owner, false, number);
      }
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

  // Nail numbers under their nails, each in a frame of its own colour, so
  // that a nail's number never reads as a pin's.
  void Nails() {
    if (m_ < kNailNumbersFrom)
      return;
    c_.SetFontColor(kNailNumberColor);
    c_.SetPenColor(kNailNumberColor);
    for (std::size_t i = 1; i <= s_.NailCount; ++i) {
      const Nail &n = s_.Nails[i];
      const std::optional<Point> at = MarkerCorner(s_, n);
      if (!at || n.Color != kCodeUnmarkedItem || !Near(Box{at->x, AddPixels(at->y, -m_), AddPixels(at->x, m_), at->y}))
        continue;
      const std::string number = std::to_string(n.Number);
      const std::int32_t width = c_.TextWidth(number);
      const Box text{AddPixels(at->x, 2), AddPixels(at->y, 3), AddPixels(at->x, width + 1),
                     AddPixels(at->y, kLabelHeight + 2)};
      const Box frame = Grown(text, 2);
      if (!Shown(frame) || !labels_.Free(Grown(frame, kLabelGap)))
        continue;
      labels_.Add(frame);
      c_.Rectangle(frame.left, frame.top, AddPixels(frame.right, 1), AddPixels(frame.bottom, 1));
      c_.TextOut(text.left, text.top, number);
    }
  }

private:
  // The box as the pass draws it.
  Box DrawnBox(const PartBox &b) const {
    const std::int32_t x1 = ToScreen(s_, b.X1), x2 = ToScreen(s_, b.X2);
    const std::int32_t y1 = ToScreen(s_, b.Y1), y2 = ToScreen(s_, b.Y2);
    return {std::min(AddPixels(x1, -1), AddPixels(x2, m_)), std::min(AddPixels(y1, -std::int64_t{m_} - 1), y2),
            std::max(AddPixels(x1, -1), AddPixels(x2, m_)), std::max(AddPixels(y1, -std::int64_t{m_} - 1), y2)};
  }
  bool Wanted(std::uint32_t box) const {
    for (const MarkGroup &g : s_.Marks.Found)
      if (Contains(g.boxes, box))
        return true;
    return Contains(s_.Marks.Chosen.boxes, box) || Contains(s_.Marks.NotedBoxes, box);
  }
  // The label at `text` if it is on the surface, clear of every label and
  // of the boxes of parts other than `owner`; `force` takes it regardless.
  bool Place(const Box &text, std::size_t owner, bool force, std::string_view words = {}) {
    placed_ = false;
    if (!Shown(text))
      return false;
    const Box room = Grown(text, kLabelGap);
    if (!force && (!labels_.Free(room) || !boxes_.Free(text, owner)))
      return false;
    labels_.Add(text);
    placed_ = true;
    c_.TextOut(text.left, text.top, words.empty() ? s_.Parts[owner].Name.View() : words);
    return true;
  }
  // Whether the pins of one part stand far enough apart for their numbers:
  // side by side, the widest number and a gap; one above another, a line.
  bool RoomForNumbers(std::vector<std::pair<Point, std::size_t>> &pins) const {
    std::int32_t widest = 0;
    for (const auto &pin : pins)
      widest = std::max(widest, c_.TextWidth(std::to_string(s_.Pins[pin.second].PinNo)));
    auto crowded = [&](bool across) {
      std::sort(pins.begin(), pins.end(), [&](const auto &a, const auto &b) {
        return across ? std::pair(a.first.y, a.first.x) < std::pair(b.first.y, b.first.x)
                      : std::pair(a.first.x, a.first.y) < std::pair(b.first.x, b.first.y);
      });
      for (std::size_t k = 1; k < pins.size(); ++k) {
        const std::int64_t dx = std::int64_t{pins[k].first.x} - pins[k - 1].first.x;
        const std::int64_t dy = std::int64_t{pins[k].first.y} - pins[k - 1].first.y;
        if (across && dy < kLabelHeight && dx < widest + kLabelGap)
          return true; // numbers in one row would run together
        if (!across && dx < widest + kLabelGap && dy < kLabelHeight + 1)
          return true; // numbers in one column would stand on each other
      }
      return false;
    };
    return !crowded(true) && !crowded(false);
  }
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
  Occupied labels_; // every label of every kind
  Occupied boxes_;  // the side's part boxes, by part slot
  std::unordered_map<std::string_view, std::size_t> boxOf_;
  bool placed_ = false;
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
