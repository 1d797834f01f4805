// Speed on a board at the format's capacity, drawn onto a 1920 x 1080 image,
// and on the pictures of sharper screens: 3840 x 2160 at device pixel ratio
// 1 and 1920 x 1080 at ratio 2 (a 3840 x 2160 image at 200 %).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QThreadPool>
#include <QtMath>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>

#include "BenchSurface.h"
#include "DemoBoard.h"
#include "ResidentMemory.h"
#include "board/BoardFiles.h"
#include "paper/Pictures.h"
#include "render/BoardPanes.h"
#include "render/QtSurface.h"
#include "search/Find.h"
#include "search/GoTo.h"
#include "search/Marking.h"
#include "ui/canvas/ScreenAids.h"
#include "ui/panels/find/FindPanel.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Navigation.h"
#include "view/Panes.h"
#include "view/Pointer.h"
#include "view/StartView.h"
#include "view/Transforms.h"

namespace kelvo {
namespace {

// One full board on disk and in memory, shared by every benchmark.
struct Fixture {
  std::string folder;
  std::unique_ptr<BoardState> loaded = std::make_unique<BoardState>();

  Fixture() {
    folder = (std::filesystem::temp_directory_path() / ("kelvo-bench-" + std::to_string(getpid()))).string() + "/";
    WriteBoard(folder, MakeFullCapacityBoard());
    SetDefaultPalette(*loaded);
    if (!LoadBoardFiles(*loaded, folder))
      std::abort();
    SetStartingView(*loaded, 1920);
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture &Board() {
  static Fixture f;
  return f;
}

std::unique_ptr<BoardState> Copy() { return std::make_unique<BoardState>(*Board().loaded); }

// The board area of a maximised 1920 x 1080 window.
constexpr DrawArea kBoardArea{0, 41, 1920, 1018};

using bench::MakeSurface;
using bench::WindowFont;

QtSurface &Surface() {
  static QtSurface *s = MakeSurface(QSize(1920, 1080), 1).release();
  return *s;
}

// The pictures of sharper screens, by logical width, height and the device
// pixel ratio in hundredths.
struct Screen {
  int width, height, ratioPercent;
  QSize Size() const { return QSize(width, height); }
  double Ratio() const { return ratioPercent / 100.0; }
};
constexpr Screen k4K{3840, 2160, 100};
constexpr Screen kHalf4KAt2{1920, 1080, 200};

// The board as a window of that logical width starts it.
std::unique_ptr<BoardState> CopyFor(const Screen &screen) {
  auto s = Copy();
  SetStartingView(*s, screen.width);
  return s;
}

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

// The same shapes issued one by one straight to a QPainter: the yardstick the
// drawing pass is judged against. On an image with a device pixel ratio the
// painter scales as the window's surface does.
void ReferencePass(const BoardState &state, QImage &img) {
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

// A tester's log of 10,000 lines, about 100,000 words: step numbers,
// values, limits, dates, parts, pins in several spellings, probes and nets
// of the board among words that name nothing.
std::string Report() {
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    const std::string step = std::to_string(10000 + i).substr(1);
    text += "STEP " + step + " 2026-12-14 U" + std::to_string(i % 6500 + 1) + " 10.02K LIM 9.5K-10.5K FAIL probe #" +
            std::to_string(i % 13000 + 1) + " U" + std::to_string(i * 7 % 6500 + 1) + (i % 2 ? "." : " pin ") +
            std::to_string(i % 4 + 1) + " short to NET" + std::to_string(i * 13 % 9000) + "\n";
  }
  return text;
}

// What the panel's rows give the overlay: a group in its colour for each row
// that found something, context rows left out.
void ColourRows(BoardState &s, const FindResult &r) {
  s.Marks.Found.clear();
  std::size_t coloured = 0;
  for (const FindRow &row : r.rows)
    if (!row.found.Empty()) {
      const Color color = FoundColor(coloured++);
      if (!row.context)
        s.Marks.Found.push_back({color, row.found.pins, row.found.nails, row.found.boxes});
    }
}

// What the panel does with it: match, a colour for each row, fit, redraw.
void BM_FindPastedReport(benchmark::State &st) {
  auto s = Copy();
  const FindIndex index(*s);
  const std::string report = Report();
  std::size_t rows = 0;
  for (auto _ : st) {
    const FindResult r = index.Find(report);
    ColourRows(*s, r);
    s->CurSide = index.MostlyOn(r.all, s->CurSide);
    if (const auto b = ItemBounds(*s, r.all.pins, r.all.nails, r.all.boxes))
      FitBounds(*s, kBoardArea, *b, kFoundMargin);
    DrawBoard(*s, Surface());
    Surface().Flush();
    rows = r.rows.size();
  }
  st.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_FindPastedReport)->Unit(benchmark::kMillisecond);

// One more character typed into a one-line entry: matched anew, coloured and
// redrawn.
void BM_FindTypeOneMoreCharacter(benchmark::State &st) {
  auto s = Copy();
  const FindIndex index(*s);
  const std::string typed[] = {"U12", "U123"};
  int k = 0;
  for (auto _ : st) {
    const FindResult r = index.Find(typed[k ^= 1]);
    ColourRows(*s, r);
    benchmark::DoNotOptimize(index.Describe(r.rows.front()));
    DrawBoard(*s, Surface());
    Surface().Flush();
  }
}
BENCHMARK(BM_FindTypeOneMoreCharacter)->Unit(benchmark::kMillisecond);

// A row activated on a board with the 10,000-line log's rows ringed: its
// side, centred, zoomed, its pin picked, redrawn; rows of both sides in turn.
void BM_GoToRow(benchmark::State &st) {
  auto s = Copy();
  const FindIndex index(*s);
  const FindResult r = index.Find(Report());
  ColourRows(*s, r);
  std::vector<const FindRow *> rows;
  for (const FindRow &row : r.rows)
    if (row.kind == FindKind::Pin && !row.found.Empty() && rows.size() < 64)
      rows.push_back(&row);
  std::size_t k = 0;
  for (auto _ : st) {
    const FindRow &row = *rows[k++ % rows.size()];
    const std::optional<GoToPlace> place = GoToRow(*s, index, row, kBoardArea, Sides::Viewed);
    DrawBoard(*s, Surface());
    if (place && place->pick) {
      s->SelColor = 0;
      PickItem(*s, Surface(), *place->pick);
    }
    Surface().Flush();
  }
}
BENCHMARK(BM_GoToRow)->Unit(benchmark::kMillisecond);

// The arrows at the edge toward 10,000 found items, most of them out of
// sight at a close zoom: worked out and painted over the picture, as a
// redraw of the canvas does after the board's own pass.
void BM_EdgeArrowsTenThousandFound(benchmark::State &st) {
  auto s = Copy();
  // 10,000 pins of the side shown: an arrow is only ever drawn toward items
  // of that side.
  MarkGroup group{FoundColor(0), {}, {}, {}};
  for (std::uint32_t i = 1; i <= s->PinCount && group.pins.size() < 10000; ++i)
    if (s->Pins[i].Side == s->CurSide)
      group.pins.push_back(i);
  s->Marks.Found = {group};
  // Four times closer than the start, about the middle.
  ZoomAbout(*s, 960, 540, 4.0, kMaxZoomScale);
  BoardPanes view(*s, Surface());
  QWidget canvas;
  ScreenAids aids(*s, view, canvas);
  QImage picture(1920, 1080, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter p(&picture);
  std::size_t arrows = 0;
  for (auto _ : st) {
    aids.Invalidate();
    aids.Paint(p, kBoardArea);
    arrows = aids.Arrows(kBoardArea).size();
  }
  st.counters["arrows"] = static_cast<double>(arrows);
  st.counters["found"] = static_cast<double>(group.pins.size());
}
BENCHMARK(BM_EdgeArrowsTenThousandFound)->Unit(benchmark::kMillisecond);

// The largest net there can be: every other pin of the board on GND.
void BM_NetTraceLargestNet(benchmark::State &st) {
  auto s = Copy();
  for (std::size_t i = 1; i <= s->PinCount; i += 2)
    s->Pins[i].Net = "GND";
  const FindIndex index(*s);
  for (auto _ : st) {
    s->Marks.TracedPins = index.NetPins("GND");
    benchmark::DoNotOptimize(index.TraceLine("GND", s->Marks.TracedPins));
    DrawBoard(*s, Surface());
    Surface().Flush();
  }
  st.counters["pins"] = static_cast<double>(s->Marks.TracedPins.size());
}
BENCHMARK(BM_NetTraceLargestNet)->Unit(benchmark::kMillisecond);

// What the look-ups of a full board add to the heap.
void BM_FindIndexMemory(benchmark::State &st) {
  auto s = Copy();
  double mb = 0;
  for (auto _ : st) {
    malloc_trim(0);
    const struct mallinfo2 before = mallinfo2();
    auto index = std::make_unique<FindIndex>(*s);
    const struct mallinfo2 after = mallinfo2();
    mb = static_cast<double>((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd)) / (1024.0 * 1024.0);
    benchmark::DoNotOptimize(index);
  }
  st.counters["index_MB"] = mb;
}
BENCHMARK(BM_FindIndexMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// A paste of a hundred megabytes of one-letter words: the matcher's peak,
// as the resident peak of this process during the match, the text (100 MB)
// and the board included. Words are read as they come and only those that
// can name an item are kept.
void BM_FindHundredMegabytesOfOneLetterWords(benchmark::State &st) {
  auto s = Copy();
  const FindIndex index(*s);
  std::string text;
  text.reserve(100 << 20);
  for (int k = 0; text.size() < (100u << 20); ++k) {
    text += static_cast<char>('a' + k % 26);
    text += ' ';
  }
  double peak = 0;
  for (auto _ : st) {
    malloc_trim(0);
    if (!bench::ResetPeak())
      st.SkipWithError("the kernel does not reset the resident peak");
    const FindResult r = index.Find(text);
    peak = static_cast<double>(bench::PeakResidentKb()) / 1024.0;
    benchmark::DoNotOptimize(r);
  }
  st.counters["peak_MB"] = peak;
}
BENCHMARK(BM_FindHundredMegabytesOfOneLetterWords)->Unit(benchmark::kMillisecond)->Iterations(1);

// A paste of one line of two megabytes into the find panel, until it has
// taken it and painted itself again; the match goes on away from it. The
// entry shows such a line cut short: laid out whole, it took minutes.
void BM_FindWindowOneLinePaste(benchmark::State &st) {
  FindSession session;
  FindPanel window(session);
  window.SetIndex(std::make_shared<const FindIndex>(*Copy()));
  window.show();
  QString line = QStringLiteral("GND");
  while (line.size() < (2 << 20))
    line += QStringLiteral(" filler");
  for (auto _ : st) {
    window.SetText(line);
    window.repaint();
    QCoreApplication::processEvents();
    st.PauseTiming();
    while (window.Matching())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window.SetText(QString());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_FindWindowOneLinePaste)->Unit(benchmark::kMillisecond);

// One probe wired to every pin: every pin matches, every box has a name to find.
void BM_ProbeSearchOneProbeOnEveryPin(benchmark::State &st) {
  auto s = Copy();
  for (std::size_t i = 1; i <= s->PinCount; ++i)
    s->Pins[i].Probe = 7;
  for (auto _ : st) {
    ResetHighlights(*s);
    MarkProbes(*s, "7", kCodeHighlight1);
  }
}
BENCHMARK(BM_ProbeSearchOneProbeOnEveryPin)->Unit(benchmark::kMillisecond);

void BM_ProbeSearchThousandProbes(benchmark::State &st) {
  auto s = Copy();
  std::string list;
  for (int i = 1; i <= 1000; ++i)
    list += std::to_string(i * 13) + (i < 1000 ? "," : "");
  for (auto _ : st) {
    ResetHighlights(*s);
    MarkProbes(*s, list, kCodeHighlight1);
  }
}
BENCHMARK(BM_ProbeSearchThousandProbes)->Unit(benchmark::kMillisecond);

void BM_ComponentSearchSixtyFourPins(benchmark::State &st) {
  auto s = Copy();
  std::string line = s->Pins[1].Part.Str();
  for (int i = 1; i <= 64; ++i) {
    line += ','; // not "," + ...: GCC 12 warns falsely (-Wrestrict) on that
    line += std::to_string(i);
  }
  for (auto _ : st) {
    ResetHighlights(*s);
    MarkComponentPins(*s, line, kCodeHighlight2);
  }
}
BENCHMARK(BM_ComponentSearchSixtyFourPins)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ both sides at once

// The two-side view of a maximised window: both panes, redrawn together.
struct TwoSideFixture {
  std::unique_ptr<BoardState> s;
  QtSurface window;
  BoardPanes view{*s, window};

  explicit TwoSideFixture(const Screen &screen = {1920, 1080, 100}) : s(CopyFor(screen)) {
    view.SetDevicePixelRatio(screen.Ratio());
    view.SetFont(WindowFont());
    view.SetTwoSides(true);
    view.Resize(screen.Size());
    view.PrepareSurfaces();
    view.Draw(false);
    view.Flush();
  }
};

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

// ------------------------------------------------------------------ pictures out

// Ctrl+S: the picture as shown, with its caption, encoded and written.
void BM_ExportPng(benchmark::State &st) {
  auto s = Copy();
  DrawBoard(*s, Surface());
  Surface().Flush();
  const std::string path = Board().folder + "export.png";
  const QString caption = CaptionText(*s, QDateTime::currentDateTime(), false);
  for (auto _ : st) {
    QString error;
    if (!WritePng(PictureAsShown(Surface().Image(), QRect(0, 41, 1920, 1018), caption, WindowFont()), path, error))
      st.SkipWithError("the picture was not written");
  }
}
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond);

// Ctrl+S as PDF: the print page of the full board, every item a vector
// call, with 10,000 found pins ringed and a row list in the caption; its
// size in MB as a counter.
void BM_ExportPdf(benchmark::State &st) {
  auto s = Copy();
  MarkGroup found{FoundColor(0), {}, {}, {}};
  for (std::uint32_t i = 1; i <= s->PinCount && found.pins.size() < 10000; ++i)
    found.pins.push_back(i);
  s->Marks.Found.push_back(found);
  PageCaption caption;
  caption.folder = QString::fromStdString(Board().folder);
  caption.when = QStringLiteral("2026-12-14 12:00:00");
  caption.version = QStringLiteral("Kelvo");
  for (int i = 0; i < 50; ++i)
    caption.found.push_back(
        {FoundColor(static_cast<std::size_t>(i)), QStringLiteral("U%1.1 pin \u00B7 1 pin \u00B7 top").arg(i)});
  QByteArray pdf;
  for (auto _ : st) {
    QString error;
    if (!PdfPage(*s, caption, WindowFont(), false, false, pdf, error))
      st.SkipWithError("the PDF was not made");
  }
  st.counters["pdf_MB"] = static_cast<double>(pdf.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);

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

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
