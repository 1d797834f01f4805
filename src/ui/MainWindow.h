// The main window: the board drawn over the whole client area, the tool strip
// across the top and the status bar across the bottom. Handlers are thin: they
// call the core operations and the shared redraw.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardState.h"
#include "ui/BoardView.h"
#include "ui/QtSurface.h"
#include "view/Navigation.h"

class QLabel;
class QPrinter;
class QToolButton;
class QFrame;

namespace kelvo {

class SearchDialog;
class ProbeSearchDialog;
class ComponentSearchDialog;
class FolderDialog;
class FindIndex;
class FindWindow;
class HelpWindow;

class MainWindow : public QWidget {
  Q_OBJECT

public:
  // `programFolder` is the folder of the running program (its data folder at
  // start); empty means the folder of this executable.
  explicit MainWindow(BoardState &state, std::string programFolder = {}, QWidget *parent = nullptr);
  ~MainWindow() override;

  void SetDialogs(ProbeSearchDialog *probeSearch, ComponentSearchDialog *componentSearch, FolderDialog *dataFolder);

  // What start-up loads instead of the program's folder: a folder named on
  // the command line, or (with none remembered for --last) the folder
  // chooser. Set before the window shows.
  void SetStartFolder(std::string folder) { startFolder_ = std::move(folder); }
  void SetChooseFolderAtStart() { chooseAtStart_ = true; }

  // The folder loaded last, in any run, as bytes; empty when none.
  static std::string LastFolder();

  // Start-up work, once per run, at the first activation.
  void StartUp();
  // Loads from DataDir and shows the board, or says "Files not find!".
  void LoadAndShow();

  // Commands. Each pan moves the picture the way its name says; each ends in
  // the redraw that forgets the pick, except where noted.
  void Redraw(); // forgets the pick, resets the info fields, draws
  void PanRight();
  void PanLeft();
  void PanDown();
  void PanUp();
  void ZoomIn();
  void ZoomOut();
  void TurnQuarter(); // also back to the base scale
  void FlipSide();
  void ShowHomeView(); // unturned, unpanned, top side, base scale
  void RunProbeSearch();
  void RunComponentSearch();
  void ChooseFolderAndLoad();
  void ShowVersion();
  void AskExit();

  // Moves that keep the pick and the info fields: zoom about a pixel by a
  // factor (the wheel, the pinch), pan by pixels (middle-button drag, Shift
  // or Ctrl with the wheel), and fit the viewed side into the board area
  // (Home, Ctrl+0).
  void ZoomAtPointer(QPoint at, double factor);
  void PanBy(double dx, double dy);
  void FitToWindow();
  // Where the board shows: between the tool strip and the status bar.
  DrawArea BoardArea() const;
  // The part of it that the find window leaves free: found items are shown
  // there.
  DrawArea UncoveredArea() const;

  // The find window (Ctrl+F; Ctrl+V opens it with the clipboard's text) and
  // the net trace (Ctrl+click on a pin; on empty board it clears).
  void OpenFind();
  void PasteIntoFind();
  void TraceAt(int x, int y);
  void ShowFound();
  void GoToFoundRow(int row);
  // The window, made at its first use; null before.
  FindWindow *Find() const { return findWindow_; }

  // The two-side view (Ctrl+B): top and bottom side by side, the bottom
  // mirrored as seen from below, both following every command. Off, the
  // side that was current shows alone, as the two panes left the view.
  void ToggleTwoSides();
  bool TwoSides() const { return view_.TwoSides(); }
  BoardView &View() { return view_; }

  // The list of commands (F1), each runnable from there; made at its first
  // use, null before.
  void OpenHelp();
  HelpWindow *Help() const { return helpWindow_; }
  // True while a board is loaded and shown: the view commands work.
  bool BoardShown() const { return boardShown_; }

  // Pictures out: Ctrl+S saves the picture as shown with a caption strip,
  // Ctrl+P prints the board fitted to the page. ExportTo and PrintTo do the
  // work without the dialogs; false with the reason on failure.
  void ExportPicture();
  void PrintPicture();
  bool ExportTo(const std::string &path, QString &error);
  bool PrintTo(QPrinter &printer);

  // Keyboard and pointer.
  void HandleCharacter(char key);
  void HandleArrowKey(int key); // Qt::Key_Left, _Up, _Right or _Down
  void HandleMousePress(Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, int x, int y);
  void HandleMouseMove(int x, int y);
  void HandleMouseRelease(int x, int y);

  // Runs one command inside the error guard, then shows what it drew. An error
  // ends the command where it stands and is shown in the error box; what the
  // command changed before it stays.
  void RunCommand(const std::function<void()> &command);

  // True once the start-up work has run to its end.
  bool StartedUp() const { return startedUp_; }
  BoardState &State() { return state_; }
  QtSurface &Surface() { return surface_; }
  QString StatusText(int field) const;
  QToolButton *Button(const QString &name) const;

  // The point of the last press that had the right button held.
  QPoint RightPress() const { return rightPress_; }

protected:
  bool event(QEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dragMoveEvent(QDragMoveEvent *e) override;
  void dropEvent(QDropEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  struct ButtonDef;
  void ScheduleStartUp();
  // Keys with Ctrl, and keys without a character, that no button or table
  // entry uses. True when the key was one of them.
  bool HandleShortcut(QKeyEvent *e);
  void RedrawKeepingPick();
  // Before a pick in a pane: a pick shown in the other pane goes back to its
  // own colour there.
  void ReleasePickElsewhere(const SideStr &side);

  void ShowHoverTip(const QPoint &at, const QPoint &globalAt);
  // The look-ups of the board in memory, made at their first use after a load.
  std::shared_ptr<const FindIndex> Index();
  void TakeFound();
  void ClearMarks();
  // Ends a zoom box drag without zooming, as any command or box that starts
  // during it must.
  void EndDrag();
  void BuildToolStrip();
  void BuildStatusBar();
  void LayoutChildren();
  void SetViewButtonsEnabled(bool enabled);
  bool AcceleratorTakes(QChar c);
  std::int32_t OuterWidth() const;
  std::int32_t OuterHeight() const;
  void RunSearch(SearchDialog *dialog, void (*mark)(BoardState &, std::string, std::uint8_t));

  BoardState &state_;
  QtSurface surface_;
  BoardView view_{state_, surface_};
  DrawSurface *dragSurface_ = &surface_; // where the zoom box under way is drawn
  int dragPane_ = -1;
  int panPane_ = -1;
  std::string programFolder_; // bytes, as the file system names it
  std::string startFolder_;
  bool chooseAtStart_ = false;
  bool started_ = false;
  bool startedUp_ = false;
  QPoint rightPress_;
  QPoint panFrom_; // where the middle-button drag was last seen
  bool panning_ = false;

  QFrame *toolStrip_ = nullptr;
  QFrame *toolBar_ = nullptr;
  QLabel *logo_ = nullptr;
  QFrame *statusBar_ = nullptr;
  std::array<QLabel *, 6> fields_{};
  std::vector<QToolButton *> buttons_; // left to right
  std::vector<QToolButton *> viewButtons_;

  ProbeSearchDialog *probeDialog_ = nullptr;
  ComponentSearchDialog *componentDialog_ = nullptr;
  FolderDialog *folderDialog_ = nullptr;
  FindWindow *findWindow_ = nullptr;
  HelpWindow *helpWindow_ = nullptr;
  bool boardShown_ = false;
  std::shared_ptr<const FindIndex> findIndex_;
};

} // namespace kelvo
