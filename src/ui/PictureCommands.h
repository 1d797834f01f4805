// Pictures out of the window: Ctrl+S saves the board as shown, with a caption
// strip, to a file; Ctrl+P prints the board fitted to the page with the same
// caption. Both wait for a board. Where to save is asked through a question
// that tests can answer themselves.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "board/BoardState.h"

class QPrinter;
class QWidget;

namespace kelvo {

class BoardCanvas;
class Commands;

class PictureCommands {
public:
  // Asks for the path to save to, offering `suggested`; empty for Cancel.
  using SavePathQuestion = std::function<QString(const QString &suggested)>;

  PictureCommands(BoardState &state, BoardCanvas &canvas, Commands &commands, QWidget *window);

  void SetSavePathQuestion(SavePathQuestion ask) { ask_ = std::move(ask); }

  void ExportPicture();
  void PrintPicture();
  // The work without the dialogs: false, with the reason, on failure.
  bool ExportTo(const std::string &path, QString &error);
  bool PrintTo(QPrinter &printer);

private:
  BoardState &state_;
  BoardCanvas &canvas_;
  Commands &commands_;
  QWidget *window_;
  SavePathQuestion ask_;
};

} // namespace kelvo
