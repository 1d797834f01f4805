// What the board area says while no board is shown (before the first load,
// after one that failed): what a board folder holds, the ways to open one,
// and the recent boards, each a click away. A child laid over the board
// canvas, hidden while a board shows: the board's picture is never touched.
// Every text is plain; folder names show as one line each.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace kelvo {

class BoardGuide : public QWidget {
  Q_OBJECT

public:
  using RecentFolders = std::function<std::vector<std::string>()>;
  using OpenFolder = std::function<void(const std::string &)>;

  // Over `canvas`, following its size.
  BoardGuide(QWidget *canvas, RecentFolders recent, OpenFolder open);

  // Shown with the recent boards as they are now, or hidden.
  void ShowGuide(bool shown);

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;

private:
  void FillRecent();

  RecentFolders recent_;
  OpenFolder open_;
  QVBoxLayout *recentList_ = nullptr;
  QLabel *noRecent_ = nullptr;
  // Made as needed and kept: a click's own button must outlive the load it
  // starts, which may fill the list again.
  std::vector<QToolButton *> buttons_;
  std::vector<std::string> folders_;
};

} // namespace kelvo
