// Open a board (Ctrl+O): the standard folder chooser of the toolkit, where a
// path can be typed, with the recent board folders at hand in its side bar
// and its history. A board file chosen stands for its folder. The specified
// "Directory" dialog of Load stays as it is; this is the other way in.
#pragma once

#include <QFileDialog>
#include <string>
#include <vector>

namespace kelvo {

class BoardFolderChooser : public QFileDialog {
  Q_OBJECT

public:
  // Starts beside `current` (a board folder, as bytes; empty for none) with
  // `recent` (board folders, newest first) in the side bar and the history.
  BoardFolderChooser(QWidget *parent, const std::string &current, const std::vector<std::string> &recent);

  // The path chosen, as bytes: a folder, or a board file in one.
  std::string Chosen() const { return chosen_; }

public slots:
  void accept() override;

private:
  std::string chosen_;
};

// Shows the chooser and waits; the path chosen, empty for Cancel.
std::string AskForBoardFolder(QWidget *parent, const std::string &current, const std::vector<std::string> &recent);

} // namespace kelvo
