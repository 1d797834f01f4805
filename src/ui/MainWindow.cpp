#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <exception>

#include <unistd.h>

#include "board/BoardFiles.h"
#include "search/Marking.h"
#include "ui/AppInfo.h"
#include "ui/Artwork.h"
#include "ui/ComponentSearchDialog.h"
#include "ui/FolderDialog.h"
#include "ui/MessageBoxes.h"
#include "ui/ProbeSearchDialog.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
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
constexpr std::array<int, 6> kFieldWidths = {100, 80, 260, 150, 100, 50};
constexpr std::array<const char *, 6> kFieldTexts = {"Part:", "Pin:", "Net:", "Probe:", "T/B:", "Rotation:"};
constexpr std::array<const char *, 6> kFieldNames = {"partField",  "pinField",  "netField",
                                                     "probeField", "sideField", "rotationField"};

// The folder of the running program as the file system names it: its path is
// kept as bytes, so that a folder whose name is not valid UTF-8 still loads.
std::string ProgramFolder() {
  std::string exe(4096, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n < 0)
      break;
    if (static_cast<std::size_t>(n) < exe.size()) {
      exe.resize(static_cast<std::size_t>(n));
      const std::size_t slash = exe.rfind('/');
      return slash == std::string::npos || slash == 0 ? std::string("/") : exe.substr(0, slash);
    }
    exe.resize(exe.size() * 2);
  }
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

// The folder and each file that failed, one line each, for the detail text of
// "Files not find!". A folder name that is not valid UTF-8 shows replacement
// characters.
QString LoadFailureDetails(const std::string &folder, const LoadReport &report) {
  const std::string text = "Folder: " + folder + "\n" + report.Text();
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Entry lines hold 8-bit text, as the names in the data files do.
std::string ToBytes(const QString &s) { return s.toLatin1().toStdString(); }

QChar AcceleratorOf(const QString &caption) {
  const qsizetype i = caption.indexOf(QLatin1Char('&'));
  return i >= 0 && i + 1 < caption.size() ? caption.at(i + 1).toUpper() : QChar();
}

// Restores the default cursor when a command ends, also through an error.
class BusyCursor {
public:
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
  // The board image covers the whole client area, which it keeps black where
  // nothing is drawn; the window itself paints no background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);

  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  setFont(font);
  surface_.SetFont(font);

  BuildToolStrip();
  BuildStatusBar();
  surface_.SetOnChanged([this] { update(); });
  surface_.Resize(size());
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
    b->setGeometry(left, 2, kButtonWidth, kToolStripHeight - 5);
    left += kButtonWidth;
    const auto handler = def.handler;
    connect(b, &QToolButton::clicked, this, [this, handler] {
      RunCommand([this, handler] {
        EndDrag();
        (this->*handler)();
      });
    });
    buttons_.push_back(b);
    if (def.needsBoard)
      viewButtons_.push_back(b);
  }

  logo_ = new QLabel(toolStrip_);
  logo_->setObjectName(QStringLiteral("logo"));
  logo_->setPixmap(MakeLogo());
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
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    auto *l = new QLabel(QString::fromLatin1(kFieldTexts[i]), statusBar_);
    l->setObjectName(QString::fromLatin1(kFieldNames[i]));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Part and net names come from the files: never markup.
    l->setTextFormat(Qt::PlainText);
    l->setIndent(2);
    fields_[i] = l;
  }
  surface_.SetStatusLabels(fields_);
}

void MainWindow::LayoutChildren() {
  const int w = width(), h = height();
  toolStrip_->setGeometry(0, 0, w, kToolStripHeight);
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

QString MainWindow::StatusText(int field) const { return fields_.at(static_cast<std::size_t>(field))->text(); }

QToolButton *MainWindow::Button(const QString &name) const {
  for (QToolButton *b : buttons_)
    if (b->objectName() == name)
      return b;
  return nullptr;
}

std::int32_t MainWindow::OuterWidth() const { return frameGeometry().width(); }
std::int32_t MainWindow::OuterHeight() const { return frameGeometry().height(); }

void MainWindow::SetViewButtonsEnabled(bool enabled) {
  for (QToolButton *b : viewButtons_)
    b->setEnabled(enabled);
}

// ---------------------------------------------------------------- guard

void MainWindow::RunCommand(const std::function<void()> &command) {
  try {
    command();
  } catch (const std::exception &e) {
    surface_.Flush();
    // Messages carry entry text as 8-bit characters, as typed.
    ShowErrorBox(this, QString::fromLatin1(e.what()));
  }
  surface_.Flush();
}

// ---------------------------------------------------------------- start-up

void MainWindow::StartUp() {
  surface_.SetCursor(CursorShape::HourGlass);
  SetDefaultPalette(state_);
  state_.DataDir = programFolder_ + "/";
  // Without a window manager showMaximized() alone leaves the window small.
  if (QScreen *s = screen())
    setGeometry(s->availableGeometry());
  showMaximized();
  LoadAndShow();
  surface_.SetCursor(CursorShape::Default);
  startedUp_ = true;
}

void MainWindow::LoadAndShow() {
  const LoadReport report = LoadBoardFiles(state_, state_.DataDir);
  if (report.Ok()) {
    SetStartingView(state_, OuterWidth());
    surface_.SetBrushStyle(BrushStyle::Clear);
    surface_.SetPenWidth(2);
    SetViewButtonsEnabled(true);
    DrawBoard(state_, surface_);
  } else {
    SetViewButtonsEnabled(false);
    surface_.Flush();
    PlainMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), QStringLiteral("Files not find!"), QMessageBox::Ok,
                        this);
    box.setDetailedText(LoadFailureDetails(state_.DataDir, report));
    box.exec();
  }
}

