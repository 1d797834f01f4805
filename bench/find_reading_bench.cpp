// A tester's CSV log read as the find panel reads it, on a board at the
// format's capacity: read, a colour and a number a row, fitted and drawn, at
// 10,000 and 100,000 lines; and one more character typed into the panel's
// entry holding 10,000 lines, its words tinted in sight.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QThreadPool>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "BenchSurface.h"
#include "DemoBoard.h"
#include "board/BoardFiles.h"
#include "search/Find.h"
#include "search/FindSession.h"
#include "ui/panels/find/FindPanel.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Navigation.h"
#include "view/StartView.h"

namespace kelvo {
namespace {

struct FullBoard {
  std::string folder;
  std::unique_ptr<BoardState> s = std::make_unique<BoardState>();

  FullBoard() {
    folder =
        (std::filesystem::temp_directory_path() / ("kelvo-bench-reading-" + std::to_string(getpid()))).string() + "/";
    WriteBoard(folder, MakeFullCapacityBoard());
    SetDefaultPalette(*s);
    if (!LoadBoardFiles(*s, folder))
      std::abort();
    SetStartingView(*s, 1920);
  }
  ~FullBoard() { std::filesystem::remove_all(folder); }
};

FullBoard &Board() {
  static FullBoard board;
  return board;
}

// A manufacturing system's export: a header, then a row a measurement, one
// in eight failing, parts and pins of the board among values and limits.
std::string CsvLog(int lines) {
  std::string text = "Serial,Step,RefDes,Pin,Measured,Low,High,Result\n";
  for (int i = 0; i < lines; ++i)
    text += "2419A00317," + std::to_string(i + 1) + ",U" + std::to_string(i % 6500 + 1) + "," +
            std::to_string(i % 4 + 1) + ",10.02K,9.5K,10.5K," + (i % 8 == 0 ? "FAIL" : "PASS") + "\n";
  return text;
}

void BM_ReadCsvLog(benchmark::State &st) {
  BoardState &s = *Board().s;
  const FindIndex index(s);
  const std::string log = CsvLog(static_cast<int>(st.range(0)));
  auto surface = bench::MakeSurface(QSize(1920, 1080));
  const DrawArea area{0, 0, 1920, 1080};
  std::size_t rows = 0;
  for (auto _ : st) {
    const FindResult r = index.Find(log);
    s.Marks.Found = FoundGroups(r, RowColors(r), {});
    s.CurSide = index.MostlyOn(r.all, s.CurSide);
    if (const auto b = ItemBounds(s, r.all.pins, r.all.nails, r.all.boxes))
      FitBounds(s, area, *b, kFoundMargin);
    DrawBoard(s, *surface);
    surface->Flush();
    rows = r.rows.size();
  }
  s.Marks = {};
  st.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadCsvLog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the window does for one more character in an entry of 10,000 lines:
// the keystroke taken and handed to the session, then, once the reading
// away from the window is done, its rows, tints in sight and summary taken.
// The reading itself runs on the pool and is not timed here.
void BM_FindEntryTypeOneMoreCharacterTinted(benchmark::State &st) {
  FindSession session;
  FindPanel panel(session);
  panel.SetIndex(std::make_shared<const FindIndex>(*Board().s));
  panel.resize(400, 800);
  panel.show();
  panel.SetText(QString::fromLatin1(CsvLog(10000)));
  while (panel.Matching())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  auto *entry = panel.findChild<QPlainTextEdit *>(QStringLiteral("findEntry"));
  entry->moveCursor(QTextCursor::Start);
  int tints = 0;
  for (auto _ : st) {
    entry->insertPlainText(QStringLiteral("R"));
    st.PauseTiming();
    QThreadPool::globalInstance()->waitForDone();
    st.ResumeTiming();
    // The reading's delivery: rows, tints in sight, summary, serial.
    while (panel.Matching())
      QCoreApplication::processEvents();
    tints = static_cast<int>(entry->extraSelections().size());
    st.PauseTiming();
    entry->textCursor().deletePreviousChar();
    entry->moveCursor(QTextCursor::Start);
    while (panel.Matching())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    st.ResumeTiming();
  }
  st.counters["tints"] = tints;
}
BENCHMARK(BM_FindEntryTypeOneMoreCharacterTinted)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvo
