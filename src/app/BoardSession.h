// Where the board comes from and how it comes on screen: the start-up work at
// the main window's first activation (the palette, the data folder, the
// maximised window, the first load), and every load after it (Load, Open, a
// recent board, a drop, the folder chooser at start). A board that loads gets
// the starting view, enables the view commands and is drawn, and becomes the
// one --last opens and the first of the recent boards; one that does not says
// "Files not find!" with the reasons under its details and leaves the board
// in memory as it was. When the settings file cannot be used, a note says so
// once, without holding anything up.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardState.h"

class QWidget;

namespace kelvo {

class BoardCanvas;
class FolderDialog;

class BoardSession : public QObject {
  Q_OBJECT

public:
  // `programFolder` is the folder of the running program (the data folder at
  // start); empty means the folder of this executable.
  BoardSession(BoardState &state, BoardCanvas &canvas, QWidget *window, std::string programFolder);

  // Asks where to open a board from, offering the folder shown now and the
  // recent ones; the path chosen (a folder, or a file in one) as bytes,
  // empty for Cancel.
  using FolderQuestion = std::function<std::string(const std::string &current, const std::vector<std::string> &recent)>;

  void SetFolderDialog(FolderDialog *dialog) { folderDialog_ = dialog; }
  void SetFolderQuestion(FolderQuestion ask) { ask_ = std::move(ask); }
  // What start-up loads instead of the program's folder: a folder named on
  // the command line, or (with none remembered for --last) the folder
  // chooser. Set before the window shows.
  void SetStartFolder(std::string folder) { startFolder_ = std::move(folder); }
  void SetChooseFolderAtStart() { chooseAtStart_ = true; }
  // --last: the folder remembered, or the folder chooser when none is, or
  // when the one remembered is gone by the time the program starts.
  void StartFromLast(const std::string &last);

  // The start-up work, once per run.
  void StartUp();
  bool StartedUp() const { return startedUp_; }
  // Loads from DataDir and shows the board, or says "Files not find!".
  void LoadAndShow();
  // Load: the folder dialog, then the folder opened there.
  void ChooseFolderAndLoad();
  // Loads `folder` as Load would (a drop, a recent board).
  void LoadFolder(const std::string &folder);
  // Open a board (Ctrl+O): the question, then the folder chosen, or the
  // folder of the board file chosen.
  void OpenBoard();

signals:
  // A board loaded (true) or a load failed (false).
  void BoardShown(bool shown);
  // A new board was taken: what was found or traced on the old one is gone.
  void BoardChanged();

private:
  void TellSettingsProblem(const QString &problem);

  BoardState &state_;
  BoardCanvas &canvas_;
  QWidget *window_;
  std::string programFolder_; // bytes, as the file system names it
  std::string startFolder_;
  bool chooseAtStart_ = false;
  bool chooseIfGone_ = false;
  FolderQuestion ask_;
  bool startedUp_ = false;
  bool settingsTold_ = false;
  FolderDialog *folderDialog_ = nullptr;
};

} // namespace kelvo
