// Folders dropped onto the window: a board folder, or one of its five files,
// dragged from a file manager opens that board.
#pragma once

#include <QObject>
#include <functional>
#include <string>

class QWidget;

namespace kelvo {

// Makes `target` take drops of what DroppedFolder names, handing the folder
// to `load`; anything else gets no drop cursor.
class FolderDrops : public QObject {
public:
  FolderDrops(QWidget *target, std::function<void(const std::string &)> load);

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  std::function<void(const std::string &)> load_;
};

} // namespace kelvo
