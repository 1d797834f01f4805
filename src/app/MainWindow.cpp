#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <exception>

#include "app/BoardSession.h"
#include "app/StatusFields.h"
#include "app/TesterLink.h"
#include "platform/AppInfo.h"
#include "platform/Folders.h"
#include "platform/UserSettings.h"
#include "render/Artwork.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/canvas/BoardGuide.h"
#include "ui/canvas/FolderDrops.h"
#include "ui/canvas/ViewModes.h"
#include "ui/commands/BoardCommands.h"
#include "ui/commands/CommandMenu.h"
#include "ui/commands/HelpWindow.h"
#include "ui/commands/KeyRouter.h"
#include "ui/commands/PictureCommands.h"
#include "ui/commands/ToolStrip.h"
#include "ui/dialogs/ComponentSearchDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/ProbeSearchDialog.h"
#include "ui/dialogs/RecordsSettingsDialog.h"
#include "ui/panels/find/FindController.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/lists/ListsController.h"
#include "ui/panels/lists/ListsPanel.h"
#include "ui/panels/notes/NotesController.h"
#include "ui/panels/units/UnitsController.h"

namespace kelvo {

MainWindow::MainWindow(BoardState &state, std::string programFolder, QWidget *parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(ProductCaption());
  setWindowIcon(MakeIcon());
  setGeometry(123, 121, 800, 540);
  setFocusPolicy(Qt::StrongFocus);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  setFont(font);

  // Every command ends a zoom box under way first, as any input that
  // starts during one must.
  commands_ = new Commands(
      [this](const std::function<void()> &work) {
        RunCommand([&] {
          canvas_->Pointer().EndDrag();
          work();
        });
      },
      this);

  // The board fills the area between the strip and the status bar; panels
  // dock beside it.
  dockHost_ = new QMainWindow(this);
  // A main window of its own only for its dock areas: a plain child here.
  dockHost_->setWindowFlags(Qt::Widget);
  dockHost_->setObjectName(QStringLiteral("boardArea"));
  dockHost_->setFocusPolicy(Qt::NoFocus);
  canvas_ = new BoardCanvas(state_, dockHost_);
  canvas_->View().SetFont(font);
  canvas_->SetCovered(ToolStrip::kHeight, StatusFields::kHeight);
  canvas_->SetGuard([this](const std::function<void()> &work) { RunCommand(work); });
  dockHost_->setCentralWidget(canvas_);
  dockHost_->show(); // with the window

  toolStrip_ = new ToolStrip(*commands_, this);
  statusFields_ = new StatusFields(this);
  canvas_->View().SetPickLabels(statusFields_->Fields());

  session_ = new BoardSession(state_, *canvas_, this, std::move(programFolder));
  boardCommands_ = std::make_unique<BoardCommands>(state_, *canvas_, *commands_, this);
  finder_ =
      new FindController(state_, *canvas_, dockHost_, [this](const std::function<void()> &work) { RunCommand(work); });
  pictures_ = std::make_unique<PictureCommands>(state_, *canvas_, *commands_, this);
  pictures_->SetFindings([this] { return finder_->FoundRows(); }, [this] { return finder_->TracedLine(); });
  pictures_->SetBoardUnit([this] { return settings::BoardUnit(notes_->Board()); });
  pictures_->SetConfirm([this](const QString &message) { statusFields_->ShowMessage(message); });
  viewModes_ = std::make_unique<ViewModes>(state_, *canvas_, *commands_);
  canvas_->SetTrace([this](QPoint at) { finder_->TraceAt(at); });
  lists_ =
      new ListsController(state_, *finder_, dockHost_, [this](const std::function<void()> &work) { RunCommand(work); });
  connect(session_, &BoardSession::BoardChanged, lists_, &ListsController::BoardChanged);
  connect(session_, &BoardSession::BoardShown, lists_, &ListsController::SetBoardShown);
  notes_ = new NotesController(state_, *canvas_, *finder_, this,
                               [this](const std::function<void()> &work) { RunCommand(work); });
  connect(session_, &BoardSession::BoardChanged, notes_, &NotesController::BoardChanged);
  // One connection for design notes and units: where the records live
  // applies to both.
  finder_->SetRecords([this] { return notes_->Records(); }, [this] { return notes_->Board(); });
  connect(finder_, &FindController::MarkItem, notes_, [this](const NoteItem &item, NoteState noteState) {
    RunCommand([&] { notes_->MarkState(item, noteState); });
  });
  if (const QString records = settings::ChosenRecordsLocation(); !records.isEmpty())
    notes_->SetRecordsLocation(records);
  // The records server gone stays said until it is back.
  connect(notes_, &NotesController::ReachChanged, statusFields_, &StatusFields::SetLasting);
  units_ = new UnitsController(*notes_, this, [this](const std::function<void()> &work) { RunCommand(work); });
  connect(units_, &UnitsController::UnitChosen, this,
          [this](const std::string &serial) { RunCommand([&] { finder_->OpenUnit(serial); }); });
  lists_->SetOnPanelMade([this](ListsPanel &panel) {
    notes_->AddTab(panel);
    units_->AddTab(panel);
  });
  canvas_->SetTipLines([this](const ItemRef &item) { return notes_->LinesFor(item); });
  // On a screen of another ratio the board is drawn anew as it stood.
  canvas_->SetRedraw([this] {
    if (commands_->BoardShown())
      canvas_->View().Draw(true);
  });
  connect(session_, &BoardSession::BoardShown, commands_, &Commands::SetBoardShown);
  connect(session_, &BoardSession::BoardShown, this, [this](bool shown) {
    viewModes_->BoardShown(shown);
    // Which board is open, read at a glance and told apart from another run's.
    setWindowTitle(shown ? MainWindowCaption(state_.DataDir) : ProductCaption());
  });
  connect(session_, &BoardSession::BoardChanged, finder_, &FindController::BoardChanged);
  // A board folder, or one of its files, dropped on the window loads it.
  new FolderDrops(this, [this](const std::string &folder) { OpenFolder(folder); });

  // While no board shows, the board area says how to get one.
  guide_ = new BoardGuide(canvas_, &settings::RecentFolders, [this](const std::string &f) { OpenFolder(f); });
  connect(commands_, &Commands::EnabledChanged, guide_, [this] { guide_->ShowGuide(!commands_->BoardShown()); });
  // A way to every command that has no button.
  CommandMenu::Hooks menuHooks;
  menuHooks.recent = &settings::RecentFolders;
  menuHooks.openRecent = [this](const std::string &f) { OpenFolder(f); };
  menuHooks.checked = [this](CommandId id) { return viewModes_->Checked(id); };
  menu_ = new CommandMenu(*commands_, std::move(menuHooks), this);
  toolStrip_->SetMenu(menu_);

  panels_.Register(
      QStringLiteral("find"), [this] { return finder_->Panel() && finder_->Panel()->isVisible(); },
      [this] { finder_->OpenFind(); });
  panels_.Register(
      QStringLiteral("commands"), [this] { return help_ && help_->isVisible(); }, [this] { OpenHelp(); });
  panels_.Register(
      QStringLiteral("lists"), [this] { return lists_->Panel() && lists_->Panel()->isVisible(); },
      [this] { lists_->Toggle(); });
  link_ = new TesterLink(*this);
  BindCommands();
  LayOut();
}

MainWindow::~MainWindow() {
  // QWidget's destructor hides the canvas (a drag under way is let go then)
  // after this window is no MainWindow any more: nothing may call back into it.
  canvas_->SetGuard({});
  canvas_->SetRedraw({});
  canvas_->SetTrace({});
  canvas_->SetTipLines({});
}

void MainWindow::SetDialogs(ProbeSearchDialog *probeSearch, ComponentSearchDialog *componentSearch,
                            FolderDialog *dataFolder) {
  boardCommands_->SetSearchDialogs(probeSearch, componentSearch);
  session_->SetFolderDialog(dataFolder);
}

void MainWindow::BindCommands() {
  using C = CommandId;
  boardCommands_->BindAll();
  Commands &c = *commands_;
  c.Bind(C::Load, [this] { session_->ChooseFolderAndLoad(); });
  c.Bind(C::OpenBoard, [this] { session_->OpenBoard(); });
  c.Bind(C::Fit, [this] {
    if (commands_->BoardShown())
      canvas_->Pointer().Fit();
  });
  finder_->BindCommands(c);
  c.Bind(C::TwoSides, [this] { viewModes_->ToggleTwoSides(); });
  c.Bind(C::BottomFromBelow, [this] { viewModes_->ToggleBottomFromBelow(); });
  c.Bind(C::Export, [this] { pictures_->ExportPicture(); });
  c.Bind(C::Print, [this] { pictures_->PrintPicture(); });
  c.Bind(C::Help, [this] { OpenHelp(); });
  c.Bind(C::Lists, [this] { lists_->Toggle(); });
  c.Bind(C::Note, [this] {
    const std::string part = lists_->FocusedPart();
    notes_->EditNote(part.empty() ? std::nullopt
                                  : std::optional<NoteItem>(NoteItem{NoteItem::Kind::Part, part, 0, ""}));
  });
  c.Bind(C::RefreshNotes, [this] { notes_->Refresh(); });
  c.Bind(C::Records, [this] { ChooseRecordsLocation(); });
  c.Bind(C::FollowLogFolder, [this] { link_->ChooseFolderToFollow(); });
  c.Bind(C::BoardUnit, [this] { ChooseBoardUnit(); });
}

// Remembered with the board's identity, so that every copy of the board,
// wherever its folder, shows its scale bar in the same unit.
void MainWindow::ChooseBoardUnit() {
  const QString board = notes_->Board();
  if (board.isEmpty())
    return;
  static const QStringList kUnits = {QStringLiteral("mm"), QStringLiteral("mil"), QStringLiteral("um")};
  const QStringList shown = {QStringLiteral("not known (board units)"), QStringLiteral("mm"), QStringLiteral("mil"),
                             QStringLiteral("\u00B5m")};
  const int now = static_cast<int>(kUnits.indexOf(settings::BoardUnit(board))) + 1;
  bool ok = false;
  const QString chosen = QInputDialog::getItem(this, ApplicationTitle(), QStringLiteral("One unit of this board is:"),
                                               shown, now, false, &ok);
  if (!ok)
    return;
  const qsizetype k = shown.indexOf(chosen);
  settings::SetBoardUnit(board, k > 0 ? kUnits[k - 1] : QString());
}

void MainWindow::ChooseRecordsLocation() {
  RecordsSettingsDialog dialog(this);
  const QString now = notes_->RecordsLocation();
  dialog.SetLocation(now == DefaultNotesPath() ? QString() : now);
  if (dialog.exec() != QDialog::Accepted)
    return;
  if (const QString problem = settings::SetChosenRecordsLocation(dialog.Location()); !problem.isEmpty())
    statusFields_->ShowMessage(QStringLiteral("The choice is used now but not remembered: ") + problem);
  notes_->SetRecordsLocation(dialog.Location());
}

QtSurface &MainWindow::Surface() { return canvas_->Surface(); }
QString MainWindow::StatusText(int field) const { return statusFields_->Text(field); }
QString MainWindow::StatusMessage() const { return statusFields_->Message(); }
void MainWindow::ShowMessage(const QString &text, int milliseconds) { statusFields_->ShowMessage(text, milliseconds); }
QToolButton *MainWindow::Button(const QString &name) const { return toolStrip_->Button(name); }
bool MainWindow::StartedUp() const { return session_->StartedUp(); }

void MainWindow::RunCommand(const std::function<void()> &work) {
  try {
    work();
  } catch (const std::exception &e) {
    canvas_->View().Flush();
    // Messages carry entry text as 8-bit characters, as typed.
    ShowErrorBox(this, QString::fromLatin1(e.what()));
  }
  canvas_->View().Flush();
}

void MainWindow::OpenFolder(const std::string &folder) {
  RunCommand([this, &folder] {
    canvas_->Pointer().EndDrag();
    session_->LoadFolder(folder);
  });
}

void MainWindow::OpenHelp() {
  if (!help_) {
    help_ = new HelpWindow(CommandEntries(*commands_), this);
    connect(commands_, &Commands::EnabledChanged, help_, &HelpWindow::Refresh);
    // Beside the board, at the left, below the tool strip.
    const QRect frame = frameGeometry();
    help_->move(frame.left() + 24, frame.top() + 90);
  }
  help_->show();
  help_->raise();
  help_->activateWindow();
}

// ---------------------------------------------------------------- events

bool MainWindow::event(QEvent *e) {
  switch (e->type()) {
  case QEvent::WindowActivate:
    ScheduleStartUp();
    break;
  case QEvent::WindowDeactivate:
  case QEvent::Hide:
    // The window has lost the mouse: the release of a drag would never come.
    RunCommand([this] { canvas_->Pointer().LoseMouse(); });
    break;
  default:
    break;
  }
  return QWidget::event(e);
}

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
  QTimer::singleShot(0, this, [this] {
    RunCommand([this] {
      session_->StartUp();
      link_->StartUp();
      // The panels open when the program last ended; the board keeps the keyboard.
      if (panels_.Restore())
        activateWindow();
    });
  });
}

void MainWindow::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  LayOut();
}

void MainWindow::LayOut() {
  const int w = width(), h = height();
  toolStrip_->Place(QRect(0, 0, w, ToolStrip::kHeight));
  statusFields_->Place(QRect(0, h - StatusFields::kHeight, w, StatusFields::kHeight));
  dockHost_->setGeometry(0, ToolStrip::kHeight, w, std::max(0, h - ToolStrip::kHeight - StatusFields::kHeight));
  // The board takes its new size now, not at the next layout pass: a command
  // that follows the resize draws at that size.
  dockHost_->layout()->activate();
}

void MainWindow::keyPressEvent(QKeyEvent *e) {
  // A key may open a box, which would swallow the release of a drag.
  RunCommand([this] { canvas_->Pointer().EndDrag(); });
  const std::optional<KeyRoute> route =
      RouteKey(KeyPress{e->key(), e->modifiers(), e->text()}, [this](CommandId id) { return commands_->Enabled(id); });
  if (route)
    commands_->Run(route->command);
}

void MainWindow::closeEvent(QCloseEvent *e) {
  e->accept();
  panels_.Save();
  // Closing the main window ends the program, hidden dialogs or not.
  QCoreApplication::quit();
}

} // namespace kelvo
