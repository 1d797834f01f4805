// The main window: the board drawn over the whole client area, the tool strip
// across the top and the status bar across the bottom. Handlers are thin: they
// call the core operations and the shared redraw.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/BoardState.h"
#include "ui/QtSurface.h"

class QLabel;
class QToolButton;
class QFrame;

namespace kelvo {

class TOKRightDlg;
class TOKRightDlg1;
class TOKRightDlg2;

class TForm1 : public QWidget {
  Q_OBJECT

public:
  // `programFolder` is the folder of the running program (its data folder at
  // start); empty means the folder of this executable.
  explicit TForm1(BoardState &state, QString programFolder = {}, QWidget *parent = nullptr);
  ~TForm1() override;

  void SetDialogs(TOKRightDlg *probeSearch, TOKRightDlg1 *componentSearch, TOKRightDlg2 *dataFolder);

  // Start-up work, once per run, at the first activation.
  void FormActivate();
  // Loads from DataDir and shows the board, or says "Files not find!".
  void LoadAndShow();

  // Command handlers, named after the buttons that run them.
  void TB_RefreshClick();
  void ToolButton4Click();  // ShiftRight
  void ToolButton7Click();  // ShiftLeft
  void ToolButton5Click();  // ShiftDown
  void ToolButton6Click();  // ShiftUp
  void ToolButton10Click(); // In
  void ToolButton14Click(); // Out
  void ToolButton9Click();  // Turn
  void ToolButton17Click(); // Back (flip)
  void ToolButton12Click(); // Zoom (home view)
  void ToolButton1Click();  // probe search
  void ToolButton2Click();  // component pin search
  void ToolButton18Click(); // Load
  void ToolButton15Click(); // Ver
  void ToolButton16Click(); // Exit
  void ShiftRight();
  void ShiftLeft();
  void ShiftDown();
  void ShiftUp();

  // Keyboard and pointer.
  void FormKeyPress(char key);
  void KeyDownMsg(int virtualKey);
  void FormMouseDown(Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(int x, int y);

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
  std::int32_t PressX = 0;
  std::int32_t PressY = 0;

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
  void BeginStartUp();
  void BuildToolStrip();
  void BuildStatusBar();
  void LayoutChildren();
  void SetViewButtonsEnabled(bool enabled);
  void ShowErrorBox(const QString &text);
  bool AcceleratorTakes(QChar c);
  std::int32_t OuterWidth() const;
  std::int32_t OuterHeight() const;
  void RunSearch(QWidget *dialog, void (*mark)(BoardState &, std::string, std::uint8_t));

  BoardState &state_;
  QtSurface surface_;
  QString programFolder_;
  bool started_ = false;
  bool startedUp_ = false;

  QFrame *toolStrip_ = nullptr;
  QFrame *toolBar_ = nullptr;
  QLabel *logo_ = nullptr;
  QFrame *statusBar_ = nullptr;
  std::array<QLabel *, 6> fields_{};
  std::vector<QToolButton *> buttons_; // left to right
  std::vector<QToolButton *> viewButtons_;

  TOKRightDlg *probeDialog_ = nullptr;
  TOKRightDlg1 *componentDialog_ = nullptr;
  TOKRightDlg2 *folderDialog_ = nullptr;
};

// The text of an error box: a full stop is added when the last character sorts
// after the full stop.
QString ErrorBoxText(const QString &message);

} // namespace kelvo
