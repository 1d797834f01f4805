// Memory under long use: the real main window (offscreen) on a board at the
// format's capacity takes rounds of random commands (keys, clicks, Shift and
// Ctrl clicks, right-button drags, wheel turns, searches and loads, the
// two-side view on and off, every box answered) and the resident memory is
// read after each round. What matters is the growth once the first two rounds
// have warmed up: the rare commands (the two-side view, searches, loads) fill
// their caches, the fonts' pages and the worker threads' stacks over more than
// one round, by about a megabyte, then the figure stays level.
//
// Usage: long_use [ROUNDS] [COMMANDS_PER_ROUND]     (defaults: 4, 20000)
// Prints one line per round: "round N rss_kb R heap_kb H", then
// "growth_after_warmup_kb G": the largest rise of R over any later round
// against the end of the second, negative when every later round ended lower.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

#include "DemoBoard.h"
#include "ResidentMemory.h"
#include "board/BoardState.h"
#include "ui/Application.h"
#include "ui/ComponentSearchDialog.h"
#include "ui/FolderDialog.h"
#include "ui/MainWindow.h"
#include "ui/ProbeSearchDialog.h"

namespace {

using kelvo::bench::ResidentKb;

long HeapKb() { return static_cast<long>(mallinfo2().uordblks / 1024); }

// Answers every dialog and box as it shows: a search gets random entry lines
// and OK or Cancel, the folder dialog OK (a reload) or Cancel, a message box
// its escape answer ("No" for "Exit now?").
class Answerer : public QObject {
public:
  explicit Answerer(std::mt19937 &rng) : rng_(rng) { qApp->installEventFilter(this); }

protected:
  bool eventFilter(QObject *o, QEvent *e) override {
    auto *d = qobject_cast<QDialog *>(o);
    if (e->type() != QEvent::Show || !d || !d->isWindow())
      return false;
    QPointer<QDialog> dialog(d);
    const unsigned roll = rng_();
    QTimer::singleShot(0, d, [dialog, roll] {
      if (!dialog)
        return;
      if (auto *box = qobject_cast<QMessageBox *>(dialog.data())) {
        box->reject();
        return;
      }
      const auto entries = dialog->findChildren<QLineEdit *>();
      for (QLineEdit *entry : entries)
        entry->setText(roll % 3 == 0
                           ? QString()
                           : QString::number(roll % 20000) + QStringLiteral(",") + QString::number((roll >> 8) % 300));
      if (roll % 4 == 0)
        dialog->accept();
      else
        dialog->reject();
    });
    return false;
  }

private:
  std::mt19937 &rng_;
};

} // namespace

int main(int argc, char **argv) {
  // A screen as large as the window, so that every point of it is on screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
  kelvo::Application app(argc, argv);
  constexpr int kWarmUpRounds = 2;
  const int rounds = argc > 1 ? std::max(kWarmUpRounds + 1, std::atoi(argv[1])) : 4;
  const int perRound = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;

  const std::string folder =
      (std::filesystem::temp_directory_path() / ("kelvo-long-use-" + std::to_string(getpid()))).string();
  kelvo::WriteBoard(folder, kelvo::MakeFullCapacityBoard());

  auto state = std::make_unique<kelvo::BoardState>();
  kelvo::MainWindow window(*state, folder);
  kelvo::ProbeSearchDialog probe(&window);
  kelvo::ComponentSearchDialog component(&window);
  kelvo::FolderDialog folderDialog(&window);
  folderDialog.OpenFolder(QByteArray::fromStdString(folder));
  window.SetDialogs(&probe, &component, &folderDialog);
  window.show();
  QTest::qWait(50);
  while (!window.StartedUp())
    QTest::qWait(10);
  window.showNormal();
  window.setGeometry(0, 0, 1920, 1080);
  QTest::qWait(50);

  std::mt19937 rng(20261214);
  Answerer answerer(rng);
  QWindow *handle = window.windowHandle();
  const char keys[] = "ABCDEFHILOPRTUVXZ2468+- ";
  auto point = [&rng] { return QPoint(static_cast<int>(rng() % 1920), 41 + static_cast<int>(rng() % 1010)); };

  long warm = 0, worst = std::numeric_limits<long>::min();
  for (int round = 1; round <= rounds; ++round) {
    for (int n = 0; n < perRound; ++n) {
      switch (rng() % 8) {
      case 0:
      case 1:
        QTest::keyClick(&window, keys[rng() % (sizeof keys - 1)]);
        break;
      case 2:
        if (rng() % 25 == 0) // now and then the two-side view on or off
          QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier);
        else
          QTest::keyClick(&window, Qt::Key(Qt::Key_Left + static_cast<int>(rng() % 4)));
        break;
      case 3:
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, point());
        break;
      case 4:
        QTest::mouseClick(handle, Qt::LeftButton, rng() % 2 ? Qt::ShiftModifier : Qt::ControlModifier, point());
        break;
      case 5: {
        const QPoint from = point(), to = point();
        QTest::mousePress(handle, Qt::RightButton, Qt::NoModifier, from);
        QTest::mouseMove(handle, (from + to) / 2);
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::RightButton, Qt::NoModifier, to);
        break;
      }
      default: {
        const QPoint at = point();
        QWheelEvent wheel(at, handle->mapToGlobal(at), {}, QPoint(0, rng() % 2 ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(handle, &wheel);
        break;
      }
      }
      QCoreApplication::processEvents();
    }
    malloc_trim(0);
    const long rss = ResidentKb();
    std::printf("round %d rss_kb %ld heap_kb %ld\n", round, rss, HeapKb());
    std::fflush(stdout);
    if (round == kWarmUpRounds)
      warm = rss;
    else if (round > kWarmUpRounds)
      worst = std::max(worst, rss - warm);
  }
  std::printf("growth_after_warmup_kb %ld\n", worst);
  std::filesystem::remove_all(folder);
  return 0;
}
