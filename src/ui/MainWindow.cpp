/*
 * Runs the viewer's main window: a tool strip of fifteen buttons with a logo, a status bar of six
 * fields and, under both, the board view that paints the client area. Nearly every user action
 * passes through RunCommand, which turns a thrown exception into an error box and flushes the view
 * afterwards. StartUp runs once, scheduled out of the first activation or a timer after the first
 * show, and LoadAndShow then loads the board files from state_.DataDir, records the folder and
 * enables the view buttons. Right-button zoom boxes are tracked through dragSurface_ and dragPane_
 * and must be ended by EndDrag whenever the mouse may be lost. Keys go first to shortcuts, then
 * arrows, then button accelerators and last to single-character commands; the find and help
 * windows are made at their first use.
 */
#include "ui/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGestureEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>
#include <exception>

#include <unistd.h>

#include "board/BoardFiles.h"
#include "search/Find.h"
#include "search/Marking.h"
#include "ui/AppInfo.h"
#include "ui/Artwork.h"
#include "ui/ComponentSearchDialog.h"
#include "ui/FindWindow.h"
#include "ui/FolderDialog.h"
#include "ui/Folders.h"
#include "ui/HelpWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"
#include "ui/ProbeSearchDialog.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Navigation.h"
#include "view/Pointer.h"
#include "view/StartView.h"
#include "view/Transforms.h"

namespace kelvo {

struct MainWindow::ButtonDef {
  const char *name;
  const char *caption;
  const char *hint;
  void (MainWindow::*handler)();
  bool needsBoard; // one of the twelve view commands
};

namespace {

constexpr int kToolStripHeight = 41;
constexpr int kLogoWidth = 112;
constexpr int kButtonWidth = 43;
constexpr int kStatusBarHeight = 21;
// Slot widths of the six status fields, left to right (740 pixels in all); each label is set 2
// pixels narrower than its slot, which leaves a gap between fields.
constexpr std::array<int, 6> kFieldWidths = {100, 80, 260, 150, 100, 50};
constexpr std::array<const char *, 6> kFieldTexts = {"Part:", "Pin:", "Net:", "Probe:", "T/B:", "Rotation:"};
constexpr std::array<const char *, 6> kFieldNames = {"partField",  "pinField",  "netField",
                                                     "probeField", "sideField", "rotationField"};

// The folder and each file that failed, one line each, for the detail text of
// "Files not find!". A folder name that is not valid UTF-8 shows replacement
// characters.
QString LoadFailureDetails(const std::string &folder, const LoadReport &report) {
  const std::string problem = FolderProblem(folder);
  // For example "Folder: /data/b1/ (missing)" on the first line, then the report's own lines; the
  // parenthesis is left out when the folder exists.
  const std::string text = "Folder: " + folder + (problem.empty() ? "" : " (" + problem + ")") + "\n" + report.Text();
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Entry lines hold 8-bit text, as the names in the data files do.
std::string ToBytes(const QString &s) { return s.toLatin1().toStdString(); }

// The letter after the first '&', in upper case: "L&eft" gives 'E', "Dr&aw" gives 'A'; a caption
// without one, or ending in '&', gives a null QChar, which no typed character equals.
QChar AcceleratorOf(const QString &caption) {
  const qsizetype i = caption.indexOf(QLatin1Char('&'));
  return i >= 0 && i + 1 < caption.size() ? caption.at(i + 1).toUpper() : QChar();
}

// Restores the default cursor when a command ends, also through an error.
class BusyCursor {
public:
  // Sets the hourglass at once; the destructor puts the default cursor back when the scope ends,
  // also while an exception unwinds.
  explicit BusyCursor(QtSurface &s) : s_(s) { s_.SetCursor(CursorShape::HourGlass); }
  ~BusyCursor() { s_.SetCursor(CursorShape::Default); }

private:
  QtSurface &s_;
};

} // namespace

MainWindow::MainWindow(BoardState &state, std::string programFolder, QWidget *parent)
    : QWidget(parent), state_(state),
      programFolder_(programFolder.empty() ? ProgramFolder() : std::move(programFolder)) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Kelvo V1.1.4.1 - Fixture Viewer"));
  setWindowIcon(MakeIcon());
  setGeometry(123, 121, 800, 540);
  setFocusPolicy(Qt::StrongFocus);
  // A board folder, or one of its files, dropped on the window loads it.
  setAcceptDrops(true);
  // Pinch on a touch screen zooms; unaccepted touches still reach the
  // handlers below as mouse events.
  setAttribute(Qt::WA_AcceptTouchEvents);
  grabGesture(Qt::PinchGesture);
  // The board image covers the whole client area, which it keeps black where
  // nothing is drawn; the window itself paints no background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);

  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  setFont(font);
  view_.SetFont(font);

  BuildToolStrip();
  BuildStatusBar();
  // Any change the view reports schedules a repaint of the window.
  view_.SetOnChanged([this] { update(); });
  // The view covers the whole client area, bars included; resizeEvent repeats both steps.
  view_.Resize(size());
  LayoutChildren();
}

MainWindow::~MainWindow() = default;

void MainWindow::SetDialogs(ProbeSearchDialog *probeSearch, ComponentSearchDialog *componentSearch,
                            FolderDialog *dataFolder) {
  probeDialog_ = probeSearch;
  componentDialog_ = componentSearch;
  folderDialog_ = dataFolder;
}

void MainWindow::BuildToolStrip() {
  // The order here is the order on the strip, each button kButtonWidth wide: fifteen buttons take
  // 645 pixels from the left edge.
  static const ButtonDef kButtons[] = {
      {"loadButton", "&Load", "Load", &MainWindow::ChooseFolderAndLoad, false},
      {"probeSearchButton", "O&pen", "Open", &MainWindow::RunProbeSearch, true},
      {"componentSearchButton", "&Comp", "Comp", &MainWindow::RunComponentSearch, true},
      {"leftButton", "L&eft", nullptr, &MainWindow::PanLeft, true},
      {"upButton", "&Up", nullptr, &MainWindow::PanUp, true},
      {"downButton", "&Down", nullptr, &MainWindow::PanDown, true},
      {"rightButton", "&Right", nullptr, &MainWindow::PanRight, true},
      {"flipButton", "&Back", nullptr, &MainWindow::FlipSide, true},
      {"turnButton", "&Turn", nullptr, &MainWindow::TurnQuarter, true},
      {"zoomInButton", "&In", nullptr, &MainWindow::ZoomIn, true},
      {"homeViewButton", "&Zoom", nullptr, &MainWindow::ShowHomeView, true},
      {"zoomOutButton", "&Out", nullptr, &MainWindow::ZoomOut, true},
      {"redrawButton", "Dr&aw", "Refresh", &MainWindow::Redraw, true},
      {"versionButton", "&Ver", "Help", &MainWindow::ShowVersion, false},
      {"exitButton", "E&xit", "Exit", &MainWindow::AskExit, false},
  };

  toolStrip_ = new QFrame(this);
  toolStrip_->setObjectName(QStringLiteral("toolStrip"));
  toolStrip_->setFrameShape(QFrame::NoFrame);
  toolStrip_->setAutoFillBackground(true);
  // Presses on the strip belong to its controls, never to the board.
  toolStrip_->setAttribute(Qt::WA_NoMousePropagation);

  toolBar_ = new QFrame(toolStrip_);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  QFont barFont(QStringLiteral("Arial"));
  barFont.setPixelSize(11);
  toolBar_->setFont(barFont);

  int left = 0;
  for (const ButtonDef &def : kButtons) {
    auto *b = new QToolButton(toolBar_);
    b->setObjectName(QString::fromLatin1(def.name));
    b->setText(QString::fromLatin1(def.caption));
    if (def.hint)
      b->setToolTip(QString::fromLatin1(def.hint));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    // The main window keeps the keyboard: every key must reach its handlers.
    b->setFocusPolicy(Qt::NoFocus);
    // Each button stands 2 pixels below the strip's top and is 36 pixels tall.
    b->setGeometry(left, 2, kButtonWidth, kToolStripHeight - 5);
    left += kButtonWidth;
    const auto handler = def.handler;
    // The handler pointer is copied into the lambda because def is a loop variable; the click ends
    // any zoom box first and runs inside the guard, so a failing command shows an error box
    // instead of escaping the event loop.
    connect(b, &QToolButton::clicked, this, [this, handler] {
      RunCommand([this, handler] {
        EndDrag();
        (this->*handler)();
      });
    });
    buttons_.push_back(b);
    // Only these are switched by SetViewButtonsEnabled; Load, Ver and Exit stay usable with no
    // board.
    if (def.needsBoard)
      viewButtons_.push_back(b);
  }

  logo_ = new QLabel(toolStrip_);
  logo_->setObjectName(QStringLiteral("logo"));
  logo_->setPixmap(MakeLogo());
  // The logo pixmap is stretched to the label's 112 by 41 pixel geometry set in LayoutChildren.
  logo_->setScaledContents(true);
  logo_->setAttribute(Qt::WA_TranslucentBackground);
}

void MainWindow::BuildStatusBar() {
  statusBar_ = new QFrame(this);
  statusBar_->setObjectName(QStringLiteral("statusBar"));
  statusBar_->setAutoFillBackground(true);
  statusBar_->setAttribute(Qt::WA_NoMousePropagation);
  QFont barFont(QStringLiteral("Arial"));
  barFont.setPixelSize(11);
  statusBar_->setFont(barFont);
  // One sunken label per status field, named and captioned from the tables above by the same
  // index.
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    auto *l = new QLabel(QString::fromLatin1(kFieldTexts[i]), statusBar_);
    l->setObjectName(QString::fromLatin1(kFieldNames[i]));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Part and net names come from the files: never markup.
    l->setTextFormat(Qt::PlainText);
    l->setIndent(2);
    fields_[i] = l;
  }
  // The view is handed the six labels once, after all of them exist.
  view_.SetPickLabels(fields_);
}

void MainWindow::LayoutChildren() {
  const int w = width(), h = height();
  toolStrip_->setGeometry(0, 0, w, kToolStripHeight);
  // The tool bar takes the width left of the logo, never less than zero; the logo keeps the
  // rightmost 112 pixels.
  toolBar_->setGeometry(0, 0, std::max(0, w - kLogoWidth), kToolStripHeight);
  logo_->setGeometry(w - kLogoWidth, 0, kLogoWidth, kToolStripHeight);
  statusBar_->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
  int x = 0;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // The last field runs on to the right edge so "Rotation: 270" stays readable.
    const int fw = i + 1 < fields_.size() ? kFieldWidths[i] : std::max(kFieldWidths[i], w - x);
    fields_[i]->setGeometry(x, 2, fw - 2, kStatusBarHeight - 2);
    x += kFieldWidths[i];
  }
}

// at() throws std::out_of_range for a field outside the six.
QString MainWindow::StatusText(int field) const { return fields_.at(static_cast<std::size_t>(field))->text(); }

// Linear search by object name; null when no button has that name.
QToolButton *MainWindow::Button(const QString &name) const {
  for (QToolButton *b : buttons_)
    if (b->objectName() == name)
      return b;
  return nullptr;
}

std::int32_t MainWindow::OuterWidth() const { return frameGeometry().width(); }
std::int32_t MainWindow::OuterHeight() const { return frameGeometry().height(); }

void MainWindow::SetViewButtonsEnabled(bool enabled) {
  // boardShown_ follows the buttons' state and is what Ctrl+B, Ctrl+S and Ctrl+P check; the help
  // window is refreshed so that its board-only rows follow too.
  boardShown_ = enabled;
  for (QToolButton *b : viewButtons_)
    b->setEnabled(enabled);
  if (helpWindow_)
    helpWindow_->Refresh();
}

// ---------------------------------------------------------------- guard

void MainWindow::RunCommand(const std::function<void()> &command) {
  try {
    // The view is flushed before the error box, so what was drawn before the failure shows behind
    // it, and once more after every command, failed or not.
    command();
  } catch (const std::exception &e) {
    view_.Flush();
    // Messages carry entry text as 8-bit characters, as typed.
    ShowErrorBox(this, QString::fromLatin1(e.what()));
  }
  view_.Flush();
}

// ---------------------------------------------------------------- start-up

void MainWindow::StartUp() {
  // The hourglass covers the whole start-up and is reset once more at its end, whichever branch
  // ran.
  surface_.SetCursor(CursorShape::HourGlass);
  SetDefaultPalette(state_);
  // A start folder set before start-up wins over the program's folder; DataDir always ends in '/'.
  state_.DataDir = (startFolder_.empty() ? programFolder_ : startFolder_) + "/";
  // Without a window manager showMaximized() alone leaves the window small.
  if (QScreen *s = screen())
    setGeometry(s->availableGeometry());
  showMaximized();
  // In this branch the cursor is reset first because the folder dialog waits for the user;
  // LoadAndShow then runs only if the dialog is accepted.
  if (chooseAtStart_) {
    surface_.SetCursor(CursorShape::Default);
    // No folder to come back to: the user picks one; without one, nothing
    // is loaded and the view commands wait for a board.
    SetViewButtonsEnabled(false);
    ChooseFolderAndLoad();
  } else {
    LoadAndShow();
  }
  surface_.SetCursor(CursorShape::Default);
  // Set only after the first load attempt has returned.
  startedUp_ = true;
}

namespace {

// Kept between runs in the user's settings (~/.config/kelvo/kelvo.conf).
QSettings UserSettings() { return QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")); }

} // namespace

std::string MainWindow::LastFolder() {
  // The bytes as stored; empty when no board has loaded before.
  return UserSettings().value(QStringLiteral("lastFolder")).toByteArray().toStdString();
}

void MainWindow::LoadAndShow() {
  // On success the order matters: the old find index is dropped so Index() rebuilds it from the
  // new board, the find window gets the new index and loses its trace line, the starting view is
  // sized to the outer width, the surfaces are prepared, and only then is the board drawn.
  const LoadReport report = LoadBoardFiles(state_, state_.DataDir);
  if (report.Ok()) {
    // Whichever way it came, a board that loaded is the one --last opens.
    UserSettings().setValue(QStringLiteral("lastFolder"), QByteArray::fromStdString(state_.DataDir));
    findIndex_.reset();
    if (findWindow_) {
      findWindow_->SetTraceLine(QString());
      findWindow_->SetIndex(Index());
    }
    SetStartingView(state_, OuterWidth());
    view_.PrepareSurfaces();
    SetViewButtonsEnabled(true);
    view_.Draw(false);
  } else {
    SetViewButtonsEnabled(false);
    // Pending drawing is flushed before the modal box so the window behind it is current.
    surface_.Flush();
    PlainMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), QStringLiteral("Files not find!"), QMessageBox::Ok,
                        this);
    box.setDetailedText(LoadFailureDetails(state_.DataDir, report));
    box.exec();
  }
}

// Start-up is triggered here and the gestures become zooms; whatever is not taken goes on to
// QWidget.
bool MainWindow::event(QEvent *e) {
  switch (e->type()) {
  case QEvent::WindowActivate:
    // Every activation calls it, but ScheduleStartUp acts on the first one only.
    ScheduleStartUp();
    break;
  case QEvent::WindowDeactivate:
  case QEvent::Hide:
    // The window has lost the mouse: the release of a drag would never come.
    RunCommand([this] { EndDrag(); });
    // The middle-button pan ends too, as its release would be lost as well.
    panning_ = false;
    break;
  case QEvent::ToolTip: {
    auto *help = static_cast<QHelpEvent *>(e);
    RunCommand([&] { ShowHoverTip(help->pos(), help->globalPos()); });
    // Returning true keeps QWidget from showing a tooltip of its own.
    return true;
  }
  case QEvent::NativeGesture: {
    // A touchpad's pinch: the value is the change of scale since the last one.
    auto *g = static_cast<QNativeGestureEvent *>(e);
    if (g->gestureType() == Qt::ZoomNativeGesture) {
      const QPoint at = g->position().toPoint();
      // The value is a relative change: 0.1 gives a factor of 1.1, -0.1 one of 0.9.
      const double factor = 1.0 + g->value();
      RunCommand([&] { ZoomAtPointer(at, factor); });
      return true;
    }
    break;
  }
  case QEvent::Gesture: {
    // A touch screen's pinch.
    auto *g = static_cast<QGestureEvent *>(e);
    // gesture() gives null when the event holds no pinch, and so does the cast; other gestures go
    // on to QWidget.
    if (auto *pinch = static_cast<QPinchGesture *>(g->gesture(Qt::PinchGesture))) {
      if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
        const QPoint at = mapFromGlobal(pinch->centerPoint()).toPoint();
        const double factor = pinch->scaleFactor();
        RunCommand([&] { ZoomAtPointer(at, factor); });
      }
      // The pinch is accepted even on updates without a scale change, so the gesture keeps coming
      // here.
      g->accept(pinch);
      return true;
    }
    break;
  }
  default:
    break;
  }
  return QWidget::event(e);
}

void MainWindow::EndDrag() {
  // A zoom box is cancelled on the surface it was started on, which may be the other pane's.
  CancelZoomBox(state_, *dragSurface_);
  // Drag tracking returns to the main surface with pane -1, the whole window.
  dragSurface_ = &surface_;
  dragPane_ = -1;
}

void MainWindow::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Some window managers show a new window without activating it; the board
  // must come up all the same.
  if (!started_)
    QTimer::singleShot(1000, this, [this] { ScheduleStartUp(); });
}

void MainWindow::ScheduleStartUp() {
  // started_ makes this run once, whichever comes first, the activation or the timer set in
  // showEvent.
  if (started_)
    return;
  started_ = true;
  // Out of the activation event itself: the start-up may open a message box.
  QTimer::singleShot(0, this, [this] { RunCommand([this] { StartUp(); }); });
}

// ---------------------------------------------------------------- redraws and view commands

void MainWindow::Redraw() {
  // In the single view the main surface clears its info and redraws itself; in the two-side view
  // the info is cleared and the view draws both panes.
  if (!view_.TwoSides()) {
    ClearInfoAndDraw(state_, surface_);
    return;
  }
  ClearInfo(state_, surface_);
  view_.Draw(false);
}

// Each pan, zoom, turn and flip changes the state first and then redraws in the view in use.
void MainWindow::PanRight() {
  ShiftRight(state_);
  Redraw();
}

void MainWindow::PanLeft() {
  ShiftLeft(state_);
  Redraw();
}

void MainWindow::PanDown() {
  ShiftDown(state_);
  Redraw();
}

void MainWindow::PanUp() {
  ShiftUp(state_);
  Redraw();
}

void MainWindow::ZoomIn() {
  kelvo::ZoomIn(state_);
  Redraw();
}

void MainWindow::ZoomOut() {
  kelvo::ZoomOut(state_);
  Redraw();
}

void MainWindow::TurnQuarter() {
  Turn(state_);
  Redraw();
}

void MainWindow::FlipSide() {
  Flip(state_);
  Redraw();
}

void MainWindow::ShowHomeView() {
  HomeView(state_);
  Redraw();
}

// ---------------------------------------------------------------- searches

void MainWindow::RunSearch(SearchDialog *dialog, void (*mark)(BoardState &, std::string, std::uint8_t)) {
  if (dialog && dialog->exec() == QDialog::Accepted) {
    ShowHomeView();
    ResetHighlights(state_);
    static constexpr std::array<std::uint8_t, 3> kCodes = {kCodeHighlight1, kCodeHighlight2, kCodeHighlight3};
    try {
      for (int line = 1; line <= 3; ++line) {
        const QString text = dialog->Text(line);
        if (!text.isEmpty())
          mark(state_, ToBytes(text), kCodes[static_cast<std::size_t>(line - 1)]);
      }
    } catch (const ConvertError &e) {
      // The marks made before the bad item stay, and may have moved the view
      // to the other side: draw them once the box is closed, so that the
      // picture, the side field and what a click finds agree.
      surface_.Flush();
      ShowErrorBox(this, QString::fromLatin1(e.what()));
    }
  }
  // Runs whether or not the dialog was accepted or a mark failed.
  Redraw();
}

void MainWindow::RunProbeSearch() { RunSearch(probeDialog_, &MarkProbes); }
void MainWindow::RunComponentSearch() { RunSearch(componentDialog_, &MarkComponentPins); }

// ---------------------------------------------------------------- Load, Ver, Exit

void MainWindow::ChooseFolderAndLoad() {
  if (!folderDialog_ || folderDialog_->exec() != QDialog::Accepted)
    return;
  BusyCursor busy(surface_);
  // toStdString gives the UTF-8 bytes of the chosen folder; a trailing '/' is added unless
  // present, so "/" stays "/" and "/data" becomes "/data/".
  std::string folder = folderDialog_->OpenedFolder().toStdString();
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  state_.DataDir = folder;
  LoadAndShow();
}

void MainWindow::ShowVersion() {
  PlainMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), QStringLiteral("Version:1.1.4.1"), QMessageBox::Ok,
                      this);
  box.exec();
  // The redraw button is enabled only while a board is shown, so with no board nothing is drawn.
  if (Button(QStringLiteral("redrawButton"))->isEnabled())
    Redraw();
}

void MainWindow::AskExit() {
  PlainMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Exit now?"),
                      QMessageBox::Yes | QMessageBox::No, this);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
  box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
  box.setDefaultButton(QMessageBox::Yes);
  // Esc picks No, so only an explicit Yes closes the window.
  box.setEscapeButton(QMessageBox::No);
  box.exec();
  if (box.clickedButton() == box.button(QMessageBox::Yes)) {
    close();
    return;
  }
  if (Button(QStringLiteral("redrawButton"))->isEnabled())
    Redraw();
}

void MainWindow::closeEvent(QCloseEvent *e) {
  // The close is always accepted; the quit also ends the event loop with other windows still open.
  e->accept();
  // Closing the main window ends the program, hidden dialogs or not.
  QCoreApplication::quit();
}

// ---------------------------------------------------------------- keyboard

bool MainWindow::AcceleratorTakes(QChar c) {
  // Only enabled buttons are matched, first in strip order; the click runs the button's own
  // guarded handler.
  const QChar upper = c.toUpper();
  for (QToolButton *b : buttons_) {
    // With a board, R clicks Right; without one Right is disabled, so R falls through to
    // HandleCharacter and turns the board, as the help list says of "R with no board".
    if (b->isEnabled() && AcceleratorOf(b->text()) == upper) {
      b->click();
      return true;
    }
  }
  return false;
}

void MainWindow::HandleCharacter(char key) {
  // Lower-case letters are folded, so a key means the same with or without Shift or Caps Lock.
  if (key >= 'a' && key <= 'z')
    key = static_cast<char>(key - 'a' + 'A');
  switch (key) {
  // Esc arrives as character 27.
  case 27:
    AskExit();
    break;
  case ' ':
    Redraw();
    break;
  case '+':
    ZoomIn();
    break;
  case '-':
    ZoomOut();
    break;
  case '2':
    PanUp();
    break;
  case '4':
    PanRight();
    break;
  case '6':
    PanLeft();
    break;
  case '8':
    PanDown();
    break;
  // B and T fix the current side before flipping, so each key gives the same result whichever side
  // was shown.
  case 'B':
    state_.CurSide = kTop;
    FlipSide();
    break;
  case 'C':
    RunComponentSearch();
    break;
  case 'F':
    ChooseFolderAndLoad();
    break;
  case 'H':
    ShowVersion();
    break;
  case 'O':
    RunProbeSearch();
    break;
  case 'R':
    TurnQuarter();
    break;
  case 'T':
    state_.CurSide = kBottom;
    FlipSide();
    break;
  default:
    break;
  }
}

// The arrows move the picture against their own direction, like the keypad
// digits on the same keys.
void MainWindow::HandleArrowKey(int key) {
  switch (key) {
  case Qt::Key_Left:
    PanRight();
    break;
  case Qt::Key_Up:
    PanDown();
    break;
  case Qt::Key_Right:
    PanLeft();
    break;
  case Qt::Key_Down:
    PanUp();
    break;
  default:
    break;
  }
}

void MainWindow::keyPressEvent(QKeyEvent *e) {
  // A key may open a box, which would swallow the release of a drag.
  RunCommand([this] { EndDrag(); });
  if (HandleShortcut(e))
    return;
  // Alt keeps the letter keys usable as accelerators even when the key gives no text.
  const bool alt = e->modifiers() & Qt::AltModifier;
  switch (e->key()) {
  case Qt::Key_Left:
  case Qt::Key_Up:
  case Qt::Key_Right:
  case Qt::Key_Down: {
    const int key = e->key();
    RunCommand([this, key] { HandleArrowKey(key); });
    return;
  }
  default:
    break;
  }
  QChar c;
  const QString text = e->text();
  if (text.size() == 1)
    c = text.at(0);
  else if (alt && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
    c = QChar(e->key());
  // No character, or one outside 8-bit text, does nothing.
  if (c.isNull() || c.unicode() > 0xFF)
    return;
  bool taken = false;
  RunCommand([&] { taken = AcceleratorTakes(c); });
  // With Alt held only an accelerator may act, never the single-character commands.
  if (taken || alt)
    return;
  const char key = static_cast<char>(c.unicode());
  RunCommand([this, key] { HandleCharacter(key); });
}

// ---------------------------------------------------------------- pointer

void MainWindow::ReleasePickElsewhere(const SideStr &side) {
  // Only in the two-side view, and only when a pick is shown (SelColor 0 means none): a pick in
  // the other pane is released on that pane's own surface before a new one is made here.
  if (!view_.TwoSides() || state_.SelColor == 0)
    return;
  // SelIsPin tells whether SelIndex points into Pins or into Nails.
  const SideStr &picked = state_.SelIsPin ? state_.Pins[state_.SelIndex].Side : state_.Nails[state_.SelIndex].Side;
  if (picked == side)
    return;
  OnSide(state_, picked, [&] { ReleasePick(state_, view_.SurfaceFor(picked)); });
}

// Each step runs on the side of the place pressed, in its pane's pixels: the
// whole window is one such place outside the two-side view.
void MainWindow::HandleMousePress(Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, int x, int y) {
  // The target holds the side, the surface, the pane and the point in that pane's pixels.
  const std::optional<BoardView::Target> t = view_.At(QPoint(x, y));
  if (!t)
    return; // the divider
  // Pane -1 is the single view, which takes the window's outer width; a pane uses its own width.
  const std::int32_t width = t->pane < 0 ? OuterWidth() : t->width;
  OnSide(state_, t->side, [&] {
    if (held & Qt::RightButton) {
      // A right press in one pane while a box is still open in the other ends that one there
      // before a new one starts.
      if (state_.Dragging && dragSurface_ != t->surface)
        EndDrag(); // a drag restarted in the other pane ends in its own first
      rightPress_ = QPoint(t->local.x, t->local.y);
      dragSurface_ = t->surface;
      dragPane_ = t->pane;
      BeginZoomBox(state_, *t->surface, t->local.x, t->local.y);
    }
    // Shift with the left button centres on the point, redraws and forgets the old pick; the
    // left-button step that follows then picks at the same point.
    if ((modifiers & Qt::ShiftModifier) && (held & Qt::LeftButton)) {
      CentreOn(state_, t->local.x, t->local.y, width, OuterHeight());
      view_.Draw(false);
      // The board moved under the remembered pick; its marker is gone with it.
      state_.SelColor = 0;
    }
    if (held & Qt::LeftButton) {
      ReleasePickElsewhere(t->side);
      PickAt(state_, *t->surface, t->local.x, t->local.y);
    }
  });
}

void MainWindow::HandleMouseMove(int x, int y) {
  if (!state_.Dragging)
    return;
  // The point is mapped into the pane the drag started in, even when the pointer has left it.
  const BoardView::Target t = view_.InPane(dragPane_, QPoint(x, y));
  MoveZoomBox(state_, *dragSurface_, t.local.x, t.local.y);
}

void MainWindow::HandleMouseRelease(int x, int y) {
  if (!state_.Dragging)
    return;
  const BoardView::Target t = view_.InPane(dragPane_, QPoint(x, y));
  const std::int32_t width = dragPane_ < 0 ? OuterWidth() : t.width;
  DrawSurface &surface = *dragSurface_;
  // Drag tracking is reset before EndZoomBox runs, so it is cleared even if that throws.
  dragSurface_ = &surface_;
  dragPane_ = -1;
  OnSide(state_, t.side, [&] {
    // True when the box changed the view; then the board is redrawn and the old pick's marker is
    // taken as gone.
    if (EndZoomBox(state_, surface, t.local.x, t.local.y, rightPress_.x(), rightPress_.y(), width, OuterHeight())) {
      view_.Draw(false);
      state_.SelColor = 0; // as after the quick move
    }
  });
}

void MainWindow::mousePressEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::MiddleButton) {
    // The middle button drags the board; a zoom box under way ends first.
    RunCommand([this] { EndDrag(); });
    panFrom_ = p;
    panning_ = true;
    const std::optional<BoardView::Target> t = view_.At(p);
    // The pane under the press decides later whether horizontal motion is mirrored; the divider
    // counts as the whole window.
    panPane_ = t ? t->pane : -1;
  }
  RunCommand([&] { HandleMousePress(e->buttons(), e->modifiers(), p.x(), p.y()); });
  // Ctrl+click picks as a click does, then traces the picked pin's net.
  if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier))
    RunCommand([&] { TraceAt(p.x(), p.y()); });
}

void MainWindow::mouseMoveEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  if (panning_ && (e->buttons() & Qt::MiddleButton)) {
    // The delta is from the last move, not from the press, because panFrom_ follows the pointer.
    const QPoint d = p - panFrom_;
    panFrom_ = p;
    // Seen from below, the board follows the pointer the other way across.
    const int dx = view_.InPane(panPane_, p).mirrored ? -d.x() : d.x();
    if (!d.isNull())
      RunCommand([this, dx, d] { PanBy(dx, d.y()); });
    return;
  }
  // Without a middle-button pan, moves only matter while a zoom box is being dragged.
  RunCommand([&] { HandleMouseMove(p.x(), p.y()); });
}

void MainWindow::mouseReleaseEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::MiddleButton)
    panning_ = false;
  RunCommand([&] { HandleMouseRelease(p.x(), p.y()); });
}

// ---------------------------------------------------------------- wheel, pinch, fit, hover

DrawArea MainWindow::BoardArea() const { return view_.Area(kToolStripHeight, kStatusBarHeight); }

DrawArea MainWindow::UncoveredArea() const {
  DrawArea area = BoardArea();
  // Only in the single view, with the find window shown over the board, is the area cut down to
  // the wider strip beside that window.
  if (!findWindow_ || !findWindow_->isVisible() || view_.TwoSides())
    return area;
  // What the find window covers of the board is no place to show things in.
  const QRect over(mapFromGlobal(findWindow_->frameGeometry().topLeft()), findWindow_->frameGeometry().size());
  const QRect board(area.left, area.top, area.width, area.height);
  if (!over.intersects(board))
    return area;
  // With the board from 0 to 799 and the find window from 500 to 799, the left part is 500 and the
  // right part 0, so the area keeps its left edge and becomes 500 wide.
  const int leftPart = over.left() - area.left, rightPart = area.left + area.width - over.right() - 1;
  if (leftPart >= rightPart) {
    area.width = std::max(0, leftPart);
  } else {
    area.width = std::max(0, rightPart);
    area.left = over.right() + 1;
  }
  return area;
}

void MainWindow::RedrawKeepingPick() { view_.Draw(true); }

void MainWindow::ZoomAtPointer(QPoint at, double factor) {
  const std::optional<BoardView::Target> t = view_.At(at);
  if (!t)
    return;
  EndDrag();
  // The largest allowed scale is kMaxZoomScale, raised to the board's fit scale when that is
  // larger, so the wheel can always zoom in as far as Fit does.
  std::int32_t largest = kMaxZoomScale;
  if (const std::optional<Bounds> b = view_.Extent())
    if (const std::optional<std::int32_t> fit = FitScale(*b, BoardArea()))
      largest = std::max(largest, *fit);
  // The zoom is about the point under the pointer, in the pixels of the pane it lies in.
  ZoomAbout(state_, t->local.x, t->local.y, factor, largest);
  RedrawKeepingPick();
}

void MainWindow::PanBy(double dx, double dy) {
  EndDrag();
  PanPixels(state_, dx, dy);
  RedrawKeepingPick();
}

void MainWindow::FitToWindow() {
  const std::optional<Bounds> b = view_.Extent();
  // Nothing is redrawn when there is no extent or FitBounds leaves the view as it was.
  if (b && FitBounds(state_, BoardArea(), *b))
    RedrawKeepingPick();
}

bool MainWindow::HandleShortcut(QKeyEvent *e) {
  // True means the key was taken, and keyPressEvent looks no further; Home and F1 need no Ctrl.
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  if (e->key() == Qt::Key_Home || (ctrl && e->key() == Qt::Key_0)) {
    RunCommand([this] { FitToWindow(); });
    return true;
  }
  if (ctrl && e->key() == Qt::Key_F) {
    RunCommand([this] { OpenFind(); });
    return true;
  }
  if (ctrl && e->key() == Qt::Key_V) {
    RunCommand([this] { PasteIntoFind(); });
    return true;
  }
  if (e->key() == Qt::Key_F1) {
    RunCommand([this] { OpenHelp(); });
    return true;
  }
  if (ctrl && e->key() == Qt::Key_B) {
    RunCommand([this] { ToggleTwoSides(); });
    return true;
  }
  if (ctrl && e->key() == Qt::Key_S) {
    RunCommand([this] { ExportPicture(); });
    return true;
  }
  if (ctrl && e->key() == Qt::Key_P) {
    RunCommand([this] { PrintPicture(); });
    return true;
  }
  return false;
}

void MainWindow::ToggleTwoSides() {
  EndDrag();
  // Checked after the drag ends, so the key always ends a zoom box.
  if (!boardShown_)
    return; // like the view buttons, it waits for a board
  view_.SetTwoSides(!view_.TwoSides());
  view_.Draw(true);
  // update() repaints the whole window, since the panes have changed their layout.
  update();
}

// ---------------------------------------------------------------- pictures out, boards in

bool MainWindow::ExportTo(const std::string &path, QString &error) {
  const QString caption = CaptionText(state_, QDateTime::currentDateTime(), view_.TwoSides());
  // The whole width: both panes, in the two-side view.
  const QRect area(0, kToolStripHeight, width(), std::max(1, height() - kToolStripHeight - kStatusBarHeight));
  return WritePng(PictureAsShown(view_.Picture(), area, caption, font()), path, error);
}

void MainWindow::ExportPicture() {
  EndDrag();
  if (!boardShown_)
    return; // no board, no picture of one
  const QString name = DefaultExportName(state_, QDate::currentDate(), view_.TwoSides());
  QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Export picture"), QDir::home().filePath(name),
                                   QStringLiteral("PNG pictures (*.png)"), nullptr, QFileDialog::DontUseNativeDialog);
  if (path.isEmpty())
    return;
  // A name with no suffix gets ".png": "board" becomes "board.png", while "board.jpg" is kept as
  // typed.
  if (QFileInfo(path).suffix().isEmpty())
    path += QStringLiteral(".png");
  QString error;
  // encodeName gives the bytes the file system uses for the chosen name.
  if (!ExportTo(QFile::encodeName(path).toStdString(), error))
    ShowErrorBox(this, QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + error);
}

bool MainWindow::PrintTo(QPrinter &printer) {
  return PrintBoard(printer, state_, CaptionText(state_, QDateTime::currentDateTime(), view_.TwoSides()), font(),
                    view_.TwoSides());
}

void MainWindow::PrintPicture() {
  EndDrag();
  if (!boardShown_)
    return;
  // A high-resolution printer, landscape unless the dialog changes it.
  QPrinter printer(QPrinter::HighResolution);
  // Boards are mostly wider than tall.
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  // printerName() and outputFileName() are joined so the message names whichever of the two is in
  // use.
  if (!PrintTo(printer))
    ShowErrorBox(this, QStringLiteral("Cannot print to ") + printer.printerName() + printer.outputFileName());
}

void MainWindow::dragEnterEvent(QDragEnterEvent *e) {
  // Only what Load could load: anything else gets no drop cursor.
  if (DroppedFolder(e->mimeData()))
    e->acceptProposedAction();
  else
    e->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *e) {
  if (DroppedFolder(e->mimeData()))
    e->acceptProposedAction();
  else
    e->ignore();
}

void MainWindow::dropEvent(QDropEvent *e) {
  // The data is tested again, since the drop may differ from what the last move saw.
  const std::optional<std::string> folder = DroppedFolder(e->mimeData());
  if (!folder) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
  RunCommand([this, &folder] {
    EndDrag();
    BusyCursor busy(surface_);
    // DataDir always ends in '/'.
    state_.DataDir = folder->back() == '/' ? *folder : *folder + "/";
    LoadAndShow();
  });
}

// ---------------------------------------------------------------- the list of commands

void MainWindow::OpenHelp() {
  // Built once: each row with a command runs it as the key would, in the guard after ending a zoom
  // box; rows with the board test are greyed without a board, and rows without a command only
  // describe a mouse or window action.
  if (!helpWindow_) {
    // Each row runs as its key would: in the guard, any zoom box ended.
    auto command = [this](void (MainWindow::*op)()) {
      return [this, op] {
        RunCommand([this, op] {
          EndDrag();
          (this->*op)();
        });
      };
    };
    const std::function<bool()> board = [this] { return boardShown_; };
    const std::vector<HelpEntry> entries = {
        {QStringLiteral("Load another folder"),
         QStringLiteral("Load, F, L"),
         command(&MainWindow::ChooseFolderAndLoad),
         {}},
        {QStringLiteral("Probe search"),
         QStringLiteral("Open, P (O with no board)"),
         command(&MainWindow::RunProbeSearch),
         {}},
        {QStringLiteral("Component pin search"),
         QStringLiteral("Comp, C"),
         command(&MainWindow::RunComponentSearch),
         {}},
        {QStringLiteral("Find"), QStringLiteral("Ctrl+F"), command(&MainWindow::OpenFind), {}},
        {QStringLiteral("Paste a failure report into Find"),
         QStringLiteral("Ctrl+V"),
         command(&MainWindow::PasteIntoFind),
         {}},
        {QStringLiteral("Two sides"), QStringLiteral("Ctrl+B"), command(&MainWindow::ToggleTwoSides), board},
        {QStringLiteral("Fit"), QStringLiteral("Home, Ctrl+0"), command(&MainWindow::FitToWindow), board},
        {QStringLiteral("Home view"), QStringLiteral("Zoom, Z"), command(&MainWindow::ShowHomeView), board},
        {QStringLiteral("Zoom in"), QStringLiteral("In, I, +, wheel away from you"), command(&MainWindow::ZoomIn),
         board},
        {QStringLiteral("Zoom out"), QStringLiteral("Out, O, -, wheel towards you"), command(&MainWindow::ZoomOut),
         board},
        {QStringLiteral("Quarter turn"), QStringLiteral("Turn, T (R with no board)"), command(&MainWindow::TurnQuarter),
         board},
        {QStringLiteral("Flip to the other side"), QStringLiteral("Back, B"), command(&MainWindow::FlipSide), board},
        {QStringLiteral("Picture left"), QStringLiteral("Left, E, 6, \u2192"), command(&MainWindow::PanLeft), board},
        {QStringLiteral("Picture right"), QStringLiteral("Right, R, 4, \u2190"), command(&MainWindow::PanRight), board},
        {QStringLiteral("Picture up"), QStringLiteral("Up, U, 2, \u2193"), command(&MainWindow::PanUp), board},
        {QStringLiteral("Picture down"), QStringLiteral("Down, D, 8, \u2191"), command(&MainWindow::PanDown), board},
        {QStringLiteral("Redraw"), QStringLiteral("Draw, A, space"), command(&MainWindow::Redraw), board},
        {QStringLiteral("Export picture"), QStringLiteral("Ctrl+S"), command(&MainWindow::ExportPicture), board},
        {QStringLiteral("Print"), QStringLiteral("Ctrl+P"), command(&MainWindow::PrintPicture), board},
        {QStringLiteral("Version"), QStringLiteral("Ver, H, V"), command(&MainWindow::ShowVersion), {}},
        {QStringLiteral("Exit"), QStringLiteral("Exit, X, Esc"), command(&MainWindow::AskExit), {}},
        {QStringLiteral("Pick a pin or nail"), QStringLiteral("left click"), {}, {}},
        {QStringLiteral("Centre on a point, then pick"), QStringLiteral("Shift + left click"), {}, {}},
        {QStringLiteral("Trace a net"), QStringLiteral("Ctrl + left click on a pin"), {}, {}},
        {QStringLiteral("Zoom box"), QStringLiteral("right-button drag"), {}, {}},
        {QStringLiteral("Zoom about the pointer"), QStringLiteral("wheel, pinch"), {}, {}},
        {QStringLiteral("Pan"), QStringLiteral("middle-button drag, Shift + wheel, Ctrl + wheel"), {}, {}},
        {QStringLiteral("What is under the pointer"), QStringLiteral("rest the pointer on a pin or nail"), {}, {}},
        {QStringLiteral("Load a folder"), QStringLiteral("drop it, or one of its board files, on the window"), {}, {}},
        {QStringLiteral("This list"), QStringLiteral("F1"), {}, {}},
    };
    helpWindow_ = new HelpWindow(entries, this);
    // Beside the board, at the left, below the tool strip.
    const QRect frame = frameGeometry();
    // Placed once, against the window's frame at the time the list is first opened; later openings
    // only show it again.
    helpWindow_->move(frame.left() + 24, frame.top() + 90);
  }
  helpWindow_->show();
  helpWindow_->raise();
  helpWindow_->activateWindow();
}

// ---------------------------------------------------------------- find and trace

std::shared_ptr<const FindIndex> MainWindow::Index() {
  // Built from the board on first use and kept until LoadAndShow drops it for a new board.
  if (!findIndex_)
    findIndex_ = std::make_shared<const FindIndex>(state_);
  return findIndex_;
}

void MainWindow::OpenFind() {
  if (!findWindow_) {
    // Made once; each of its signals is handled inside the guard.
    findWindow_ = new FindWindow(this);
    connect(findWindow_, &FindWindow::ResultChanged, this, [this] { RunCommand([this] { TakeFound(); }); });
    connect(findWindow_, &FindWindow::ShowRequested, this, [this] { RunCommand([this] { ShowFound(); }); });
    connect(findWindow_, &FindWindow::RowChosen, this,
            [this](int row) { RunCommand([this, row] { GoToFoundRow(row); }); });
    connect(findWindow_, &FindWindow::Cleared, this, [this] { RunCommand([this] { ClearMarks(); }); });
    findWindow_->SetIndex(Index());
    // Beside the board, at the right, below the tool strip.
    const QRect frame = frameGeometry();
    // 24 pixels in from the frame's right edge and 90 below its top.
    findWindow_->move(frame.right() - findWindow_->width() - 24, frame.top() + 90);
  }
  findWindow_->show();
  findWindow_->raise();
  findWindow_->activateWindow();
}

void MainWindow::PasteIntoFind() {
  OpenFind();
  // OpenFind makes the window first, so findWindow_ is never null here.
  findWindow_->SetText(QGuiApplication::clipboard()->text());
}

