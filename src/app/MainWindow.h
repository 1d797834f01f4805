// The main window: the tool strip across the top, the status bar across the
// bottom and the board canvas between them, with room for panels docked
// beside the board. It only assembles: the commands live in their table and
// their units (board commands, the session, find, pictures, the view's
// modes), the pointer in the canvas; the window routes keys to the table,
// runs every command in the one error guard, and names the board shown in
// its caption.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "board/BoardState.h"
#include "ui/commands/Commands.h"
#include "ui/panels/PanelMemory.h"

class QToolButton;

namespace kelvo {

class BoardCanvas;
class BoardCommands;
class BoardGuide;
class CommandMenu;
class BoardSession;
class ComponentSearchDialog;
class FindController;
class FolderDialog;
class HelpWindow;
class ListsController;
class NotesController;
class UnitsController;
class PictureCommands;
class ProbeSearchDialog;
class QtSurface;
class StatusFields;
class TesterLink;
class ToolStrip;
class ViewModes;

class MainWindow : public QWidget {
  Q_OBJECT

public:
  // `programFolder` is the folder of the running program (its data folder at
  // start); empty means the folder of this executable.
  explicit MainWindow(BoardState &state, std::string programFolder = {}, QWidget *parent = nullptr);
  ~MainWindow() override;

  void SetDialogs(ProbeSearchDialog *probeSearch, ComponentSearchDialog *componentSearch, FolderDialog *dataFolder);

  // Runs one command's work inside the error guard, then shows what it drew.
  // An error ends the work where it stands and is shown in the error box;
  // what it changed before stays.
  void RunCommand(const std::function<void()> &work);
  // Runs a command of the table, as its button or key would.
  void Run(CommandId id) { commands_->Run(id); }

  // The window's rooms.
  Commands &CommandSet() { return *commands_; }
  BoardCanvas &Canvas() { return *canvas_; }
  BoardSession &Session() { return *session_; }
  BoardCommands &Board() { return *boardCommands_; }
  FindController &Finder() { return *finder_; }
  PictureCommands &Pictures() { return *pictures_; }
  ListsController &Lists() { return *lists_; }
  NotesController &NotesOfBoard() { return *notes_; }
  UnitsController &Units() { return *units_; }
  ViewModes &Modes() { return *viewModes_; }
  // The followed log folder and the socket of one window per user.
  TesterLink &Link() { return *link_; }
  // Panels register here to be opened again at the next start.
  PanelMemory &Panels() { return panels_; }
  // The list of commands (F1), made at its first use; null before.
  HelpWindow *Help() const { return help_; }
  // Panels dock here, beside the board.
  QMainWindow *DockHost() const { return dockHost_; }

  BoardState &State() { return state_; }
  QtSurface &Surface();
  QString StatusText(int field) const;
  QToolButton *Button(const QString &name) const;
  bool StartedUp() const;
  // The passing message of the status bar; empty when none shows.
  QString StatusMessage() const;
  // The Records command: where notes and unit records are kept, chosen and
  // remembered.
  void ChooseRecordsLocation();
  void ChooseBoardUnit();
  void ShowMessage(const QString &text, int milliseconds = 8000);

protected:
  bool event(QEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  void BindCommands();
  void LayOut();
  void ScheduleStartUp();
  void OpenHelp();
  // Loads a board folder dropped on the window or picked from the recent ones.
  void OpenFolder(const std::string &folder);

  BoardState &state_;
  Commands *commands_ = nullptr;
  ToolStrip *toolStrip_ = nullptr;
  StatusFields *statusFields_ = nullptr;
  QMainWindow *dockHost_ = nullptr;
  BoardCanvas *canvas_ = nullptr;
  BoardSession *session_ = nullptr;
  std::unique_ptr<BoardCommands> boardCommands_;
  FindController *finder_ = nullptr;
  std::unique_ptr<PictureCommands> pictures_;
  ListsController *lists_ = nullptr;
  NotesController *notes_ = nullptr;
  UnitsController *units_ = nullptr;
  std::unique_ptr<ViewModes> viewModes_;
  BoardGuide *guide_ = nullptr;
  CommandMenu *menu_ = nullptr;
  PanelMemory panels_;
  HelpWindow *help_ = nullptr;
  TesterLink *link_ = nullptr;
  bool started_ = false;
};

} // namespace kelvo
