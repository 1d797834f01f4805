// The two-side view of a maximised window on a board at the format's
// capacity: a pan, a wheel notch and a pick in the bottom pane.
#include "FullBoard.h"

namespace kelvo {
namespace {

using namespace bench;

// A pan of one step, with both panes redrawn; right and left by turns.
void BM_TwoSidesPan(benchmark::State &st) {
  TwoSideFixture f;
  bool right = true;
  for (auto _ : st) {
    (right ? ShiftRight : ShiftLeft)(*f.s);
    right = !right;
    f.view.Draw(true);
    f.view.Flush();
  }
}
BENCHMARK(BM_TwoSidesPan)->Unit(benchmark::kMillisecond);

// A wheel notch about a point of the bottom pane, with both panes redrawn.
void BM_TwoSidesWheelNotch(benchmark::State &st) {
  TwoSideFixture f;
  const BoardPanes::Target t = f.view.InPane(1, QPoint(1400, 540));
  const DrawArea area = f.view.Area(41, 21);
  double factor = kNotchZoomFactor;
  for (auto _ : st) {
    ZoomAbout(*f.s, t.local.x, t.local.y, factor, LargestZoomScale(*f.s, area));
    factor = 1 / factor;
    f.view.Draw(true);
    f.view.Flush();
  }
}
BENCHMARK(BM_TwoSidesWheelNotch)->Unit(benchmark::kMillisecond);

// A pick in the bottom pane where the bottom side's markers lie thickest.
void BM_TwoSidesPickBottomPane(benchmark::State &st) {
  TwoSideFixture f;
  std::size_t k = 1;
  while (k <= f.s->PinCount && !(f.s->Pins[k].Side == kBottom))
    ++k;
  if (k > f.s->PinCount) {
    st.SkipWithError("no pin on the bottom");
    return;
  }
  const TwoSideLayout layout = TwoSides(1920, 1080, f.view.BottomFromBelow());
  const Point client =
      FromPane(layout.bottom, {ToScreen(*f.s, f.s->Pins[k].X) + 1, ToScreen(*f.s, f.s->Pins[k].Y) - 1});
  for (auto _ : st) {
    const std::optional<BoardPanes::Target> t = f.view.At(QPoint(client.x, client.y));
    OnSide(*f.s, t->side, [&] { PickAt(*f.s, *t->surface, t->local.x, t->local.y); });
    f.view.Flush();
  }
}
BENCHMARK(BM_TwoSidesPickBottomPane)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kelvo
