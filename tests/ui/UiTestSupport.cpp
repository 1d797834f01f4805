/*
 * Writes a board into a fresh temporary folder and opens a main window on it, counts pixels in
 * rendered pictures, and answers modal dialogs from a timer. WhenModal starts a 10 ms timer that
 * hands the first visible active modal widget to a callback. ModalPoll owns that timer and ends it
 * when the handle goes. AnswerMessageBox and AnswerSearch are both built on WhenModal. A poll has
 * to be started before the command that opens the modal, because the command does not return until
 * the modal is answered, and only the timer's ticks can reach it in the meantime.
 */
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <utility>

namespace kelvo::test {

// Pin 1 at (1000, 1000) lies inside the part's box 900..1100, and nail 1 sits 1000 units to its
// right. Only the second outline point is on the bottom side.
BoardDescription OnePartBoard(const char *part) {
  BoardDescription b;
  b.BaseScale = 10000;
  b.Pins = {MakePin(part, 1, 1000, 1000, "T", "GND", 1)};
  b.Nails = {MakeNail(1, 2000, 1000, "T")};
  b.Parts = {MakePart(part, 900, 900, 1100, 1100, "T")};
  b.Outline = {MakeOutlinePoint(0, 0, "T"), MakeOutlinePoint(0, 0, "B"), MakeOutlinePoint(5000, 0, "T"),
               MakeOutlinePoint(5000, 3000, "T")};
  return b;
}

void WindowOnBoard::MakeWindow(const BoardDescription &board, bool withDialogs, const std::string &sub) {
  dir = std::make_unique<TempDir>();
  // With sub "b" and a temporary folder "/tmp/x", the board goes to "/tmp/x/b", and the window is
  // given that same path.
  const std::string programFolder = sub.empty() ? dir->Path() : dir->Path() + "/" + sub;
  WriteBoard(programFolder, board);
  state = std::make_unique<BoardState>();
  // The window is built on *state, so the state must outlive it. CloseWindow keeps that order.
  form = std::make_unique<MainWindow>(*state, programFolder);
  if (withDialogs) {
    probe = std::make_unique<ProbeSearchDialog>(form.get());
    comp = std::make_unique<ComponentSearchDialog>(form.get());
    folder = std::make_unique<FolderDialog>(form.get());
    form->SetDialogs(probe.get(), comp.get(), folder.get());
  }
}

bool WindowOnBoard::ShowWindow(int timeoutMs) {
  form->show();
  form->activateWindow();
  // The window is shown first, then the wait runs until StartedUp turns true, or for at most
  // timeoutMs.
  return QTest::qWaitFor([this] { return form->StartedUp(); }, timeoutMs);
}

bool WindowOnBoard::ResizeWindow(int width, int height) {
  form->showNormal();
  form->setGeometry(0, 0, width, height);
  // Only the width is awaited, so the height may still be on its way when this returns true.
  return QTest::qWaitFor([&] { return form->width() == width; });
}

bool WindowOnBoard::ResizeFrame(int width, int height) {
  form->showNormal();
  // The frame is the outer size minus the inner size. For example, outer 810x630 and inner 800x600
  // give 10x30, so a request for 1024x768 sets the inside to 1014x738.
  const QSize frame = form->frameGeometry().size() - form->size();
  form->setGeometry(0, 0, width - frame.width(), height - frame.height());
  return QTest::qWaitFor([&] { return form->frameGeometry().size() == QSize(width, height); });
}

void WindowOnBoard::CloseWindow() {
  // The dialogs first: deleting the window would delete them under their owners.
  probe.reset();
  comp.reset();
  folder.reset();
  // The window goes before its state and its folder, which it reads from.
  form.reset();
  state.reset();
  dir.reset();
}

int Count(const QImage &img, const QRect &r, const QColor &c) {
  int n = 0;
  // If r lies wholly outside the picture, the intersection is empty, the loops never run, and the
  // result is 0.
  const QRect in = r.intersected(img.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x)
      n += img.pixelColor(x, y) == c ? 1 : 0;
  return n;
}

int Count(const QImage &img, const QColor &c) { return Count(img, img.rect(), c); }

int CountNear(const QImage &img, QPoint p, int r, const QColor &c) {
  // The square has side 2r+1, so r = 2 tests 5x5 = 25 pixels.
  return Count(img, QRect(p - QPoint(r, r), p + QPoint(r, r)), c);
}

int LitNear(const QImage &img, QPoint p, int r) {
  const QRect near = QRect(p - QPoint(r, r), p + QPoint(r, r)).intersected(img.rect());
  // The clipped area minus the black pixels. For example, p = (0, 0) with r = 2 clips to 3x3,
  // which leaves 9 minus the black count.
  return near.width() * near.height() - Count(img, near, Qt::black);
}

void ClickBoard(MainWindow &window, QPoint boardPixel, Qt::KeyboardModifiers modifiers, Qt::MouseButton button) {
  // The event goes straight to the canvas at its own coordinates, so the window's visible area
  // does not limit it.
  QTest::mouseClick(&window.Canvas(), button, modifiers, window.Canvas().FromBoard(boardPixel));
}

ModalPoll::ModalPoll(QTimer *timer) : timer_(timer) {}

namespace {
// Stopped at once, so its answer never runs again; deleted later, as the
// handle may go while the timer's own answer is running.
void End(QPointer<QTimer> &timer) {
  // The QPointer is null once the timer has been deleted elsewhere, for instance together with the
  // application.
  if (timer) {
    timer->stop();
    timer->deleteLater();
  }
  timer = nullptr;
}
} // namespace

// Taking the pointer leaves `other` empty, so its destructor ends nothing.
ModalPoll::ModalPoll(ModalPoll &&other) noexcept : timer_(std::exchange(other.timer_, nullptr)) {}

ModalPoll &ModalPoll::operator=(ModalPoll &&other) noexcept {
  if (this != &other) {
    // The timer this handle holds is ended before it takes the other's, so no timer is left
    // running without a handle.
    End(timer_);
    timer_ = std::exchange(other.timer_, nullptr);
  }
  return *this;
}

ModalPoll::~ModalPoll() { End(timer_); }

// Returns false once the poll has answered, has timed out, or never had a timer.
bool ModalPoll::Waiting() const { return timer_ && timer_->isActive(); }

ModalPoll WhenModal(std::function<void(QWidget *)> answer, int timeoutMs) {
  // The handle ends the timer; the application is its parent only so that a
  // handle kept past the application finds it gone rather than dangling.
  auto *poll = new QTimer(qApp);
  poll->setInterval(10);
  // The clock starts here, so the timeout counts from this call and not from the first tick.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  // With the timer as context, the connection goes away together with the timer.
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer), clock, timeoutMs] {
    if (QWidget *w = QApplication::activeModalWidget(); w && w->isVisible()) {
      // The timer is stopped before the answer runs, so a tick cannot hand over a modal again
      // while the answer is still working.
      poll->stop();
      answer(w);
      return;
    }
    // Timing out only stops the timer. It is deleted when its handle ends.
    if (clock->elapsed() > timeoutMs)
      poll->stop();
  });
  poll->start();
  return ModalPoll(poll);
}

void AnswerMessageBox(SeenBox *seen, const QString &button, int timeoutMs) {
  // The poll is kept inside *seen, so the answer never writes into a SeenBox that is gone.
  seen->poll = WhenModal(
      [seen, button](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
          // A modal that is not a message box is closed unanswered, so the test does not hang, and
          // seen stays false.
          w->close();
          return;
        }
        seen->seen = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->details = box->detailedText();
        seen->textFormat = box->textFormat();
        QAbstractButton *target = nullptr;
        for (QAbstractButton *b : box->buttons()) {
          if (box->buttonRole(b) == QMessageBox::ActionRole)
            continue; // "Show Details...", which answers nothing
          QString t = b->text();
          t.remove(QLatin1Char('&'));
          seen->buttons << t;
          // Both sides are stripped, so "&No" and "No" match.
          if (t == QString(button).remove(QLatin1Char('&')))
            target = b;
        }
        if (target)
          target->click();
        else
          box->reject();
      },
      timeoutMs);
}

ModalPoll AnswerSearch(QStringList lines, bool ok, QStringList *seenEmpty, std::function<void()> then) {
  return WhenModal([lines, ok, seenEmpty, then = std::move(then)](QWidget *w) {
    // Fills entry1..entry3. For example, lines {"117"} sets entry1 to "117" and empties the other
    // two.
    for (int i = 0; i < 3; ++i) {
      auto *edit = w->findChild<QLineEdit *>(QStringLiteral("entry%1").arg(i + 1));
      // The text is read before it is overwritten, so the record shows what the dialog opened
      // with.
      if (seenEmpty)
        *seenEmpty << edit->text();
      edit->setText(i < lines.size() ? lines[i] : QString());
    }
    w->findChild<QPushButton *>(ok ? QStringLiteral("okButton") : QStringLiteral("cancelButton"))->click();
    // This runs after the button's click has returned, from inside this timer's answer.
    if (then)
      then();
  });
}

} // namespace kelvo::test
