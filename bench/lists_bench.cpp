// The board naming itself, on a board at the format's capacity: the lists
// panel opened and filtered, the Fixture tab opened, and redraws with the
// names on.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>

#include "BenchSurface.h"
#include "DemoBoard.h"
#include "board/BoardFiles.h"
#include "render/QtSurface.h"
#include "search/BoardLists.h"
#include "search/FixtureCheck.h"
#include "ui/panels/fixture/FixtureTab.h"
#include "ui/panels/lists/ListsPanel.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/StartView.h"

namespace kelvo {
namespace {

struct NamedBoard {
  std::string folder;
  std::unique_ptr<BoardState> s = std::make_unique<BoardState>();

  NamedBoard() {
    folder =
        (std::filesystem::temp_directory_path() / ("kelvo-bench-lists-" + std::to_string(getpid()))).string() + "/";
    WriteBoard(folder, MakeFullCapacityBoard());
    SetDefaultPalette(*s);
    if (!LoadBoardFiles(*s, folder))
      std::abort();
    SetStartingView(*s, 1920);
  }
  ~NamedBoard() { std::filesystem::remove_all(folder); }
};

NamedBoard &Named() {
  static NamedBoard b;
  return b;
}

// Ctrl+L on a full board: the lists built and handed to the panel's models.
void BM_ListsOpen(benchmark::State &st) {
  ListsPanel panel;
  for (auto _ : st) {
    panel.SetLists(std::make_shared<const BoardLists>(*Named().s));
    benchmark::DoNotOptimize(panel.Model(ListKind::Nets)->rowCount());
  }
}
BENCHMARK(BM_ListsOpen)->Unit(benchmark::kMillisecond);

// The Fixture tab opened on a full board: the check run, its report made and
// handed to the tab's rows. 0: the board as it is; 1: every probe wired to a
// second net, so that the wiring faults fill their kind's list.
void BM_FixtureTabOpen(benchmark::State &st) {
  auto s = std::make_unique<BoardState>(*Named().s);
  if (st.range(0) == 1)
    for (std::uint32_t i = kNailCapacity + 1; i <= s->PinCount; ++i)
      s->Pins[i].Net = "OTHER" + std::to_string(i % 9000);
  FixtureTab tab;
  int rows = 0;
  for (auto _ : st) {
    auto findings = std::make_shared<FixtureFindings>();
    findings->result = CheckFixture(*s);
    findings->report = MakeCheckReport(*s, findings->result, Named().folder);
    tab.Set(std::move(findings));
    rows = tab.Model()->rowCount();
    benchmark::DoNotOptimize(rows);
  }
  st.counters["rows"] = rows;
}
BENCHMARK(BM_FixtureTabOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One more character typed into the filter: every list narrowed again.
void BM_ListsFilterKeystroke(benchmark::State &st) {
  ListsPanel panel;
  panel.SetLists(std::make_shared<const BoardLists>(*Named().s));
  bool longer = false;
  for (auto _ : st) {
    panel.SetFilter(longer ? QStringLiteral("U1") : QStringLiteral("U"));
    longer = !longer;
  }
}
BENCHMARK(BM_ListsFilterKeystroke)->Unit(benchmark::kMillisecond);

// What the lists and their models add to the heap: counted by the allocator,
// since memory freed by earlier benchmarks would hide it from the resident
// size.
void BM_ListsMemory(benchmark::State &st) {
  double added = 0;
  for (auto _ : st) {
    const std::size_t before = mallinfo2().uordblks;
    auto panel = std::make_unique<ListsPanel>();
    panel->SetLists(std::make_shared<const BoardLists>(*Named().s));
    added = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
    benchmark::DoNotOptimize(panel.get());
  }
  st.counters["heap_MB"] = added;
}
BENCHMARK(BM_ListsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// A full redraw with the names on, at the starting view and close up.
void BM_DrawBoardWithNames(benchmark::State &st) {
  auto s = std::make_unique<BoardState>(*Named().s);
  s->ShowNames = true;
  if (st.range(0) == 1)
    s->Scale = 1500; // close: every pin's number has room
  const std::unique_ptr<QtSurface> window = bench::MakeSurface(QSize(1920, 1080));
  QtSurface &surface = *window;
  for (auto _ : st) {
    DrawBoard(*s, surface);
    surface.Flush();
  }
}
BENCHMARK(BM_DrawBoardWithNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvo
