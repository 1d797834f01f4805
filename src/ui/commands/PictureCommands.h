// Pictures out of the window: Ctrl+S saves the board by the extension chosen:
// PNG, the picture as shown with a caption strip that also holds the legend
// and the found rows; PDF or SVG, the print page as vector drawing. Ctrl+P
// prints that page through a preview. Both wait for a board. Where to save is
// asked through a question that tests can answer themselves; a save is
// confirmed in the status bar with its path.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardState.h"
#include "paper/PrintPage.h"

class QPrinter;
class QWidget;

namespace kelvo {

class BoardCanvas;
class Commands;

class PictureCommands {
public:
  // Asks for the path to save to, offering `suggested` (a whole path); empty
  // for Cancel.
  using SavePathQuestion = std::function<QString(const QString &suggested)>;

  PictureCommands(BoardState &state, BoardCanvas &canvas, Commands &commands, QWidget *window);

  void SetSavePathQuestion(SavePathQuestion ask) { ask_ = std::move(ask); }
  // What was found (each row's text and colour) and traced, for the page.
  void SetFindings(std::function<std::vector<LegendEntry>()> found, std::function<QString()> traced) {
    found_ = std::move(found);
    traced_ = std::move(traced);
  }
  // What a unit of the board is ("mm", "mil", "um"; empty: not known), for
  // the page's scale bar.
  void SetBoardUnit(std::function<QString()> unit) { unit_ = std::move(unit); }
  // Tells that a picture was saved, with its path.
  void SetConfirm(std::function<void(const QString &)> confirm) { confirm_ = std::move(confirm); }

  void ExportPicture();
  void PrintPicture();
  // The work without the dialogs: false, with the reason, on failure. The
  // format is the path's extension: png, pdf or svg.
  bool ExportTo(const std::string &path, QString &error);
  bool PrintTo(QPrinter &printer);
  // What the page and the strip say besides the board, now.
  PageCaption Caption() const;

private:
  BoardState &state_;
  BoardCanvas &canvas_;
  Commands &commands_;
  QWidget *window_;
  SavePathQuestion ask_;
  std::function<std::vector<LegendEntry>()> found_;
  std::function<QString()> traced_;
  std::function<QString()> unit_;
  std::function<void(const QString &)> confirm_;
};

} // namespace kelvo
