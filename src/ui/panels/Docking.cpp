/*
 * Docks a panel at the right of a main window, tabbed with a visible right-docked panel already
 * there, and brings a panel forward with the window laid out at once.
 */
#include "ui/panels/Docking.h"

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>

namespace kelvo {

void DockBesideBoard(QMainWindow *host, QDockWidget *panel) {
  QDockWidget *beside = nullptr;
  // The last match found is used. A floating or hidden panel is passed over, so a new panel never
  // joins a tab group that is out of sight.
  for (QDockWidget *other : host->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly))
    if (other != panel && !other->isFloating() && other->isVisible() &&
        host->dockWidgetArea(other) == Qt::RightDockWidgetArea)
      beside = other;
  host->addDockWidget(Qt::RightDockWidgetArea, panel);
  if (beside)
    host->tabifyDockWidget(beside, panel);
}

void ShowPanel(QMainWindow *host, QDockWidget *panel) {
  panel->show();
  panel->raise();
  // Activating the layout applies it now instead of at a later event, so the board's new size is
  // known at once.
  host->layout()->activate();
}

} // namespace kelvo
