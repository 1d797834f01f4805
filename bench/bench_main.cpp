// Speed on a board at the format's capacity, drawn onto a 1920 x 1080 image,
// and on the pictures of sharper screens: 3840 x 2160 at device pixel ratio
// 1 and 1920 x 1080 at ratio 2 (a 3840 x 2160 image at 200 %).
//
// Here: loading, the drawing pass and its yardstick, the view commands and
// the pointer. The find and the searches, the two-side view, the pictures
// out and the sharper screens each have a file of their own.
#include "FullBoard.h"

namespace kelvo {

void bench::ReferencePass(const BoardState &state, QImage &img) {
  const BoardState *s = &state;
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  {
    img.fill(Qt::black);
    QPainter p(&img);
    p.setFont(font);
    p.setBrush(Qt::NoBrush);
    const int m = MarkerSize(*s);
    auto pen = [&](Color c, int w) { p.setPen(QPen(QtSurface::ToQColor(c), w)); };
    for (std::size_t i = 1; i <= s->PinCount; ++i) {
      const Pin &pin = s->Pins[i];
      if (!(pin.Side == s->CurSide))
        continue;
      const int px = ToScreen(*s, pin.X), py = ToScreen(*s, pin.Y);
      if (pin.Color != 1) {
        pen(PaletteColor(*s, pin.Color), 2);
        p.drawText(px + m + 1, py - m + p.fontMetrics().ascent(), QString::number(pin.PinNo));
      }
      pen(PaletteColor(*s, pin.Color), 2);
      p.drawEllipse(QRect(px, py - m, m, m));
    }
    for (std::size_t i = 1; i <= s->NailCount; ++i) {
      const Nail &n = s->Nails[i];
      if (!(n.Side == s->CurSide))
        continue;
      const int px = ToScreen(*s, n.X), py = ToScreen(*s, n.Y);
      if (n.Color != 1) {
        pen(s->Palette[2], 2);
        p.drawText(px + m + 1, py - m + p.fontMetrics().ascent(), QString::number(n.Number));
      }
      pen(PaletteColor(*s, n.Color), 2);
      p.drawRect(QRect(px, py - m, m, m));
    }
    for (std::size_t i = 1; i <= s->PartCount; ++i) {
      const PartBox &b = s->Parts[i];
      if (!(b.Side == s->CurSide))
        continue;
      const int x1 = ToScreen(*s, b.X1), x2 = ToScreen(*s, b.X2), y1 = ToScreen(*s, b.Y1), y2 = ToScreen(*s, b.Y2);
      if (b.Color != 3) {
        pen(s->Palette[7], 1);
        p.drawText(x1, y2 + 1 + p.fontMetrics().ascent(), QString::fromLatin1(b.Name.View().data(), b.Name.Len));
      }
      pen(PaletteColor(*s, b.Color), 1);
      p.drawRect(QRect(QPoint(x1 - 1, y1 - m - 1), QPoint(x2 + m, y2)).normalized());
    }
    pen(s->Palette[13], 1);
    QPoint cur(ToScreen(*s, s->Outline[1].X), ToScreen(*s, s->Outline[1].Y));
    for (std::size_t i = 3; i <= s->OutlineCount; ++i)
      if (s->Outline[i].Side == s->CurSide) {
        const QPoint next(ToScreen(*s, s->Outline[i].X), ToScreen(*s, s->Outline[i].Y));
        p.drawLine(cur, next);
        cur = next;
      }
  }
}

namespace {

using namespace bench;

void BM_Load(benchmark::State &st) {
  auto s = std::make_unique<BoardState>();
  for (auto _ : st)
    benchmark::DoNotOptimize(LoadBoardFiles(*s, Board().folder));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_DrawBoard(benchmark::State &st) {
  auto s = Copy();
  for (auto _ : st) {
    DrawBoard(*s, Surface());
    Surface().Flush();
  }
}
BENCHMARK(BM_DrawBoard)->Unit(benchmark::kMillisecond);

// The first pass of a fresh surface, as at start-up: no outline stamped yet,
// no label laid out yet (the surface's creation is not timed).
void BM_DrawBoardFirstPass(benchmark::State &st) {
  auto s = Copy();
  for (auto _ : st) {
    st.PauseTiming();
    auto surface = std::make_unique<QtSurface>();
    surface->SetFont(WindowFont());
    surface->Resize(QSize(1920, 1080));
    surface->SetBrushStyle(BrushStyle::Clear);
    surface->SetPenWidth(2);
    st.ResumeTiming();
    DrawBoard(*s, *surface);
    surface->Flush();
    st.PauseTiming();
    surface.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_DrawBoardFirstPass)->Unit(benchmark::kMillisecond);

void BM_ReferencePass(benchmark::State &st) {
  auto s = Copy();
  QImage img(1920, 1080, QImage::Format_RGB32);
  for (auto _ : st)
    ReferencePass(*s, img);
}
BENCHMARK(BM_ReferencePass)->Unit(benchmark::kMillisecond);

// A view command with the full redraw that ends it, each time from the
// starting view: repeated, a pan or a zoom would soon leave nothing on screen
// to draw. The copy back to the starting view is not timed.
template <void (*Command)(BoardState &)> void BM_ViewCommand(benchmark::State &st) {
  auto s = Copy();
  const BoardState &start = *Board().loaded;
  for (auto _ : st) {
    st.PauseTiming();
    *s = start;
    st.ResumeTiming();
    Command(*s);
    ClearInfoAndDraw(*s, Surface());
    Surface().Flush();
  }
}
BENCHMARK_TEMPLATE(BM_ViewCommand, ShiftRight)->Name("BM_ShiftRight")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ViewCommand, ZoomIn)->Name("BM_ZoomIn")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ViewCommand, ZoomOut)->Name("BM_ZoomOut")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ViewCommand, Turn)->Name("BM_Turn")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ViewCommand, Flip)->Name("BM_Flip")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ViewCommand, HomeView)->Name("BM_HomeView")->Unit(benchmark::kMillisecond);

