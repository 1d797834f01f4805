// The board at the format's capacity on the pictures of sharper screens:
// 3840 x 2160 at device pixel ratio 1 and 1920 x 1080 at ratio 2. Linked
// last, so that these run after the memory measured on the 1920 x 1080
// window.
#include "FullBoard.h"

namespace kelvo {
namespace {

using namespace bench;

// ------------------------------------------------------------------ sharper screens
// Last, so that the memory measured above is the 1920 x 1080 window's alone.

// The drawing pass on the picture of a sharper screen, each pass from the
// second on (the stamps and labels of the first kept, as in the window).
template <const Screen &screen> void BM_DrawBoardOn(benchmark::State &st) {
  auto s = CopyFor(screen);
  auto surface = MakeSurface(screen.Size(), screen.Ratio());
  DrawBoard(*s, *surface);
  surface->Flush();
  for (auto _ : st) {
    DrawBoard(*s, *surface);
    surface->Flush();
  }
  st.counters["stamped"] = static_cast<double>(surface->StampedShapes());
}
BENCHMARK_TEMPLATE(BM_DrawBoardOn, k4K)->Name("BM_DrawBoard3840x2160")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DrawBoardOn, kHalf4KAt2)->Name("BM_DrawBoard1920x1080Ratio2")->Unit(benchmark::kMillisecond);

// The first pass of a fresh surface there, as at start-up.
template <const Screen &screen> void BM_DrawBoardFirstPassOn(benchmark::State &st) {
  auto s = CopyFor(screen);
  for (auto _ : st) {
    st.PauseTiming();
    auto surface = MakeSurface(screen.Size(), screen.Ratio());
    st.ResumeTiming();
    DrawBoard(*s, *surface);
    surface->Flush();
    st.PauseTiming();
    surface.reset();
    st.ResumeTiming();
  }
}
BENCHMARK_TEMPLATE(BM_DrawBoardFirstPassOn, k4K)->Name("BM_DrawBoardFirstPass3840x2160")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DrawBoardFirstPassOn, kHalf4KAt2)
    ->Name("BM_DrawBoardFirstPass1920x1080Ratio2")
    ->Unit(benchmark::kMillisecond);

// The yardstick at the same size and ratio.
template <const Screen &screen> void BM_ReferencePassOn(benchmark::State &st) {
  auto s = CopyFor(screen);
  QImage img(qCeil(screen.width * screen.Ratio()), qCeil(screen.height * screen.Ratio()), QImage::Format_RGB32);
  img.setDevicePixelRatio(screen.Ratio());
  for (auto _ : st)
    ReferencePass(*s, img);
}
BENCHMARK_TEMPLATE(BM_ReferencePassOn, k4K)->Name("BM_ReferencePass3840x2160")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReferencePassOn, kHalf4KAt2)
    ->Name("BM_ReferencePass1920x1080Ratio2")
    ->Unit(benchmark::kMillisecond);

// The two-side view there: a pan and a wheel notch with both panes redrawn.
template <const Screen &screen> void BM_TwoSidesPanOn(benchmark::State &st) {
  TwoSideFixture f(screen);
  bool right = true;
  for (auto _ : st) {
    (right ? ShiftRight : ShiftLeft)(*f.s);
    right = !right;
    f.view.Draw(true);
    f.view.Flush();
  }
}
BENCHMARK_TEMPLATE(BM_TwoSidesPanOn, k4K)->Name("BM_TwoSidesPan3840x2160")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_TwoSidesPanOn, kHalf4KAt2)->Name("BM_TwoSidesPan1920x1080Ratio2")->Unit(benchmark::kMillisecond);

template <const Screen &screen> void BM_TwoSidesWheelNotchOn(benchmark::State &st) {
  TwoSideFixture f(screen);
  const BoardPanes::Target t = f.view.InPane(1, QPoint(screen.width * 3 / 4, screen.height / 2));
  const DrawArea area = f.view.Area(41, 21);
  double factor = kNotchZoomFactor;
  for (auto _ : st) {
    ZoomAbout(*f.s, t.local.x, t.local.y, factor, LargestZoomScale(*f.s, area));
    factor = 1 / factor;
    f.view.Draw(true);
    f.view.Flush();
  }
}
BENCHMARK_TEMPLATE(BM_TwoSidesWheelNotchOn, k4K)->Name("BM_TwoSidesWheelNotch3840x2160")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_TwoSidesWheelNotchOn, kHalf4KAt2)
    ->Name("BM_TwoSidesWheelNotch1920x1080Ratio2")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvo
