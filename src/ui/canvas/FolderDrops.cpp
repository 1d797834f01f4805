/*
 * Lets a widget take dropped board folders by filtering its drag and drop events, and is owned by
 * that widget as its QObject parent. Drag enter and move events get the drop cursor only when
 * DroppedFolder finds a folder in the data. A drop that yields one is accepted and handed to
 * load_.
 */
#include "ui/canvas/FolderDrops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <optional>

#include "platform/Folders.h"

namespace kelvo {

FolderDrops::FolderDrops(QWidget *target, std::function<void(const std::string &)> load)
    : QObject(target), load_(std::move(load)) {
  target->setAcceptDrops(true);
  target->installEventFilter(this);
}

bool FolderDrops::eventFilter(QObject *watched, QEvent *e) {
  switch (e->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    auto *drag = static_cast<QDropEvent *>(e);
    if (DroppedFolder(drag->mimeData()))
      drag->acceptProposedAction();
    else
      drag->ignore();
    // Drag events are consumed either way, so the target's own drag handlers never see them.
    return true;
  }
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(e);
    const std::optional<std::string> folder = DroppedFolder(drop->mimeData());
    if (!folder) {
      drop->ignore();
      return true;
    }
    // Accepting before load_ runs tells the drag source the drop was taken, whatever the load then
    // does.
    drop->acceptProposedAction();
    load_(*folder);
    return true;
  }
  default:
    return QObject::eventFilter(watched, e);
  }
}

} // namespace kelvo
