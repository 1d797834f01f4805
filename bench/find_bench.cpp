// The find on a board at the format's capacity: a tester's log pasted and
// typed into, a row gone to, the arrows toward what is out of sight, the net
// trace, the look-ups' memory; and the probe and component searches.
#include "FullBoard.h"

namespace kelvo {
namespace {

using namespace bench;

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

} // namespace
} // namespace kelvo
