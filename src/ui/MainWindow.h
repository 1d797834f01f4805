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
#include <string>
#include <vector>

#include "board/BoardState.h"
#include "ui/QtSurface.h"

class QLabel;
class QToolButton;
class QFrame;

namespace kelvo {

class SearchDialog;
class ProbeSearchDialog;
class ComponentSearchDialog;
class FolderDialog;

class MainWindow : public QWidget {
  Q_OBJECT

public:
  // `programFolder` is the folder of the running program (its data folder at
  // start); empty means the folder of this executable.
  explicit MainWindow(BoardState &state, std::string programFolder = {}, QWidget *parent = nullptr);
  ~MainWindow() override;

  void SetDialogs(ProbeSearchDialog *probeSearch, ComponentSearchDialog *componentSearch, FolderDialog *dataFolder);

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
  void closeEvent(QCloseEvent *e) override;

private:
  struct ButtonDef;
  void ScheduleStartUp();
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
  std::string programFolder_; // bytes, as the file system names it
  bool started_ = false;
  bool startedUp_ = false;
  QPoint rightPress_;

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
};

} // namespace kelvo
