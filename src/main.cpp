// Program entry: the application, its title, the main window and its three
// dialogs, and the event loop.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "board/BoardState.h"
#include "ui/Application.h"
#include "ui/ComponentSearchDialog.h"
#include "ui/FolderDialog.h"
#include "ui/MainWindow.h"
#include "ui/ProbeSearchDialog.h"

namespace {

// Qt would abort with a long message; say plainly what is missing instead.
bool NoDisplay() {
  const char *platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && std::string_view(platform) != "xcb" && std::string_view(platform) != "wayland")
    return false;
  const char *x = std::getenv("DISPLAY");
  const char *w = std::getenv("WAYLAND_DISPLAY");
  return !(x && *x) && !(w && *w);
}

} // namespace

int main(int argc, char **argv) {
  if (NoDisplay()) {
    std::fprintf(stderr,
                 "Kelvo needs a display: none is set (DISPLAY is empty); to run it without one, use "
                 "xvfb-run -a %s\n",
                 argv[0]);
    return 1;
  }
  kelvo::Application app(argc, argv);

  auto state = std::make_unique<kelvo::BoardState>();
  kelvo::MainWindow mainWindow(*state);
  kelvo::ProbeSearchDialog probeSearch(&mainWindow);
  kelvo::ComponentSearchDialog componentSearch(&mainWindow);
  kelvo::FolderDialog folderDialog(&mainWindow);
  mainWindow.SetDialogs(&probeSearch, &componentSearch, &folderDialog);
  mainWindow.show();
  mainWindow.activateWindow();
  return QApplication::exec();
}
