// A tester's log from its last write to its rows ringed on the board: the
// real window following a folder, with its settle interval, on a board at
// the format's capacity and a log of 10,000 lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "DemoBoard.h"
#include "app/MainWindow.h"
#include "app/TesterLink.h"
#include "board/BoardState.h"
#include "platform/LogFolderWatcher.h"
#include "ui/panels/find/FindController.h"

namespace kelvo {
namespace {

// Times the main window, following a log folder, from the close of a freshly written 10,000-line
// log to rows ringed on a full-capacity board. BM_FollowedLogToRings builds the board in a
// per-process temporary folder, starts the window and waits out its start-up, then writes one new
// log per iteration and pumps events until the found marks fill. TenThousandLineLog supplies each
// log, stamped with that iteration's unit number.
QByteArray TenThousandLineLog(int unit) {
  QByteArray log;
  for (int i = 1; i <= 10000; ++i)
    log += QStringLiteral("STEP %1  U%2.%3  measured %4K  unit %5  %6\n")
               .arg(i)
               .arg(i % 400 + 1)
               .arg(i % 40 + 1)
               .arg(i % 97)
               .arg(unit)
               .arg(i % 3 ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
               .toLatin1();
  return log;
}

void BM_FollowedLogToRings(benchmark::State &st) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("kelvo-bench-follow-" + std::to_string(getpid()));
  const std::string board = (root / "board").string(), logs = (root / "logs").string();
  std::filesystem::create_directories(board);
  std::filesystem::create_directories(logs);
  WriteBoard(board, MakeFullCapacityBoard());
  {
    auto state = std::make_unique<BoardState>();
    MainWindow window(*state, board);
    window.show();
    window.activateWindow();
    while (!window.StartedUp())
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    window.Link().Follow(QString::fromStdString(logs));
    int unit = 0;
    for (auto _ : st) {
      // Cleared first, so the wait below ends only on rings from this iteration's log.
      state->Marks.Found.clear();
      const QByteArray log = TenThousandLineLog(++unit);
      QFile f(QString::fromStdString(logs + "/unit-" + std::to_string(unit) + ".log"));
      if (!f.open(QIODevice::WriteOnly) || f.write(log) != log.size())
        std::abort();
      f.close(); // the last write
      // Started after the close, so the time covers the settle interval and the scan, not the
      // write.
      QElapsedTimer clock;
      clock.start();
      while (state->Marks.Found.empty() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
      if (state->Marks.Found.empty())
        st.SkipWithError("the log's rows were never ringed");
      // A run that times out reports its full ten seconds.
      st.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
  }
  // Runs after the window's scope has ended, so the window is gone before its folders are.
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_FollowedLogToRings)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvo
