/*
 * Tool buttons, keys and mouse presses are wired to board operations, and each one runs through
 * RunCommand, which catches any std::exception, shows it in an error box and flushes the surface
 * so that what was drawn appears. The board is drawn into surface_, whose change callback
 * schedules update(); paintEvent copies the damaged rectangle from its image. Start-up runs once,
 * on the first activation or one second after showing, whichever comes first. It is posted to the
 * event loop so that it may open message boxes, and it enables the view buttons only when the
 * board files load. A key is first offered to the button accelerators, then to FormKeyPress; arrow
 * keys go through KeyDownMsg.
 */
#include "ui/Unit1.h"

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

#include "board/BoardFiles.h"
#include "search/Marking.h"
#include "search/Unit3.h"
#include "search/Unit4.h"
#include "ui/AppInfo.h"
#include "ui/Artwork.h"
#include "ui/Unit5.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Pointer.h"
#include "view/StartView.h"
#include "view/Transforms.h"

namespace kelvo {

// One row of the tool strip table: the object name that Button looks up, a caption whose '&' marks
// the accelerator letter, an optional tooltip, and the member handler a click runs inside
// RunCommand.
struct TForm1::ButtonDef {
  const char *name;
  const char *caption;
  const char *hint;
  void (TForm1::*handler)();
  bool needsBoard; // one of the twelve view commands
};

namespace {

constexpr int kToolStripHeight = 41;
constexpr int kLogoWidth = 112;
constexpr int kButtonWidth = 43;
constexpr int kStatusBarHeight = 21;
// Both arrays are indexed by status field number, so their six entries must stay in step with the
// six labels in fields_.
constexpr std::array<int, 6> kFieldWidths = {100, 80, 260, 150, 100, 50};
constexpr std::array<const char *, 6> kFieldTexts = {"Part:", "Pin:", "Net:", "Probe:", "T/B:", "Rotation:"};

// Windows virtual key codes of the arrows, which the key-down handler takes.
constexpr int kVkLeft = 37;
constexpr int kVkUp = 38;
constexpr int kVkRight = 39;
constexpr int kVkDown = 40;

// Converts to the local 8-bit file-name encoding, the form DataDir is kept in.
std::string ToLocal(const QString &s) { return QFile::encodeName(s).toStdString(); }

// Entry lines hold 8-bit text, as the names in the data files do.
std::string ToBytes(const QString &s) { return s.toLatin1().toStdString(); }

// Gives the upper-cased letter after the first '&': "O&pen" gives 'P'. A caption with no '&', or
// one ending in '&', gives a null QChar, and that matches no key because keyPressEvent drops null
// characters.
QChar AcceleratorOf(const QString &caption) {
  const qsizetype i = caption.indexOf(QLatin1Char('&'));
  return i >= 0 && i + 1 < caption.size() ? caption.at(i + 1).toUpper() : QChar();
}

// Restores the default cursor when a command ends, also through an error.
class BusyCursor {
public:
  // Used by the Load command, so the hourglass is reset even when loading throws.
  explicit BusyCursor(QtSurface &s) : s_(s) { s_.SetCursor(CursorShape::HourGlass); }
  ~BusyCursor() { s_.SetCursor(CursorShape::Default); }

private:
  QtSurface &s_;
};

} // namespace

// Examples: "Cannot open" ends in 'n', which sorts after '.', so it becomes "Cannot open."; "code
// 7" also gains a full stop because '7' sorts after '.'; "(x)" ends in ')', which sorts before
// '.', and stays as it is. An empty message stays empty.
QString ErrorBoxText(const QString &message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.'))
    return message + QLatin1Char('.');
  return message;
}

TForm1::TForm1(BoardState &state, QString programFolder, QWidget *parent)
    : QWidget(parent), state_(state),
      programFolder_(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : std::move(programFolder)) {
  setObjectName(QStringLiteral("Form1"));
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

  // The strip and bar must exist before LayoutChildren, which sets the geometry of each of them.
  BuildToolStrip();
  BuildStatusBar();
  // Each change the surface reports only schedules a repaint, and paintEvent then copies from its
  // image.
  surface_.SetOnChanged([this] { update(); });
  surface_.Resize(size());
  LayoutChildren();
}

TForm1::~TForm1() = default;

void TForm1::SetDialogs(TOKRightDlg *probeSearch, TOKRightDlg1 *componentSearch, TOKRightDlg2 *dataFolder) {
  probeDialog_ = probeSearch;
  componentDialog_ = componentSearch;
  folderDialog_ = dataFolder;
}

void TForm1::BuildToolStrip() {
  // Buttons are placed left to right in table order, 43 pixels each, so the fifteen take 645
  // pixels. Object names and handler names do not line up: the button named ToolButton4 runs
  // ToolButton7Click, which shifts left. The last field marks the buttons that are disabled when a
  // load fails.
  static const ButtonDef kButtons[] = {
      {"ToolButton18", "&Load", "Load", &TForm1::ToolButton18Click, false},
      {"ToolButton1", "O&pen", "Open", &TForm1::ToolButton1Click, true},
      {"ToolButton2", "&Comp", "Comp", &TForm1::ToolButton2Click, true},
      {"ToolButton4", "L&eft", nullptr, &TForm1::ToolButton7Click, true},
      {"ToolButton5", "&Up", nullptr, &TForm1::ToolButton6Click, true},
      {"ToolButton6", "&Down", nullptr, &TForm1::ToolButton5Click, true},
      {"ToolButton7", "&Right", nullptr, &TForm1::ToolButton4Click, true},
      {"ToolButton17", "&Back", nullptr, &TForm1::ToolButton17Click, true},
      {"ToolButton9", "&Turn", nullptr, &TForm1::ToolButton9Click, true},
      {"ToolButton10", "&In", nullptr, &TForm1::ToolButton10Click, true},
      {"ToolButton12", "&Zoom", nullptr, &TForm1::ToolButton12Click, true},
      {"ToolButton14", "&Out", nullptr, &TForm1::ToolButton14Click, true},
      {"TB_Refresh", "Dr&aw", "Refresh", &TForm1::TB_RefreshClick, true},
      {"ToolButton15", "&Ver", "Help", &TForm1::ToolButton15Click, false},
      {"ToolButton16", "E&xit", "Exit", &TForm1::ToolButton16Click, false},
  };

  toolStrip_ = new QFrame(this);
  toolStrip_->setObjectName(QStringLiteral("Panel1"));
  toolStrip_->setFrameShape(QFrame::NoFrame);
  toolStrip_->setAutoFillBackground(true);
  // Presses on the strip belong to its controls, never to the board.
  toolStrip_->setAttribute(Qt::WA_NoMousePropagation);

  toolBar_ = new QFrame(toolStrip_);
  toolBar_->setObjectName(QStringLiteral("ToolBar1"));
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
    // Each button sits 2 pixels down and is 36 pixels high inside the 41-pixel strip.
    b->setGeometry(left, 2, kButtonWidth, kToolStripHeight - 5);
    left += kButtonWidth;
    const auto handler = def.handler;
    // The handler is copied so that the lambda holds the member pointer by value, and each click
    // passes through RunCommand's error guard and flush.
    connect(b, &QToolButton::clicked, this, [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
    buttons_.push_back(b);
    if (def.needsBoard)
      viewButtons_.push_back(b);
  }

  logo_ = new QLabel(toolStrip_);
  logo_->setObjectName(QStringLiteral("Image2"));
  logo_->setPixmap(MakeLogo());
  logo_->setScaledContents(true);
  logo_->setAttribute(Qt::WA_TranslucentBackground);
}

void TForm1::BuildStatusBar() {
  statusBar_ = new QFrame(this);
  statusBar_->setObjectName(QStringLiteral("StatusBar1"));
  statusBar_->setAutoFillBackground(true);
  statusBar_->setAttribute(Qt::WA_NoMousePropagation);
  QFont barFont(QStringLiteral("Arial"));
  barFont.setPixelSize(11);
  statusBar_->setFont(barFont);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    auto *l = new QLabel(QString::fromLatin1(kFieldTexts[i]), statusBar_);
    // Object names run Panel0 to Panel5, in the same order as kFieldTexts.
    l->setObjectName(QStringLiteral("Panel%1").arg(i));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setIndent(2);
    fields_[i] = l;
  }
  surface_.SetStatusLabels(fields_);
}

void TForm1::LayoutChildren() {
  const int w = width(), h = height();
  toolStrip_->setGeometry(0, 0, w, kToolStripHeight);
  // Clamped at zero for windows narrower than the logo; the logo then starts at a negative x.
  toolBar_->setGeometry(0, 0, std::max(0, w - kLogoWidth), kToolStripHeight);
  logo_->setGeometry(w - kLogoWidth, 0, kLogoWidth, kToolStripHeight);
  statusBar_->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
  int x = 0;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // The last field runs on to the right edge so "Rotation: 270" stays readable.
    const int fw = i + 1 < fields_.size() ? kFieldWidths[i] : std::max(kFieldWidths[i], w - x);
    // Two pixels are taken off each width to leave a gap between neighbouring fields.
    fields_[i]->setGeometry(x, 2, fw - 2, kStatusBarHeight - 2);
    x += kFieldWidths[i];
  }
}

// at() throws std::out_of_range for a field outside 0 to 5.
QString TForm1::StatusText(int field) const { return fields_.at(static_cast<std::size_t>(field))->text(); }

// Linear search by object name; returns null when no button has that name.
QToolButton *TForm1::Button(const QString &name) const {
  for (QToolButton *b : buttons_)
    if (b->objectName() == name)
      return b;
  return nullptr;
}

// The frame geometry includes the window border; these are the view sizes handed to the starting
// view, centring and zoom-box code.
std::int32_t TForm1::OuterWidth() const { return frameGeometry().width(); }
std::int32_t TForm1::OuterHeight() const { return frameGeometry().height(); }

void TForm1::SetViewButtonsEnabled(bool enabled) {
  for (QToolButton *b : viewButtons_)
    b->setEnabled(enabled);
}

// ---------------------------------------------------------------- guard

void TForm1::RunCommand(const std::function<void()> &command) {
  try {
    command();
  } catch (const std::exception &e) {
    // Flushing before the modal box shows what the command drew up to the error while the box is
    // open.
    surface_.Flush();
    ShowErrorBox(ErrorBoxText(QString::fromLatin1(e.what())));
  }
  // Runs after both success and error, so every command ends with the surface flushed.
  surface_.Flush();
}

void TForm1::ShowErrorBox(const QString &text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, this);
  box.exec();
}

// ---------------------------------------------------------------- start-up

void TForm1::FormActivate() {
  surface_.SetCursor(CursorShape::HourGlass);
  SetDefaultPalette(state_);
  // The trailing '/' lets file names be appended straight to DataDir.
  state_.DataDir = ToLocal(programFolder_) + "/";
  // Without a window manager showMaximized() alone leaves the window small.
  if (QScreen *s = screen())
    setGeometry(s->availableGeometry());
  showMaximized();
  LoadAndShow();
  surface_.SetCursor(CursorShape::Default);
  // Set only when FormActivate reaches its end without throwing.
  startedUp_ = true;
}

void TForm1::LoadAndShow() {
  if (LoadBoardFiles(state_, state_.DataDir)) {
    // On success the starting view is computed from the outer width, then the board is drawn with
    // a clear brush and a 2-pixel pen.
    SetStartingView(state_, OuterWidth());
    surface_.SetBrushStyle(BrushStyle::Clear);
    surface_.SetPenWidth(2);
    SetViewButtonsEnabled(true);
    DrawBoard(state_, surface_);
  } else {
    SetViewButtonsEnabled(false);
    // Flushed first so the window is up to date behind the modal box.
    surface_.Flush();
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), QStringLiteral("Files not find!"), QMessageBox::Ok, this);
    box.exec();
  }
}

bool TForm1::event(QEvent *e) {
  // Every activation calls BeginStartUp, and started_ keeps the start-up to a single run.
  if (e->type() == QEvent::WindowActivate)
    BeginStartUp();
  return QWidget::event(e);
}

void TForm1::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Some window managers show a new window without activating it; the board
  // must come up all the same.
  if (!started_)
    QTimer::singleShot(1000, this, [this] { BeginStartUp(); });
}

void TForm1::BeginStartUp() {
  if (started_)
    return;
  // Set before posting, so a later activation or the one-second fallback from showEvent posts
  // nothing more.
  started_ = true;
  // Out of the activation event itself: the start-up may open a message box.
  QTimer::singleShot(0, this, [this] { RunCommand([this] { FormActivate(); }); });
}

// ---------------------------------------------------------------- redraws and view commands

void TForm1::TB_RefreshClick() { ClearInfoAndDraw(state_, surface_); }

void TForm1::ShiftRight() {
  // Each shift changes the view state first, then clears the info and redraws.
  kelvo::ShiftRight(state_);
  ClearInfoAndDraw(state_, surface_);
}
void TForm1::ShiftLeft() {
  kelvo::ShiftLeft(state_);
  ClearInfoAndDraw(state_, surface_);
}
void TForm1::ShiftDown() {
  kelvo::ShiftDown(state_);
  ClearInfoAndDraw(state_, surface_);
}
void TForm1::ShiftUp() {
  kelvo::ShiftUp(state_);
  ClearInfoAndDraw(state_, surface_);
}

void TForm1::ToolButton4Click() { ShiftRight(); }
void TForm1::ToolButton7Click() { ShiftLeft(); }
void TForm1::ToolButton5Click() { ShiftDown(); }
void TForm1::ToolButton6Click() { ShiftUp(); }

void TForm1::ToolButton10Click() {
  ZoomIn(state_);
  TB_RefreshClick();
}

void TForm1::ToolButton14Click() {
  ZoomOut(state_);
  TB_RefreshClick();
}

void TForm1::ToolButton9Click() {
  Turn(state_);
  TB_RefreshClick();
}

void TForm1::ToolButton17Click() {
  Flip(state_);
  TB_RefreshClick();
}

void TForm1::ToolButton12Click() {
  HomeView(state_);
  TB_RefreshClick();
}

// ---------------------------------------------------------------- searches

void TForm1::RunSearch(QWidget *dialog, void (*mark)(BoardState &, std::string, std::uint8_t)) {
  // A null dialog, or one that is not a QDialog, leads straight to the redraw. On acceptance the
  // home view is set (which draws once), highlights are reset, and each non-empty line from Edit1
  // to Edit3 is marked with its own highlight code; the final redraw shows the marks.
  auto *d = qobject_cast<QDialog *>(dialog);
  if (d && d->exec() == QDialog::Accepted) {
    ToolButton12Click();
    ResetHighlights(state_);
    static constexpr std::array<std::uint8_t, 3> kCodes = {kCodeHighlight1, kCodeHighlight2, kCodeHighlight3};
    for (int line = 0; line < 3; ++line) {
      auto *edit = d->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(line + 1));
      // A missing line edit counts as an empty line and is skipped.
      const QString text = edit ? edit->text() : QString();
      if (!text.isEmpty())
        mark(state_, ToBytes(text), kCodes[static_cast<std::size_t>(line)]);
    }
  }
  TB_RefreshClick();
}

void TForm1::ToolButton1Click() { RunSearch(probeDialog_, &MarkProbes); }
void TForm1::ToolButton2Click() { RunSearch(componentDialog_, &MarkComponentPins); }

// ---------------------------------------------------------------- Load, Ver, Exit

void TForm1::ToolButton18Click() {
  // Cancelling leaves DataDir and the board untouched, with no redraw.
  if (!folderDialog_ || folderDialog_->exec() != QDialog::Accepted)
    return;
  BusyCursor busy(surface_);
  QString folder = folderDialog_->OpenedFolder();
  // Adds the trailing '/' that FormActivate also appends, so DataDir has the same form either way.
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  state_.DataDir = ToLocal(folder);
  LoadAndShow();
}

void TForm1::ToolButton15Click() {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), QStringLiteral("Version:1.1.4.1"), QMessageBox::Ok, this);
  box.exec();
  // TB_Refresh is a view button, disabled after a failed load, so the redraw happens only while a
  // board can be drawn.
  if (Button(QStringLiteral("TB_Refresh"))->isEnabled())
    TB_RefreshClick();
}

void TForm1::ToolButton16Click() {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Exit now?"),
                  QMessageBox::Yes | QMessageBox::No, this);
  // The '&' captions give the two buttons Alt letters; Esc selects No.
  box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
  box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  box.exec();
  // Any answer other than Yes, including Esc, falls through to the redraw.
  if (box.clickedButton() == box.button(QMessageBox::Yes)) {
    close();
    return;
  }
  if (Button(QStringLiteral("TB_Refresh"))->isEnabled())
    TB_RefreshClick();
}

void TForm1::closeEvent(QCloseEvent *e) {
  e->accept();
  // Closing the main window ends the program, hidden dialogs or not.
  QCoreApplication::quit();
}

// ---------------------------------------------------------------- keyboard

bool TForm1::AcceleratorTakes(QChar c) {
  // Matching ignores case, and the first enabled button from left to right wins: 'l' clicks
  // "&Load". click() runs the button's handler through its own RunCommand. Disabled buttons are
  // skipped, so their letter can go on to FormKeyPress.
  const QChar upper = c.toUpper();
  for (QToolButton *b : buttons_) {
    if (b->isEnabled() && AcceleratorOf(b->text()) == upper) {
      b->click();
      return true;
    }
  }
  return false;
}

void TForm1::FormKeyPress(char key) {
  // Folds ASCII lower case to upper. The letters B, C, O, R and T are also button accelerators, so
  // they reach this switch only when that button is disabled.
  if (key >= 'a' && key <= 'z')
    key = static_cast<char>(key - 'a' + 'A');
  switch (key) {
  // 27 is Esc, which asks whether to exit.
  case 27:
    ToolButton16Click();
    break;
  case ' ':
    TB_RefreshClick();
    break;
  case '+':
    ToolButton10Click();
    break;
  case '-':
    ToolButton14Click();
    break;
  // The digits move the board the same way as the arrow keys: 4 and Left both shift right, 8 and
  // Up both shift down.
  case '2':
    ToolButton6Click();
    break;
  case '4':
    ToolButton4Click();
    break;
  case '6':
    ToolButton7Click();
    break;
  case '8':
    ToolButton5Click();
    break;
  case 'B':
    // CurSide is set before Flip runs, so each of B and T makes Flip start from a fixed side.
    state_.CurSide = kTop;
    ToolButton17Click();
    break;
  case 'C':
    ToolButton2Click();
    break;
  case 'F':
    ToolButton18Click();
    break;
  case 'H':
    ToolButton15Click();
    break;
  case 'O':
    ToolButton1Click();
    break;
  case 'R':
    ToolButton9Click();
    break;
  case 'T':
    state_.CurSide = kBottom;
    ToolButton17Click();
    break;
  default:
    break;
  }
}

