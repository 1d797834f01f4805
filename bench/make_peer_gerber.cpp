// Writes the top side of the full-capacity board as one RS-274X file, for the
// peer yardstick (peer.sh): what the drawing pass draws, in the same places
// and sizes: a flash per pin (round aperture) and per nail (square aperture)
// of the marker's side, four draws a box and the outline as one path. World
// units are written as thousandths of an inch; y is negated so that the file
// shows the board the way up the window does.
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "DemoBoard.h"

namespace {

// The marker's side in world units (the pass draws it ToScreen(20) wide).
constexpr double kMarker = 20;

// Coordinates in 1/10000 inch: a world unit is ten of them.
struct Out {
  std::FILE *f;
  void Coord(double x, double y, int op) const {
    std::fprintf(f, "X%lldY%lldD%02d*\n", std::llround(x * 10), std::llround(-y * 10), op);
  }
  void Rect(double x1, double y1, double x2, double y2) const {
    Coord(x1, y1, 2);
    Coord(x2, y1, 1);
    Coord(x2, y2, 1);
    Coord(x1, y2, 1);
    Coord(x1, y1, 1);
  }
};

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.gbr\n", argv[0]);
    return 2;
  }
  try {
    const kelvo::BoardDescription b = kelvo::MakeFullCapacityBoard();
    std::FILE *f = std::fopen(argv[1], "w");
    if (!f) {
      std::perror(argv[1]);
      return 1;
    }
    const Out out{f};
    std::fputs("G04 full-capacity board, top side*\n%FSLAX24Y24*%\n%MOIN*%\n", f);
    std::fputs("%ADD10C,0.0200*%\n%ADD11R,0.0200X0.0200*%\n%ADD12C,0.0010*%\n%LPD*%\n", f);
    auto coord = [&](double x, double y, int op) { out.Coord(x, y, op); };
    // A marker's corner is the item's place; it spans kMarker right and up.
    std::fputs("D10*\n", f);
    for (const kelvo::Pin &p : b.Pins)
      if (p.Side == kelvo::kTop)
        coord(p.X + kMarker / 2, p.Y - kMarker / 2, 3);
    std::fputs("D11*\n", f);
    for (const kelvo::Nail &n : b.Nails)
      if (n.Side == kelvo::kTop)
        coord(n.X + kMarker / 2, n.Y - kMarker / 2, 3);
    std::fputs("D12*\n", f);
    for (const kelvo::PartBox &p : b.Parts)
      if (p.Side == kelvo::kTop)
        out.Rect(p.X1, p.Y1 - kMarker, p.X2 + kMarker, p.Y2);
    // The pass starts the outline at the first point and runs through the
    // side's points from the third on.
    bool first = true;
    for (std::size_t i = 0; i < b.Outline.size(); ++i) {
      const kelvo::OutlinePoint &o = b.Outline[i];
      if (i == 0 || (i >= 2 && o.Side == kelvo::kTop)) {
        coord(o.X, o.Y, first ? 2 : 1);
        first = false;
      }
    }
    std::fputs("M02*\n", f);
    if (std::fclose(f) != 0) {
      std::perror(argv[1]);
      return 1;
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
