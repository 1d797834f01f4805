// The half of the fixture check that looks at where items lie.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "search/BoardLists.h"
#include "search/FixtureCheckParts.h"

namespace kelvo::fixture {
namespace {

// An item this close to its side's outline is on the board: nails and pins
// at the very edge are common, and the outline is drawn, not measured.
constexpr double kEdgeTolerance = kNailMarkerWorld;

bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// One side's outline as a closed polygon: the side's start point, then its
// points in slot order, back to the start. Point-in-polygon by crossings,
// with the edges filed in horizontal bands so that a test looks at the few
// edges near its height.
class OutlineShape {
public:
  static std::optional<OutlineShape> Of(const BoardState &s, const SideStr &side) {
    const std::uint32_t start = side == kTop ? 1 : 2;
    if (s.OutlineCount < start)
      return std::nullopt;
    std::vector<std::pair<double, double>> pts{{s.Outline[start].X, s.Outline[start].Y}};
    for (std::uint32_t k = 3; k <= s.OutlineCount; ++k)
      if (s.Outline[k].Side == side)
        pts.emplace_back(s.Outline[k].X, s.Outline[k].Y);
    double twiceArea = 0;
    for (std::size_t k = 0; k < pts.size(); ++k) {
      const auto &[x1, y1] = pts[k];
      const auto &[x2, y2] = pts[(k + 1) % pts.size()];
      if (!Finite(x1, y1))
        return std::nullopt;
      twiceArea += x1 * y2 - x2 * y1;
    }
    // Fewer than three points, or all on one line, enclose nothing to test
    // against; an area that overflowed is no outline either.
    if (pts.size() < 3 || !std::isfinite(twiceArea) || twiceArea == 0)
      return std::nullopt;
    return OutlineShape(std::move(pts));
  }

  bool Holds(double x, double y) const {
    if (!Finite(x, y) || x < minX_ || x > maxX_ || y < minY_ || y > maxY_)
      return false;
    const std::vector<std::uint32_t> &band = bands_[Band(y)];
    bool inside = false;
    for (std::uint32_t e : band) {
      const auto &[x1, y1] = pts_[e];
      const auto &[x2, y2] = pts_[(e + 1) % pts_.size()];
      if ((y1 > y) != (y2 > y) && x < x1 + (y - y1) / (y2 - y1) * (x2 - x1))
        inside = !inside;
    }
    if (inside)
      return true;
    for (std::uint32_t e : band)
      if (NearEdge(e, x, y))
        return true;
    return false;
  }

private:
  explicit OutlineShape(std::vector<std::pair<double, double>> pts) : pts_(std::move(pts)) {
    minX_ = maxX_ = pts_[0].first;
    minY_ = maxY_ = pts_[0].second;
    for (const auto &[x, y] : pts_) {
      minX_ = std::min(minX_, x);
      maxX_ = std::max(maxX_, x);
      minY_ = std::min(minY_, y);
      maxY_ = std::max(maxY_, y);
    }
    // The box grown by the tolerance: what lies beyond it is off the board.
    minX_ -= kEdgeTolerance;
    maxX_ += kEdgeTolerance;
    minY_ -= kEdgeTolerance;
    maxY_ += kEdgeTolerance;
    bands_.resize(std::min<std::size_t>(64, pts_.size()));
    height_ = (maxY_ - minY_) / static_cast<double>(bands_.size());
    for (std::uint32_t e = 0; e < pts_.size(); ++e) {
      const double y1 = pts_[e].second, y2 = pts_[(e + 1) % pts_.size()].second;
      const std::size_t lo = Band(std::min(y1, y2) - kEdgeTolerance), hi = Band(std::max(y1, y2) + kEdgeTolerance);
      for (std::size_t b = lo; b <= hi; ++b)
        bands_[b].push_back(e);
    }
  }

  std::size_t Band(double y) const {
    const double b = std::floor((y - minY_) / height_);
    if (!(b > 0)) // NaN too
      return 0;
    return std::min(bands_.size() - 1, static_cast<std::size_t>(std::min(b, 1e9)));
  }

  bool NearEdge(std::uint32_t e, double x, double y) const {
    const auto &[x1, y1] = pts_[e];
    const auto &[x2, y2] = pts_[(e + 1) % pts_.size()];
    const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double px = x1 + t * dx - x, py = y1 + t * dy - y;
    return px * px + py * py <= kEdgeTolerance * kEdgeTolerance;
  }

  std::vector<std::pair<double, double>> pts_;
  std::vector<std::vector<std::uint32_t>> bands_;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0, height_ = 1;
};

bool OnSide(const SideStr &side, const SideStr &which) { return side == which; }

void CheckOutlines(const BoardState &s, CheckResult &r) {
  for (const SideStr *side : {&kTop, &kBottom}) {
    std::vector<std::uint32_t> pins, nails, boxes;
    std::uint32_t items = 0;
    const std::optional<OutlineShape> shape = OutlineShape::Of(s, *side);
    for (std::uint32_t i = 1; i <= s.PinCount; ++i) {
      if (!OnSide(s.Pins[i].Side, *side))
        continue;
      ++items;
      if (shape && !shape->Holds(s.Pins[i].X, s.Pins[i].Y))
        pins.push_back(i);
    }
    for (std::uint32_t i = 1; i <= s.NailCount; ++i) {
      if (!OnSide(s.Nails[i].Side, *side))
        continue;
      ++items;
      if (shape && !shape->Holds(s.Nails[i].X, s.Nails[i].Y))
        nails.push_back(i);
    }
    for (std::uint32_t i = 1; i <= s.PartCount; ++i) {
      const PartBox &b = s.Parts[i];
      if (!OnSide(b.Side, *side))
        continue;
      ++items;
      if (!shape)
        continue;
      // A box that reaches onto the board is on it: connectors overhang
      // the edge.
      const bool on = shape->Holds(b.X1, b.Y1) || shape->Holds(b.X2, b.Y2) || shape->Holds(b.X1, b.Y2) ||
                      shape->Holds(b.X2, b.Y1) || shape->Holds((b.X1 + b.X2) / 2, (b.Y1 + b.Y2) / 2);
      if (!on)
        boxes.push_back(i);
    }
    if (!shape) {
      // A side with nothing on it needs no outline.
      if (items > 0 && Listed(r, CheckKind::NoOutline)) {
        Finding f;
        f.kind = CheckKind::NoOutline;
        f.text = std::string("The ") + SideWord(*side) + " side has " + std::to_string(items) +
                 " items but no outline around them";
        r.findings.push_back(std::move(f));
      }
      continue;
    }
    if (pins.empty() && nails.empty() && boxes.empty())
      continue;
    if (!Listed(r, CheckKind::OutsideOutline))
      continue;
    Finding f;
    f.kind = CheckKind::OutsideOutline;
    const auto n = static_cast<std::uint32_t>(pins.size() + nails.size() + boxes.size());
    f.text = ItemCounts(static_cast<std::uint32_t>(pins.size()), static_cast<std::uint32_t>(nails.size()),
                        static_cast<std::uint32_t>(boxes.size())) +
             (n == 1 ? " lies" : " lie") + " outside the " + SideWord(*side) + " outline";
    SetPins(f, std::move(pins));
    SetNails(f, std::move(nails));
    SetBoxes(f, std::move(boxes));
    r.findings.push_back(std::move(f));
  }
}

// Nails in squares of the marker's size: two in one square overlap, so only
// neighbouring squares need a look at each pair; groups of overlapping
// nails are joined as they are found.
void CheckNailSpacing(const BoardState &s, CheckResult &r) {
  struct Cell {
    std::uint8_t side;
    std::int64_t cx, cy;
    std::uint32_t nail;
    bool operator<(const Cell &o) const {
      return side != o.side ? side < o.side : cx != o.cx ? cx < o.cx : cy != o.cy ? cy < o.cy : nail < o.nail;
    }
  };
  // Far coordinates are held to a range whose squares still compare.
  auto square = [](double v) {
    return static_cast<std::int64_t>(std::clamp(std::floor(v / kNailMarkerWorld), -1e15, 1e15));
  };
  std::vector<Cell> cells;
  for (std::uint32_t i = 1; i <= s.NailCount; ++i) {
    const Nail &n = s.Nails[i];
    const std::uint8_t side = n.Side == kTop ? 1 : n.Side == kBottom ? 2 : 0;
    if (side == 0 || !Finite(n.X, n.Y))
      continue;
    cells.push_back({side, square(n.X), square(n.Y), i});
  }
  std::sort(cells.begin(), cells.end());
  std::vector<std::uint32_t> parent(std::size_t{s.NailCount} + 1);
  std::iota(parent.begin(), parent.end(), 0u);
  auto root = [&](std::uint32_t a) {
    while (parent[a] != a)
      a = parent[a] = parent[parent[a]];
    return a;
  };
  auto join = [&](std::uint32_t a, std::uint32_t b) { parent[root(a)] = root(b); };
  auto overlap = [&](std::uint32_t a, std::uint32_t b) {
    return std::fabs(s.Nails[a].X - s.Nails[b].X) < kNailMarkerWorld &&
           std::fabs(s.Nails[a].Y - s.Nails[b].Y) < kNailMarkerWorld;
  };
  std::vector<bool> crowded(std::size_t{s.NailCount} + 1, false);
  for (std::size_t k = 0; k < cells.size();) {
    std::size_t end = k;
    while (end < cells.size() && cells[end].side == cells[k].side && cells[end].cx == cells[k].cx &&
           cells[end].cy == cells[k].cy)
      ++end;
    for (std::size_t j = k + 1; j < end; ++j) {
      join(cells[j].nail, cells[k].nail);
      crowded[cells[j].nail] = crowded[cells[k].nail] = true;
    }
    // The squares after this one in sort order that touch it.
    const std::int64_t next[4][2] = {{0, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (const auto &d : next) {
      const Cell key{cells[k].side, cells[k].cx + d[0], cells[k].cy + d[1], 0};
      auto it = std::lower_bound(cells.begin(), cells.end(), key);
      for (; it != cells.end() && it->side == key.side && it->cx == key.cx && it->cy == key.cy; ++it) {
        if (root(it->nail) == root(cells[k].nail))
          continue;
        for (std::size_t j = k; j < end; ++j)
          if (overlap(cells[j].nail, it->nail)) {
            join(cells[j].nail, it->nail);
            crowded[cells[j].nail] = crowded[it->nail] = true;
            break;
          }
      }
    }
    k = end;
  }
  // One finding per group, in the order of each group's first nail.
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> groups;
  std::vector<std::uint32_t> firsts;
  for (std::uint32_t i = 1; i <= s.NailCount; ++i) {
    if (!crowded[i])
      continue;
    auto &g = groups[root(i)];
    if (g.empty())
      firsts.push_back(root(i));
    g.push_back(i);
  }
  for (std::uint32_t first : firsts) {
    if (!Listed(r, CheckKind::NailsTooClose))
      continue;
    const std::vector<std::uint32_t> &g = groups[first];
    Finding f;
    f.kind = CheckKind::NailsTooClose;
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t n : g)
      numbers.push_back(s.Nails[n].Number);
    f.text = std::to_string(g.size()) + " nails overlap on the " + SideWord(s.Nails[g[0]].Side) + " side:";
    constexpr std::size_t kNamed = 6;
    for (std::size_t k = 0; k < g.size() && k < kNamed; ++k)
      f.text += (k ? ", " : " ") + std::to_string(numbers[k]);
    if (g.size() > kNamed)
      f.text += " and " + std::to_string(g.size() - kNamed) + " more";
    SetNails(f, g);
    SetProbes(f, std::move(numbers));
    r.findings.push_back(std::move(f));
  }
}

// Parts by name, the pins of each; names in the order first met.
struct PartPins {
  std::vector<std::string_view> names;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> pins;

  explicit PartPins(const BoardState &s) {
    for (std::uint32_t i = 1; i <= s.PinCount; ++i) {
      const std::string_view name = s.Pins[i].Part.View();
      if (name.empty())
        continue;
      auto &list = pins[name];
      if (list.empty())
        names.push_back(name);
      list.push_back(i);
    }
  }
};

std::size_t PinsOn(const BoardState &s, const std::vector<std::uint32_t> &pins, const SideStr &side) {
  return static_cast<std::size_t>(
      std::count_if(pins.begin(), pins.end(), [&](std::uint32_t p) { return s.Pins[p].Side == side; }));
}

void CheckParts(const BoardState &s, const PartPins &parts, CheckResult &r) {
  // Only the parts found are put in order: sorting every name costs more
  // than the check.
  std::vector<std::string_view> found;
  for (std::string_view name : parts.names) {
    const std::vector<std::uint32_t> &pins = parts.pins.at(name);
    if (PinsOn(s, pins, kTop) > 0 && PinsOn(s, pins, kBottom) > 0)
      found.push_back(name);
  }
  std::sort(found.begin(), found.end(), [](std::string_view a, std::string_view b) { return NaturalLess(a, b); });
  for (std::string_view name : found) {
    const std::vector<std::uint32_t> &pins = parts.pins.at(name);
    const std::size_t top = PinsOn(s, pins, kTop), bottom = PinsOn(s, pins, kBottom);
    if (!Listed(r, CheckKind::PartOnBothSides))
      continue;
    Finding f;
    f.kind = CheckKind::PartOnBothSides;
    f.text = "Part " + Shown(name) + " has pins on both sides: " + std::to_string(top) + " top, " +
             std::to_string(bottom) + " bottom";
    SetPins(f, pins);
    r.findings.push_back(std::move(f));
  }
}

// A box should hold some pin of its part. Pads often lie just outside a
// body (gull-wing ICs, rows of pins beside a DIP's body), so the box is
// grown by half its size on each side, and by at least a marker. The pins
// of either side count: a through-hole part's body is on top, its pins are
// probed from below. Parts with no pins at all (holes, heat sinks) are
// left alone.
void CheckBoxes(const BoardState &s, const PartPins &parts, CheckResult &r) {
  std::vector<std::uint32_t> found;
  for (std::uint32_t i = 1; i <= s.PartCount; ++i) {
    const PartBox &b = s.Parts[i];
    const auto it = parts.pins.find(b.Name.View());
    if (it == parts.pins.end())
      continue;
    const double mx = std::max(std::fabs(b.X2 - b.X1) / 2, kNailMarkerWorld);
    const double my = std::max(std::fabs(b.Y2 - b.Y1) / 2, kNailMarkerWorld);
    const double left = std::min(b.X1, b.X2) - mx, right = std::max(b.X1, b.X2) + mx;
    const double top = std::min(b.Y1, b.Y2) - my, bottom = std::max(b.Y1, b.Y2) + my;
    const bool held = std::any_of(it->second.begin(), it->second.end(), [&](std::uint32_t p) {
      return s.Pins[p].X >= left && s.Pins[p].X <= right && s.Pins[p].Y >= top && s.Pins[p].Y <= bottom;
    });
    if (!held)
      found.push_back(i);
  }
  std::stable_sort(found.begin(), found.end(), [&](std::uint32_t a, std::uint32_t b) {
    return NaturalLess(s.Parts[a].Name.View(), s.Parts[b].Name.View());
  });
  for (std::uint32_t i : found) {
    if (!Listed(r, CheckKind::BoxWithoutPin))
      continue;
    const PartBox &b = s.Parts[i];
    const std::vector<std::uint32_t> &pins = parts.pins.at(b.Name.View());
    Finding f;
    f.kind = CheckKind::BoxWithoutPin;
    f.text = "The " + std::string(SideWord(b.Side)) + " box of " + Shown(b.Name.View()) + " holds none of its " +
             Count(pins.size(), "pin", "pins");
    SetBoxes(f, {i});
    SetPins(f, pins);
    r.findings.push_back(std::move(f));
  }
}

void CheckSides(const BoardState &s, CheckResult &r) {
  auto sided = [](const SideStr &side) { return side == kTop || side == kBottom; };
  std::vector<std::uint32_t> pins, nails, boxes;
  for (std::uint32_t i = 1; i <= s.PinCount; ++i)
    if (!sided(s.Pins[i].Side))
      pins.push_back(i);
  for (std::uint32_t i = 1; i <= s.NailCount; ++i)
    if (!sided(s.Nails[i].Side))
      nails.push_back(i);
  for (std::uint32_t i = 1; i <= s.PartCount; ++i)
    if (!sided(s.Parts[i].Side))
      boxes.push_back(i);
  if ((pins.empty() && nails.empty() && boxes.empty()) || !Listed(r, CheckKind::NoSide))
    return;
  Finding f;
  f.kind = CheckKind::NoSide;
  const std::size_t n = pins.size() + nails.size() + boxes.size();
  f.text = ItemCounts(static_cast<std::uint32_t>(pins.size()), static_cast<std::uint32_t>(nails.size()),
                      static_cast<std::uint32_t>(boxes.size())) +
           (n == 1 ? " is" : " are") + " on neither side (T or B) and never drawn";
  SetPins(f, std::move(pins));
  SetNails(f, std::move(nails));
  SetBoxes(f, std::move(boxes));
  r.findings.push_back(std::move(f));
}

} // namespace

void CheckPlaces(const BoardState &s, CheckResult &r) {
  CheckOutlines(s, r);
  CheckNailSpacing(s, r);
  const PartPins parts(s);
  CheckParts(s, parts, r);
  CheckBoxes(s, parts, r);
  CheckSides(s, r);
}

} // namespace kelvo::fixture