void TForm1::KeyDownMsg(int virtualKey) {
  // Each arrow runs the opposite-named shift: Left runs ShiftRight.
  switch (virtualKey) {
  case kVkLeft:
    ShiftRight();
    break;
  case kVkUp:
    ShiftDown();
    break;
  case kVkRight:
    ShiftLeft();
    break;
  case kVkDown:
    ShiftUp();
    break;
  default:
    break;
  }
}

void TForm1::keyPressEvent(QKeyEvent *e) {
  const bool alt = e->modifiers() & Qt::AltModifier;
  // Arrow keys carry no text, so they are handled here before the text lookup.
  switch (e->key()) {
  case Qt::Key_Left:
    RunCommand([this] { KeyDownMsg(kVkLeft); });
    return;
  case Qt::Key_Up:
    RunCommand([this] { KeyDownMsg(kVkUp); });
    return;
  case Qt::Key_Right:
    RunCommand([this] { KeyDownMsg(kVkRight); });
    return;
  case Qt::Key_Down:
    RunCommand([this] { KeyDownMsg(kVkDown); });
    return;
  default:
    break;
  }
  QChar c;
  const QString text = e->text();
  if (text.size() == 1)
    c = text.at(0);
  else if (alt && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
    c = QChar(e->key());
  // FormKeyPress takes a single 8-bit char, so characters above 0xFF are dropped.
  if (c.isNull() || c.unicode() > 0xFF)
    return;
  bool taken = false;
  RunCommand([&] { taken = AcceleratorTakes(c); });
  // An Alt chord that matches no accelerator is dropped instead of being treated as a plain key.
  if (taken || alt)
    return;
  const char key = static_cast<char>(c.unicode());
  RunCommand([this, key] { FormKeyPress(key); });
}

// ---------------------------------------------------------------- pointer

void TForm1::FormMouseDown(Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, int x, int y) {
  // Both branches can run on one press when the right and left buttons are held together.
  if (held & Qt::RightButton) {
    PressX = x;
    PressY = y;
    BeginZoomBox(state_, surface_, x, y);
  }
  // Centring comes before the pick, so the pick below is taken at (x, y) in the moved view.
  if ((modifiers & Qt::ShiftModifier) && (held & Qt::LeftButton)) {
    CentreOn(state_, x, y, OuterWidth(), OuterHeight());
    DrawBoard(state_, surface_);
    // The board moved under the remembered pick; its marker is gone with it.
    state_.SelColor = 0;
  }
  if (held & Qt::LeftButton)
    PickAt(state_, surface_, x, y);
}

void TForm1::FormMouseMove(int x, int y) { MoveZoomBox(state_, surface_, x, y); }

void TForm1::FormMouseUp(int x, int y) {
  // Uses the press point of the last right-button press; the board is redrawn only when EndZoomBox
  // reports true.
  if (EndZoomBox(state_, surface_, x, y, PressX, PressY, OuterWidth(), OuterHeight())) {
    DrawBoard(state_, surface_);
    state_.SelColor = 0; // as after the quick move
  }
}

void TForm1::mousePressEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  // buttons() at a press already includes the button just pressed.
  RunCommand([&] { FormMouseDown(e->buttons(), e->modifiers(), p.x(), p.y()); });
}

void TForm1::mouseMoveEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  RunCommand([&] { FormMouseMove(p.x(), p.y()); });
}

void TForm1::mouseReleaseEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  // Only coordinates are passed on a release, since buttons() no longer includes the released
  // button.
  RunCommand([&] { FormMouseUp(p.x(), p.y()); });
}

// ---------------------------------------------------------------- painting

void TForm1::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  // Only the damaged rectangle is copied; with WA_OpaquePaintEvent set, nothing else paints that
  // area.
  p.drawImage(e->rect(), surface_.Image(), e->rect());
}

void TForm1::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  // The surface image is resized to the new client size before the strip and bar are laid out
  // again.
  surface_.Resize(size());
  LayoutChildren();
}

} // namespace kelvo