void MainWindow::TakeFound() {
  // The found pins, nails and boxes replace the old ones; traced pins stay.
  const FoundItems &all = findWindow_->Result().all;
  state_.Marks.FoundPins = all.pins;
  state_.Marks.FoundNails = all.nails;
  state_.Marks.FoundBoxes = all.boxes;
  RedrawKeepingPick();
}

void MainWindow::ClearMarks() {
  // All marks go, traced pins included; the trace line in the find window is not touched.
  state_.Marks = {};
  RedrawKeepingPick();
}

void MainWindow::ShowFound() {
  if (!findWindow_)
    return;
  const FoundItems &all = findWindow_->Result().all;
  if (all.Empty())
    return;
  EndDrag();
  // The view goes to the side most of the found items lie on, then fits their extent with
  // kFoundMargin into the part of the board the find window leaves uncovered.
  state_.CurSide = Index()->MostlyOn(all, state_.CurSide);
  if (const std::optional<Bounds> b = view_.Extent(&all.pins, &all.nails, &all.boxes))
    FitBounds(state_, UncoveredArea(), *b, kFoundMargin);
  RedrawKeepingPick();
}

void MainWindow::GoToFoundRow(int row) {
  // A row index outside the current result does nothing.
  if (!findWindow_ || row < 0 || row >= static_cast<int>(findWindow_->Result().rows.size()))
    return;
  // A copy, so the row stays valid while drawing and picking run.
  const FindRow found = findWindow_->Result().rows[static_cast<std::size_t>(row)];
  if (found.found.Empty())
    return;
  EndDrag();
  state_.CurSide = Index()->MostlyOn(found.found, state_.CurSide);
  // The bounds are taken on the side just chosen.
  const std::optional<Bounds> b = OnSide(state_, state_.CurSide, [&] {
    return ItemBounds(state_, found.found.pins, found.found.nails, found.found.boxes);
  });
  if (b)
    CentreOnBounds(state_, UncoveredArea(), *b);
  view_.Draw(false);
  // A pin or a probe's nail (or pin) is picked as a click on it would; the old
  // marker went with the redraw.
  auto firstOnSide = [this](const std::vector<std::uint32_t> &items, bool pins) -> std::optional<ItemRef> {
    for (std::uint32_t i : items)
      if ((pins ? state_.Pins[i].Side : state_.Nails[i].Side) == state_.CurSide)
        return ItemRef{pins, i};
    return std::nullopt;
  };
  std::optional<ItemRef> pick;
  if (found.kind == FindKind::Pin)
    pick = firstOnSide(found.found.pins, true);
  else if (found.kind == FindKind::Probe)
    pick = firstOnSide(found.found.nails, false) ? firstOnSide(found.found.nails, false)
                                                 : firstOnSide(found.found.pins, true);
  if (pick) {
    state_.SelColor = 0; // its marker went with the redraw
    PickItem(state_, view_.SurfaceFor(state_.CurSide), *pick);
  } else {
    // Nothing to pick: the board is drawn again with the old pick kept.
    view_.Draw(true);
  }
}

void MainWindow::TraceAt(int x, int y) {
  const std::optional<BoardView::Target> t = view_.At(QPoint(x, y));
  if (!t)
    return;
  const std::optional<ItemRef> item = OnSide(state_, t->side, [&] { return ItemAt(state_, t->local.x, t->local.y); });
  // A nail does nothing: the trace and the marks stay as they are.
  if (item && !item->isPin)
    return; // a nail is not on a net
  // An empty spot, or a pin without a net, clears the trace and its line.
  if (!item || state_.Pins[item->index].Net.Empty()) {
    state_.Marks.TracedPins.clear();
    if (findWindow_)
      findWindow_->SetTraceLine(QString());
    RedrawKeepingPick();
    return;
  }
  const std::string net = state_.Pins[item->index].Net.Str();
  state_.Marks.TracedPins = Index()->NetPins(net);
  const std::string line = Index()->TraceLine(net, state_.Marks.TracedPins);
  if (!findWindow_ || !findWindow_->isVisible()) {
    OpenFind();
    // Opening the find window activates it, so the main window takes activation back.
    activateWindow(); // the board keeps the keyboard
  }
  findWindow_->SetTraceLine(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
  RedrawKeepingPick();
}

void MainWindow::wheelEvent(QWheelEvent *e) {
  // Eighths of a degree: a standard notch is 120; finer wheels and touchpads
  // send parts of one.
  const double notchesY = e->angleDelta().y() / 120.0;
  const double notchesX = e->angleDelta().x() / 120.0;
  const QPoint at = e->position().toPoint();
  // Across the pane seen from below, "right" is the board's left.
  const std::optional<BoardView::Target> t = view_.At(at);
  const double across = t && t->mirrored ? -1.0 : 1.0;
  // Shift pans up and down, Ctrl pans across, a plain wheel zooms about the pointer, and a
  // sideways wheel pans across; the event is accepted in every case.
  if (e->modifiers() & Qt::ShiftModifier) {
    RunCommand([&] { PanBy(0, notchesY * kNotchPanPixels); });
  } else if (e->modifiers() & Qt::ControlModifier) {
    RunCommand([&] { PanBy(across * notchesY * kNotchPanPixels, 0); });
  } else if (notchesY != 0) {
    RunCommand([&] { ZoomAtPointer(at, std::pow(kNotchZoomFactor, notchesY)); });
  } else if (notchesX != 0) {
    RunCommand([&] { PanBy(across * notchesX * kNotchPanPixels, 0); });
  }
  e->accept();
}

void MainWindow::ShowHoverTip(const QPoint &at, const QPoint &globalAt) {
  const std::optional<BoardView::Target> t = view_.At(at);
  const std::optional<ItemRef> item =
      t ? OnSide(state_, t->side, [&] { return ItemAt(state_, t->local.x, t->local.y); }) : std::nullopt;
  if (!item) {
    QToolTip::hideText();
    return;
  }
  const std::string text = DescribeItem(state_, *item);
  // PlainToolTip keeps names from the files from being read as markup.
  QToolTip::showText(globalAt, PlainToolTip(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))),
                     this);
}

// ---------------------------------------------------------------- painting

void MainWindow::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  // Only the damaged rectangle is painted; the view fills it, the black included.
  view_.Paint(p, e->rect());
}

void MainWindow::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  // The view is resized before the children are laid out, with the new client size.
  view_.Resize(size());
  LayoutChildren();
}

} // namespace kelvo
