// Program entry: the application, its title, the four forms and the event loop.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "board/BoardState.h"
#include "search/Unit3.h"
#include "search/Unit4.h"
#include "ui/AppInfo.h"
#include "ui/Unit1.h"
#include "ui/Unit5.h"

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
  QApplication app(argc, argv);
  QApplication::setApplicationName(kelvo::ApplicationTitle());

  auto state = std::make_unique<kelvo::BoardState>();
  kelvo::TForm1 form1(*state);
  kelvo::TOKRightDlg okRightDlg(&form1);
  kelvo::TOKRightDlg1 okRightDlg1(&form1);
  kelvo::TOKRightDlg2 okRightDlg2(&form1);
  form1.SetDialogs(&okRightDlg, &okRightDlg1, &okRightDlg2);
  form1.show();
  form1.activateWindow();
  return QApplication::exec();
}