bool MainWindow::event(QEvent *e) {
  switch (e->type()) {
  case QEvent::WindowActivate:
    ScheduleStartUp();
    break;
  case QEvent::WindowDeactivate:
  case QEvent::Hide:
    // The window has lost the mouse: the release of a drag would never come.
    RunCommand([this] { EndDrag(); });
    break;
  default:
    break;
  }
  return QWidget::event(e);
}

void MainWindow::EndDrag() { CancelZoomBox(state_, surface_); }

void MainWindow::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Some window managers show a new window without activating it; the board
  // must come up all the same.
  if (!started_)
    QTimer::singleShot(1000, this, [this] { ScheduleStartUp(); });
}

void MainWindow::ScheduleStartUp() {
  if (started_)
    return;
  started_ = true;
  // Out of the activation event itself: the start-up may open a message box.
  QTimer::singleShot(0, this, [this] { RunCommand([this] { StartUp(); }); });
}

// ---------------------------------------------------------------- redraws and view commands

void MainWindow::Redraw() { ClearInfoAndDraw(state_, surface_); }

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
  Redraw();
}

void MainWindow::RunProbeSearch() { RunSearch(probeDialog_, &MarkProbes); }
void MainWindow::RunComponentSearch() { RunSearch(componentDialog_, &MarkComponentPins); }

// ---------------------------------------------------------------- Load, Ver, Exit

void MainWindow::ChooseFolderAndLoad() {
  if (!folderDialog_ || folderDialog_->exec() != QDialog::Accepted)
    return;
  BusyCursor busy(surface_);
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
  if (Button(QStringLiteral("redrawButton"))->isEnabled())
    Redraw();
}

void MainWindow::AskExit() {
  PlainMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Exit now?"),
                      QMessageBox::Yes | QMessageBox::No, this);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
  box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
  box.setDefaultButton(QMessageBox::Yes);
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
  e->accept();
  // Closing the main window ends the program, hidden dialogs or not.
  QCoreApplication::quit();
}

// ---------------------------------------------------------------- keyboard

bool MainWindow::AcceleratorTakes(QChar c) {
  const QChar upper = c.toUpper();
  for (QToolButton *b : buttons_) {
    if (b->isEnabled() && AcceleratorOf(b->text()) == upper) {
      b->click();
      return true;
    }
  }
  return false;
}

void MainWindow::HandleCharacter(char key) {
  if (key >= 'a' && key <= 'z')
    key = static_cast<char>(key - 'a' + 'A');
  switch (key) {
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
  if (c.isNull() || c.unicode() > 0xFF)
    return;
  bool taken = false;
  RunCommand([&] { taken = AcceleratorTakes(c); });
  if (taken || alt)
    return;
  const char key = static_cast<char>(c.unicode());
  RunCommand([this, key] { HandleCharacter(key); });
}

// ---------------------------------------------------------------- pointer

void MainWindow::HandleMousePress(Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, int x, int y) {
  if (held & Qt::RightButton) {
    rightPress_ = QPoint(x, y);
    BeginZoomBox(state_, surface_, x, y);
  }
  if ((modifiers & Qt::ShiftModifier) && (held & Qt::LeftButton)) {
    CentreOn(state_, x, y, OuterWidth(), OuterHeight());
    DrawBoard(state_, surface_);
    // The board moved under the remembered pick; its marker is gone with it.
    state_.SelColor = 0;
  }
  if (held & Qt::LeftButton)
    PickAt(state_, surface_, x, y);
}

void MainWindow::HandleMouseMove(int x, int y) { MoveZoomBox(state_, surface_, x, y); }

void MainWindow::HandleMouseRelease(int x, int y) {
  if (EndZoomBox(state_, surface_, x, y, rightPress_.x(), rightPress_.y(), OuterWidth(), OuterHeight())) {
    DrawBoard(state_, surface_);
    state_.SelColor = 0; // as after the quick move
  }
}

void MainWindow::mousePressEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  RunCommand([&] { HandleMousePress(e->buttons(), e->modifiers(), p.x(), p.y()); });
}

void MainWindow::mouseMoveEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  RunCommand([&] { HandleMouseMove(p.x(), p.y()); });
}

void MainWindow::mouseReleaseEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  RunCommand([&] { HandleMouseRelease(p.x(), p.y()); });
}

// ---------------------------------------------------------------- painting

void MainWindow::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  p.drawImage(e->rect(), surface_.Image(), e->rect());
}

void MainWindow::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  surface_.Resize(size());
  LayoutChildren();
}

} // namespace kelvo