// The resident memory of a process that has loaded the full board and drawn
// it on a 1920 x 1080 surface (this benchmark process: its own board copies
// and the benchmark library count too). The real program's figure is
// measured by first_picture.
void BM_ResidentMemory(benchmark::State &st) {
  auto s = std::make_unique<BoardState>();
  SetDefaultPalette(*s);
  for (auto _ : st) {
    if (!LoadBoardFiles(*s, Board().folder))
      st.SkipWithError("board did not load");
    SetStartingView(*s, 1920);
    DrawBoard(*s, Surface());
    Surface().Flush();
  }
  st.counters["resident_MB"] = static_cast<double>(kelvo::bench::ResidentKb()) / 1024.0;
}
BENCHMARK(BM_ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PickCrowdedSpot(benchmark::State &st) {
  auto s = Copy();
  const std::int32_t x = ToScreen(*s, s->Pins[1].X), y = ToScreen(*s, s->Pins[1].Y);
  for (auto _ : st) {
    PickAt(*s, Surface(), x, y);
    Surface().Flush();
  }
}
BENCHMARK(BM_PickCrowdedSpot)->Unit(benchmark::kMicrosecond);

// One wheel notch about the middle of the picture, with its redraw; in and
// out by turns so that the scale stays where the view started.
void BM_WheelNotch(benchmark::State &st) {
  auto s = Copy();
  double factor = kNotchZoomFactor;
  for (auto _ : st) {
    ZoomAbout(*s, 960, 540, factor, LargestZoomScale(*s, kBoardArea));
    DrawBoard(*s, Surface());
    RedrawPick(*s, Surface());
    Surface().Flush();
    factor = 1 / factor;
  }
}
BENCHMARK(BM_WheelNotch)->Unit(benchmark::kMillisecond);

// One move of a middle-button drag, with its redraw.
void BM_MiddleDragMove(benchmark::State &st) {
  auto s = Copy();
  int step = 7;
  for (auto _ : st) {
    PanPixels(*s, step, -step);
    DrawBoard(*s, Surface());
    RedrawPick(*s, Surface());
    Surface().Flush();
    step = -step;
  }
}
BENCHMARK(BM_MiddleDragMove)->Unit(benchmark::kMillisecond);

void BM_Fit(benchmark::State &st) {
  auto s = Copy();
  for (auto _ : st) {
    FitView(*s, kBoardArea);
    DrawBoard(*s, Surface());
    RedrawPick(*s, Surface());
    Surface().Flush();
  }
}
BENCHMARK(BM_Fit)->Unit(benchmark::kMillisecond);

// What the tooltip looks up where the most markers overlap.
void BM_HoverCrowdedSpot(benchmark::State &st) {
  auto s = Copy();
  const std::int32_t x = ToScreen(*s, s->Pins[1].X), y = ToScreen(*s, s->Pins[1].Y);
  for (auto _ : st) {
    const std::optional<ItemRef> item = ItemAt(*s, x, y);
    benchmark::DoNotOptimize(item ? DescribeItem(*s, *item) : std::string());
  }
}
BENCHMARK(BM_HoverCrowdedSpot)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kelvo

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
