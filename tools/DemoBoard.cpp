#include "DemoBoard.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace kelvo {
namespace {

// A small fixed-seed generator: the demo board must be the same on every build.
class Lcg {
public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
  std::uint32_t state_;
};

struct Nets {
  std::vector<std::string> names;
  std::vector<std::uint32_t> probes;
  std::vector<bool> hasNail;
};

class DemoBuilder {
public:
  explicit DemoBuilder(BoardDescription &b) : b_(b), rng_(20261214u) {
    nets_.names = {"GND", "VCC", "+3V3", "+5V"};
    for (int i = 0; i < 4; ++i) {
      nets_.probes.push_back(static_cast<std::uint32_t>(i + 1));
      nets_.hasNail.push_back(true);
    }
  }

  // A net for the next pin: power nets now and then, otherwise a signal net
  // shared with a few earlier pins, or a new one.
  std::size_t PickNet() {
    const int r = rng_.Below(100);
    if (r < 10)
      return 0;
    if (r < 14)
      return 1 + static_cast<std::size_t>(rng_.Below(3));
    if (r < 55 && nets_.names.size() > 8)
      return nets_.names.size() - 1 - static_cast<std::size_t>(rng_.Below(6));
    const std::size_t id = nets_.names.size();
    // Names are appended, never prepended: GCC 12 at -O2 warns falsely
    // (-Wrestrict) on a one-character literal + a temporary string.
    nets_.names.push_back(std::string("N").append(std::to_string(id)));
    nets_.probes.push_back(static_cast<std::uint32_t>(id + 1));
    nets_.hasNail.push_back(rng_.Below(100) < 85); // a nail under most nets
    return id;
  }

  void AddPin(const std::string &part, int pinNo, double x, double y, const char *side) {
    const std::size_t net = PickNet();
    b_.Pins.push_back(MakePin(part.c_str(), static_cast<std::uint16_t>(pinNo), x, y, side, nets_.names[net].c_str(),
                              nets_.probes[net]));
    if (nets_.hasNail[net] && !nailPlaced_[net]) {
      nailPlaced_[net] = true;
      b_.Nails.push_back(MakeNail(static_cast<std::uint16_t>(nets_.probes[net]), x + 35, y + 35, side));
    }
  }

  // One component in the cell whose top-left corner is (cx, cy).
  void AddComponent(double cx, double cy, const char *side) {
    nailPlaced_.resize(nets_.names.size() + 200, false);
    const int kind = rng_.Below(10);
    if (kind < 4)
      AddTwoPin(cx, cy, side, kind < 2 ? 'R' : 'C');
    else if (kind < 7)
      AddDualRow(cx, cy, side);
    else if (kind < 9)
      AddQuad(cx, cy, side);
    else
      AddHeader(cx, cy, side);
  }

private:
  std::string Name(char prefix) { return std::string(1, prefix).append(std::to_string(++counters_[prefix])); }

  void AddBox(const std::string &name, double x1, double y1, double x2, double y2, const char *side) {
    b_.Parts.push_back(MakePart(name.c_str(), x1, y1, x2, y2, side));
  }

  void AddTwoPin(double cx, double cy, const char *side, char prefix) {
    const std::string name = Name(prefix);
    const double x = cx + 300 + rng_.Below(300), y = cy + 300 + rng_.Below(300);
    if (rng_.Below(2) == 0) {
      AddBox(name, x - 20, y - 30, x + 190, y + 10, side);
      AddPin(name, 1, x, y, side);
      AddPin(name, 2, x + 150, y, side);
    } else {
      AddBox(name, x - 20, y - 30, x + 40, y + 170, side);
      AddPin(name, 1, x, y, side);
      AddPin(name, 2, x, y + 150, side);
    }
  }

  void AddDualRow(double cx, double cy, const char *side) {
    static const int kPins[] = {8, 14, 16, 20, 28};
    const int n = kPins[rng_.Below(5)];
    const std::string name = Name('U');
    const double pitch = n <= 16 ? 100 : 55, x = cx + 150, y = cy + 200, rowGap = 300;
    const int perRow = n / 2;
    AddBox(name, x + 20, y + 40, x + (perRow - 1) * pitch - 20, y + rowGap - 60, side);
    for (int i = 0; i < perRow; ++i)
      AddPin(name, i + 1, x + i * pitch, y + rowGap, side);
    for (int i = 0; i < perRow; ++i)
      AddPin(name, perRow + i + 1, x + (perRow - 1 - i) * pitch, y, side);
  }

  void AddQuad(double cx, double cy, const char *side) {
    static const int kPins[] = {32, 44, 64};
    const int n = kPins[rng_.Below(3)];
    const int perSide = n / 4;
    const std::string name = Name('U');
    const double pitch = 40, x0 = cx + 150, y0 = cy + 100;
    const double span = (perSide + 1) * pitch;
    AddBox(name, x0 + 30, y0 + 50, x0 + span - 50, y0 + span - 30, side);
    int pin = 1;
    for (int i = 1; i <= perSide; ++i) // left side, top to bottom
      AddPin(name, pin++, x0 - 20, y0 + i * pitch, side);
    for (int i = 1; i <= perSide; ++i) // bottom side, left to right
      AddPin(name, pin++, x0 + i * pitch, y0 + span + 20, side);
    for (int i = perSide; i >= 1; --i) // right side, bottom to top
      AddPin(name, pin++, x0 + span + 20, y0 + i * pitch, side);
    for (int i = perSide; i >= 1; --i) // top side, right to left
      AddPin(name, pin++, x0 + i * pitch, y0 - 20, side);
  }

  void AddHeader(double cx, double cy, const char *side) {
    const int n = 4 + rng_.Below(5);
    const std::string name = Name('J');
    const double pitch = 100, x = cx + 100, y = cy + 350;
    AddBox(name, x - 40, y - 20, x + (n - 1) * pitch + 20, y + 40, side);
    for (int i = 0; i < n; ++i)
      AddPin(name, i + 1, x + i * pitch, y, side);
  }

  BoardDescription &b_;
  Lcg rng_;
  Nets nets_;
  std::vector<bool> nailPlaced_;
  std::map<char, int> counters_;
};

} // namespace

BoardDescription MakeDemoBoard() {
  BoardDescription b;
  // Scale is world units per 1024 pixels; a maximised 1920-pixel window starts
  // at BaseScale - 5000 = 9000, which shows the 16000-unit board whole.
  b.BaseScale = 14000;
  constexpr double left = 500, top = 600, right = 15500, bottom = 8400;
  b.Outline.push_back(MakeOutlinePoint(left, top, "T"));
  b.Outline.push_back(MakeOutlinePoint(left, top, "B"));
  for (const char *side : {"T", "B"}) {
    b.Outline.push_back(MakeOutlinePoint(right, top, side));
    b.Outline.push_back(MakeOutlinePoint(right, bottom, side));
    b.Outline.push_back(MakeOutlinePoint(left, bottom, side));
    b.Outline.push_back(MakeOutlinePoint(left, top, side));
  }

  DemoBuilder builder(b);
  for (const char *side : {"T", "B"})
    for (double cy = top; cy + 800 <= bottom; cy += 800)
      for (double cx = left; cx + 1000 <= right; cx += 1000)
        builder.AddComponent(cx, cy, side);

  // A few items already carry highlight codes, as a fixture file from a
  // earlier test run might, so that labels show on the demo.
  for (std::size_t i = 5; i < b.Pins.size(); i += 97)
    b.Pins[i].Color = 17;
  for (std::size_t i = 3; i < b.Nails.size(); i += 61)
    b.Nails[i].Color = 13;
  for (std::size_t i = 7; i < b.Parts.size(); i += 29)
    b.Parts[i].Color = 13;
  return b;
}

BoardDescription MakeFullCapacityBoard() {
  BoardDescription b;
  b.BaseScale = 14000;
  const double left = 500, top = 600;
  // Wired as a fixture is: each probe on one net (pins i and i + 13000 share
  // probe and net), each part's four pins on one side, every nail wired.
  for (std::size_t i = 0; i < kPinCapacity; ++i) {
    const char *side = i % 2 ? "B" : "T";
    const std::size_t spot = i / 2; // the top and the bottom pin of a spot share it
    const double x = left + static_cast<double>(spot % 130) * 115;
    const double y = top + static_cast<double>(spot / 130) * 78;
    const std::string part = std::string("U").append(std::to_string(spot / 4 * 2 + i % 2 + 1));
    const std::size_t probe = i % kNailCapacity;
    b.Pins.push_back(MakePin(part.c_str(), static_cast<std::uint16_t>(spot % 4 + 1), x, y, side,
                             ("NET" + std::to_string(probe % 9000)).c_str(), static_cast<std::uint32_t>(probe + 1),
                             i % 50 == 0 ? 13 : 1));
  }
  for (std::size_t i = 0; i < kNailCapacity; ++i) {
    const Pin &p = b.Pins[i * 2];
    b.Nails.push_back(
        MakeNail(static_cast<std::uint16_t>(i + 1), p.X + 30, p.Y + 30, i % 2 ? "B" : "T", i % 40 == 0 ? 17 : 1));
  }
  // Two boxes a part, each over one of its pins on the part's side.
  for (std::size_t i = 0; i < kPartCapacity; ++i) {
    const Pin &p = b.Pins[i * 2 + i % 2];
    b.Parts.push_back(MakePart(p.Part.Str().c_str(), p.X - 10, p.Y - 20, p.X + 60, p.Y + 20, p.Side.Str().c_str(),
                               i % 30 == 0 ? 16 : 3));
  }
  // Each side's outline: a rectangle around every item, walked in 99 steps
  // from its start point back to it.
  const double x0 = 400, y0 = 500, width = 15200, height = 8000;
  b.Outline.push_back(MakeOutlinePoint(x0, y0, "T"));
  b.Outline.push_back(MakeOutlinePoint(x0, y0, "B"));
  constexpr std::size_t kSteps = (kOutlineCapacity - 2) / 2;
  for (std::size_t i = 2; i < kOutlineCapacity; ++i) {
    double d = static_cast<double>((i - 2) / 2 + 1) / kSteps * 2 * (width + height);
    double x = x0, y = y0;
    if (d <= width) {
      x += d;
    } else if ((d -= width) <= height) {
      x += width, y += d;
    } else if ((d -= height) <= width) {
      x += width - d, y += height;
    } else {
      y += height - (d - width);
    }
    b.Outline.push_back(MakeOutlinePoint(x, y, i % 2 ? "B" : "T"));
  }
  return b;
}

BoardDescription MakeEndToEndBoard() {
  BoardDescription b;
  b.BaseScale = 15240;
  b.Outline.push_back(MakeOutlinePoint(1000, 1000, "T"));
  b.Outline.push_back(MakeOutlinePoint(2000, 2000, "B"));
  for (auto [x, y] : {std::pair{15000, 1000}, {15000, 9000}, {1000, 9000}, {1000, 1000}})
    b.Outline.push_back(MakeOutlinePoint(x, y, "T"));
  for (auto [x, y] : {std::pair{14000, 2000}, {14000, 8000}, {2000, 8000}, {2000, 2000}})
    b.Outline.push_back(MakeOutlinePoint(x, y, "B"));
  b.Parts.push_back(MakePart("U1", 3000, 3000, 5000, 4000, "T"));
  b.Parts.push_back(MakePart("R1", 8000, 5000, 8500, 5300, "B"));
  b.Pins.push_back(MakePin("U1", 1, 3500, 4500, "T", "SIG1", 101));
  b.Pins.push_back(MakePin("U1", 2, 4500, 4500, "T", "GND", 102));
  b.Pins.push_back(MakePin("R1", 1, 8100, 5100, "B", "SIG1", 101));
  b.Nails.push_back(MakeNail(101, 6000, 4500, "T"));
  b.Nails.push_back(MakeNail(102, 7000, 4500, "T"));
  return b;
}

} // namespace kelvo
