// Memory under long use: the real main window (offscreen) on a board at the
// format's capacity takes rounds of random commands over every input (keys,
// clicks, Shift clicks, Ctrl clicks that trace, right-button drags, middle
// drags, wheel turns, searches and loads, the two-side view on and off, the
// find panel typed into, shown, gone to and closed, reports pasted on the
// board and into the entry, the F1 list opened, filtered and closed, pictures
// saved, every box answered, every context menu let go) and the resident
// memory is read after each round. What matters is the growth once the first
// two rounds have warmed up: the rare commands fill their caches, the fonts'
// pages and the worker threads' stacks over more than one round, then the
// figure stays level.
//
// Settings and data go to folders of the run's own, made before the
// application and removed after: the loads must not become the user's last
// folder.
//
// Stalls: every event the window's thread handles is timed (from its start to
// the start of the next, or to the end of the command that caused it), and any
// that holds the thread more than a second is printed with what it was.
//
// Usage: long_use [ROUNDS] [COMMANDS_PER_ROUND]     (defaults: 4, 20000)
// Prints one line per round: "round N rss_kb R heap_kb H slowest_ms S", a
// line "stall_ms T command C event E receiver R" for each event over a second,
// then "growth_after_warmup_kb G": the largest rise of R over any later round
// against the end of the second, negative when every later round ended lower;
// "largest_round_rise_kb D": the largest rise of R from one round to the next
// after the warm-up (a step that a level end would hide);
// and "slowest_event_ms T command C event E receiver R" over the whole run.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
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
#include <utility>

#include "DemoBoard.h"
#include "ResidentMemory.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "board/BoardState.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/commands/HelpWindow.h"
#include "ui/commands/PictureCommands.h"
#include "ui/dialogs/ComponentSearchDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/ProbeSearchDialog.h"
#include "ui/panels/find/FindController.h"
#include "ui/panels/find/FindPanel.h"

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
    // A context menu (a right click on a panel's rows) is let go at once,
    // as a user who did not mean it would.
    if (auto *menu = qobject_cast<QMenu *>(o); menu && e->type() == QEvent::Show) {
      QTimer::singleShot(0, menu, [menu] { menu->close(); });
      return false;
    }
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

// Times the events the window's thread handles. An event's time runs from
// its start to the start of the next event (the innermost one running is
// charged, which is the one holding the thread) or to the end of the command.
class EventClock : public QObject {
public:
  struct Event {
    qint64 ns = -1;
    const char *command = "";
    int type = 0;
    const char *receiverClass = "";
    QString receiverName;
  };

  EventClock() {
    clock_.start();
    qApp->installEventFilter(this);
  }
  // A command of the run begins: what ran before it is charged first.
  void Begin(const char *command) {
    Charge();
    started_ = -1;
    command_ = command;
  }
  void End() {
    Charge();
    started_ = -1;
  }
  // The slowest event since the last call, and over the whole run.
  Event TakeRoundSlowest() { return std::exchange(round_, Event{}); }
  const Event &Slowest() const { return slowest_; }

  static QString Describe(const Event &e) {
    const char *type = QMetaEnum::fromType<QEvent::Type>().valueToKey(e.type);
    return QStringLiteral("command %1 event %2 receiver %3%4")
        .arg(QLatin1String(e.command), type ? QLatin1String(type) : QString::number(e.type),
             QLatin1String(e.receiverClass), e.receiverName.isEmpty() ? QString() : QLatin1Char('/') + e.receiverName);
  }

protected:
  bool eventFilter(QObject *o, QEvent *e) override {
    Charge();
    started_ = clock_.nsecsElapsed();
    current_.command = command_;
    current_.type = e->type();
    current_.receiverClass = o->metaObject()->className();
    current_.receiverName = o->objectName();
    return false;
  }

private:
  void Charge() {
    if (started_ < 0)
      return;
    current_.ns = clock_.nsecsElapsed() - started_;
    if (current_.ns > 1'000'000'000LL) {
      std::printf("stall_ms %lld %s\n", current_.ns / 1'000'000, qPrintable(Describe(current_)));
      std::fflush(stdout);
    }
    if (current_.ns > round_.ns)
      round_ = current_;
    if (current_.ns > slowest_.ns)
      slowest_ = current_;
  }

  QElapsedTimer clock_;
  qint64 started_ = -1;
  const char *command_ = "";
  Event current_, round_, slowest_;
};

// A fresh folder of this run's own under the system's temporary folder.
std::string FreshFolder(const char *what) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string("kelvo-long-use-") + what + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data()))
    std::abort();
  return pattern;
}

// Texts pasted: reports of a few lines, now and then one line too long to
// show whole.
QString Report(std::mt19937 &rng) {
  if (rng() % 20 == 0)
    return QString(50000, QLatin1Char('x')) + QStringLiteral(" U") + QString::number(rng() % 6500 + 1);
  QString text;
  for (int line = 0, lines = static_cast<int>(rng() % 8) + 1; line < lines; ++line)
    text += QStringLiteral("FAIL U%1.%2 measured 1.2k probe #%3 NET%4\n")
                .arg(rng() % 6500 + 1)
                .arg(rng() % 4 + 1)
                .arg(rng() % 13000 + 1)
                .arg(rng() % 9000);
  return text;
}

} // namespace

int main(int argc, char **argv) {
  // A screen as large as the window, so that every point of it is on screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
  // Settings and data of this run's own, before anything reads them.
  const std::string config = FreshFolder("config"), data = FreshFolder("data"), pictures = FreshFolder("pictures");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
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
  // Ctrl+S saves without asking where: always the same file of the run's own.
  window.Pictures().SetSavePathQuestion(
      [&pictures](const QString &) { return QString::fromStdString(pictures + "/picture.png"); });
  window.show();
  QTest::qWait(50);
  while (!window.StartedUp())
    QTest::qWait(10);
  window.showNormal();
  window.setGeometry(0, 0, 1920, 1080);
  QTest::qWait(50);

  std::mt19937 rng(20261214);
  Answerer answerer(rng);
  EventClock clock;
  static const char *const kCommands[] = {
      "key",        "key",        "arrow or Ctrl+B", "click",   "Shift or Ctrl click", "drag",        "wheel",
      "find panel", "find panel", "paste",           "F1 list", "Home or Ctrl+S",      "pointer rest"};
  QWindow *handle = window.windowHandle();
  const char keys[] = "ABCDEFHILOPRTUVXZ2468+- ";
  const char typed[] = "U1R2G3N4D#.-: ";
  auto point = [&rng] { return QPoint(static_cast<int>(rng() % 1920), 41 + static_cast<int>(rng() % 1010)); };
  auto entry = [&window]() -> QPlainTextEdit * {
    kelvo::FindPanel *find = window.Finder().Panel();
    return find ? find->findChild<QPlainTextEdit *>(QStringLiteral("findEntry")) : nullptr;
  };

  long warm = 0, worst = std::numeric_limits<long>::min(), previous = 0, steepest = std::numeric_limits<long>::min();
  for (int round = 1; round <= rounds; ++round) {
    for (int n = 0; n < perRound; ++n) {
      const unsigned command = rng() % 13;
      clock.Begin(kCommands[command]);
      switch (command) {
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
      case 4: // Shift recentres, Ctrl traces the net
        QTest::mouseClick(handle, Qt::LeftButton, rng() % 2 ? Qt::ShiftModifier : Qt::ControlModifier, point());
        break;
      case 5: {
        const QPoint from = point(), to = point();
        const Qt::MouseButton button = rng() % 3 == 0 ? Qt::MiddleButton : Qt::RightButton;
        QTest::mousePress(handle, button, Qt::NoModifier, from);
        QTest::mouseMove(handle, (from + to) / 2);
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, button, Qt::NoModifier, to);
        break;
      }
      case 6: {
        const QPoint at = point();
        QWheelEvent wheel(at, handle->mapToGlobal(at), {}, QPoint(0, rng() % 2 ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(handle, &wheel);
        break;
      }
      case 7:
      case 8: { // the find panel: open, typed into, shown, a row gone to, F3, closed
        QPlainTextEdit *e = entry();
        const unsigned what = rng() % 11;
        if (!e || !e->isVisible() || what == 0) {
          QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        } else if (what <= 4 && !e->isReadOnly()) {
          QTest::keyClick(e, typed[rng() % (sizeof typed - 1)]);
        } else if (what == 5) {
          QTest::keyClick(e, Qt::Key_Backspace);
        } else if (what == 6) {
          QTest::keyClick(e, Qt::Key_Return, Qt::ControlModifier);
        } else if (what == 7) {
          auto *list = window.Finder().Panel()->findChild<QTreeView *>(QStringLiteral("findResults"));
          if (list->model()->rowCount() > 0)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(0, 0)).center());
        } else if (what == 8) {
          QTest::mouseClick(e->viewport(), Qt::MiddleButton);
        } else if (what == 9) {
          QTest::keyClick(&window, Qt::Key_F3, rng() % 2 ? Qt::ShiftModifier : Qt::NoModifier);
        } else {
          window.Finder().Panel()->close();
        }
        break;
      }
      case 9: { // a report pasted on the board, or into the entry
        QGuiApplication::clipboard()->setText(Report(rng));
        QPlainTextEdit *e = entry();
        if (e && e->isVisible() && rng() % 2)
          QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        else
          QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
        break;
      }
      case 10: { // the F1 list: opened, filtered, closed
        kelvo::HelpWindow *help = window.Help();
        if (!help || !help->isVisible() || rng() % 3 == 0)
          QTest::keyClick(&window, Qt::Key_F1);
        else if (rng() % 2)
          help->SetFilter(QString(QLatin1Char(keys[rng() % (sizeof keys - 1)])));
        else
          help->close();
        break;
      }
      case 12: { // the pointer rests on the board: the tooltip of what is under it
        QWidget &canvas = window.Canvas();
        const QPoint at = canvas.mapFrom(&window, point());
        QHelpEvent help(QEvent::ToolTip, at, canvas.mapToGlobal(at));
        QCoreApplication::sendEvent(&canvas, &help);
        break;
      }
      default:
        if (rng() % 40 == 0) // a picture saved now and then: a PNG takes a tenth of a second
          QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        else
          QTest::keyClick(&window, Qt::Key_Home);
        break;
      }
      QCoreApplication::processEvents();
      clock.End();
    }
    malloc_trim(0);
    const long rss = ResidentKb();
    std::printf("round %d rss_kb %ld heap_kb %ld slowest_ms %.1f anon_kb %ld file_kb %ld threads %ld\n", round, rss,
                HeapKb(), static_cast<double>(clock.TakeRoundSlowest().ns) / 1e6,
                kelvo::bench::detail::StatusKb("RssAnon"), kelvo::bench::detail::StatusKb("RssFile"),
                kelvo::bench::detail::StatusKb("Threads"));
    std::fflush(stdout);
    if (round == kWarmUpRounds)
      warm = rss;
    else if (round > kWarmUpRounds) {
      worst = std::max(worst, rss - warm);
      steepest = std::max(steepest, rss - previous);
    }
    previous = rss;
  }
  std::printf("growth_after_warmup_kb %ld\n", worst);
  std::printf("largest_round_rise_kb %ld\n", steepest);
  std::printf("slowest_event_ms %.1f %s\n", static_cast<double>(clock.Slowest().ns) / 1e6,
              qPrintable(EventClock::Describe(clock.Slowest())));
  for (const std::string &made : {folder, config, data, pictures})
    std::filesystem::remove_all(made);
  return 0;
}
