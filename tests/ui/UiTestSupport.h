// Helpers for widget tests: a main window on a board of the test's own, find
// children by object name, and answer a modal dialog or message box from a
// timer started before the command that opens it.
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "BoardWriter.h"
#include "app/BoardSession.h"
#include "app/MainWindow.h"
#include "board/BoardState.h"
#include "platform/UserSettings.h"
#include "render/QtSurface.h"
#include "support/TempDir.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/commands/BoardCommands.h"
#include "ui/commands/PictureCommands.h"
#include "ui/dialogs/ComponentSearchDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/ProbeSearchDialog.h"
#include "ui/panels/find/FindController.h"

namespace kelvo::test {

// A small board on top: part `part` (box 900..1100) with pin 1 on net GND and
// probe 1 at (1000, 1000), nail 1 at (2000, 1000), an outline of 5000 x 3000
// and the bottom's first outline point.
BoardDescription OnePartBoard(const char *part = "U1");

// A main window whose program folder is a fresh temporary folder holding a
// board: what most widget tests start from. A test class takes it as a base,
// so that `dir`, `state` and `form` read as its own, and calls CloseWindow()
// in its cleanup.
struct WindowOnBoard {
  std::unique_ptr<TempDir> dir;
  std::unique_ptr<BoardState> state;
  std::unique_ptr<MainWindow> form;
  // Made only when asked for; the window is their parent.
  std::unique_ptr<ProbeSearchDialog> probe;
  std::unique_ptr<ComponentSearchDialog> comp;
  std::unique_ptr<FolderDialog> folder;

  // Writes `board` into `sub` of a fresh folder (the folder itself when
  // empty) and makes the window with that as its program folder, with the
  // three search and folder dialogs when `withDialogs`. Nothing shows yet.
  void MakeWindow(const BoardDescription &board, bool withDialogs, const std::string &sub = {});
  // Shows and activates the window; false if its start-up did not come.
  [[nodiscard]] bool ShowWindow(int timeoutMs = 5000);
  // The window shown normal at the screen's corner, its inside `width` x
  // `height` (true once the width has come), or (ResizeFrame) its outside,
  // frame included (true once the whole size has come).
  [[nodiscard]] bool ResizeWindow(int width, int height);
  [[nodiscard]] bool ResizeFrame(int width, int height);
  void CloseWindow();
};

// A click on the board at a board pixel, straight to the canvas: also at a
// pixel that the window does not show (past its edge).
void ClickBoard(MainWindow &window, QPoint boardPixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                Qt::MouseButton button = Qt::LeftButton);
// An event for the canvas at a board pixel: its own point there.
inline QPoint CanvasPoint(MainWindow &window, QPoint boardPixel) { return window.Canvas().FromBoard(boardPixel); }

// Pixels of a picture: how many in `r` (clipped to the picture), in the
// whole picture, or within `r` pixels of `p` have colour `c`; how many near
// `p` are not black.
int Count(const QImage &img, const QRect &r, const QColor &c);
int Count(const QImage &img, const QColor &c);
int CountNear(const QImage &img, QPoint p, int r, const QColor &c);
int LitNear(const QImage &img, QPoint p, int r);

template <typename T> T *Child(QWidget *parent, const QString &name) {
  T *w = parent->findChild<T *>(name);
  if (!w)
    qFatal("no child %s", qPrintable(name));
  return w;
}

// A poll for the next modal widget, ended when this goes: an answer that
// writes into the test's own locals never outlives them, and a poll left
// over from a test that saw no modal cannot answer the next test's.
class ModalPoll {
public:
  ModalPoll() = default;
  explicit ModalPoll(QTimer *timer);
  ModalPoll(ModalPoll &&other) noexcept;
  ModalPoll &operator=(ModalPoll &&other) noexcept;
  ModalPoll(const ModalPoll &) = delete;
  ModalPoll &operator=(const ModalPoll &) = delete;
  ~ModalPoll();
  // Still waiting for a modal.
  [[nodiscard]] bool Waiting() const;

private:
  QPointer<QTimer> timer_;
};

// What a modal box showed before it was answered. It holds the poll that
// fills it, so it can be neither copied nor moved.
struct SeenBox {
  bool seen = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons; // the answers; the details toggle is not one
  QString details;     // the detail text, where there is one
  Qt::TextFormat textFormat = Qt::AutoText;
  ModalPoll poll;

  SeenBox() = default;
  SeenBox(const SeenBox &) = delete;
  SeenBox &operator=(const SeenBox &) = delete;
};

// Polls for the next modal widget and hands it to `answer` (which must close
// it). Call before the command that opens the modal and keep the poll while
// the modal may come; the poll gives up after `timeoutMs` so a test that
// opens nothing fails instead of hanging.
[[nodiscard]] ModalPoll WhenModal(std::function<void(QWidget *)> answer, int timeoutMs = 5000);

// Answers the next message box by clicking the button with text `button`
// (mnemonic "&" ignored), recording what it showed into *seen, which holds
// the poll: it ends when *seen goes.
void AnswerMessageBox(SeenBox *seen, const QString &button = QStringLiteral("OK"), int timeoutMs = 5000);

// Answers the next search dialog: fills its entry lines with `lines` (the
// rest empty) and presses OK, or Cancel. With `seenEmpty`, records what the
// lines held when the dialog opened. `then` runs once it is answered: to
// wait for what the search opens next, without a race with this poll.
[[nodiscard]] ModalPoll AnswerSearch(QStringList lines, bool ok = true, QStringList *seenEmpty = nullptr,
                                     std::function<void()> then = {});

} // namespace kelvo::test
