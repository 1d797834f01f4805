// Panels beside the board: docked at the right of the board area, a panel
// that comes when another stands there already joins it as a tab, so that
// the board keeps its width.
#pragma once

class QDockWidget;
class QMainWindow;

namespace kelvo {

// Docks `panel` in `host` at the right, tabbed with a panel docked there
// already, and lays the host out at once: the board has its new width before
// the next command draws.
void DockBesideBoard(QMainWindow *host, QDockWidget *panel);

// Shows a docked panel (its tab in front), the board laid out at once.
void ShowPanel(QMainWindow *host, QDockWidget *panel);

} // namespace kelvo
