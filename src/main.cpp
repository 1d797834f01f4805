// Program entry: the command line, then either the window (the application,
// the main window and its three dialogs, and the event loop) or, with
// --export, a picture of the board written without any window, or with
// --check, the fixture's data checked; with --unit, a unit's repair report.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>

#include "app/Application.h"
#include "app/BoardSession.h"
#include "app/CommandLine.h"
#include "app/HeadlessCheck.h"
#include "app/HeadlessExport.h"
#include "app/HeadlessRead.h"
#include "app/HeadlessUnit.h"
#include "app/MainWindow.h"
#include "app/RemoteRequest.h"
#include "app/TesterLink.h"
#include "board/BoardState.h"
#include "platform/AppInfo.h"
#include "platform/EightBitText.h"
#include "platform/Folders.h"
#include "platform/ReportFile.h"
#include "platform/UserSettings.h"
#include "search/ReportText.h"
#include "ui/dialogs/ComponentSearchDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/ProbeSearchDialog.h"
#include "ui/panels/notes/NotesController.h"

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

// Run as root without a login session, nothing sets a runtime folder and Qt
// warns on every start; give it a private one of its own.
void EnsureRuntimeFolder() {
  const char *set = std::getenv("XDG_RUNTIME_DIR");
  if (set && *set)
    return;
  const std::string folder = "/tmp/kelvo-runtime-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0)
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

// What --report and --find ask the window to show, read here: the caller's
// standard input and permissions are this process's. False, with the reason
// told, when the report cannot be read.
bool RequestOf(const kelvo::CommandLine &cl, kelvo::RemoteRequest &request) {
  std::string text = kelvo::FindTextBytes(cl.find);
  std::string source = cl.find.isEmpty() ? std::string() : "--find";
  if (cl.report) {
    // After the --find text, decoded where it stands: one copy of it.
    if (!text.empty())
      text += '\n';
    const std::size_t from = text.size();
    QString error;
    const bool input = *cl.report == "-";
    if (kelvo::ReadReportFile(*cl.report, text, error) != kelvo::ReportRead::Read) {
      std::fprintf(stderr, "kelvo: cannot read the report %s: %s\n", input ? "on standard input" : cl.report->c_str(),
                   error.toLocal8Bit().constData());
      return false;
    }
    if (!kelvo::DecodeInPlace(text, from).hasText) {
      std::fprintf(stderr, "kelvo: cannot read the report %s: it holds no text\n",
                   input ? "on standard input" : cl.report->c_str());
      return false;
    }
    source = input ? std::string("standard input") : cl.report->substr(cl.report->find_last_of('/') + 1);
  }
  request.text = std::move(text);
  request.source = std::move(source);
  if (cl.folder) {
    const std::string given = kelvo::AbsolutePath(*cl.folder);
    request.folder = kelvo::BoardFolderOf(given).value_or(given);
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  const kelvo::CommandLine cl = kelvo::ParseCommandLine(argc, argv);
  switch (cl.action) {
  case kelvo::CommandLine::Action::Help:
  case kelvo::CommandLine::Action::Version:
    std::fputs(cl.text.toLocal8Bit().constData(), stdout);
    return 0;
  case kelvo::CommandLine::Action::Error:
    std::fputs(cl.text.toLocal8Bit().constData(), stderr);
    return 2;
  case kelvo::CommandLine::Action::Export: {
    EnsureRuntimeFolder();
    // A picture needs no screen, and no widgets: fonts, images and painters
    // are the GUI application's, without the widgets' start-up.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(kelvo::ApplicationTitle());
    return cl.unit.isEmpty() ? kelvo::ExportHeadless(cl) : kelvo::ExportUnitHeadless(cl);
  }
  case kelvo::CommandLine::Action::Read:
    // JSON out, nothing drawn: no display and no application object.
    return kelvo::ReadHeadless(cl);
  case kelvo::CommandLine::Action::Check:
    // Text out, nothing drawn: no display and no application object.
    return kelvo::CheckHeadless(cl);
  case kelvo::CommandLine::Action::Run:
    break;
  }

  // A report or a text for the window: the window open for this user takes
  // it, and its answer is this run's exit status.
  const bool request = cl.report || !cl.find.isEmpty();
  kelvo::RemoteRequest remote;
  if (request && !RequestOf(cl, remote))
    return kelvo::kShownMisuse;
  if (request && !cl.newWindow) {
    EnsureRuntimeFolder();
    const kelvo::HandOver handed =
        kelvo::HandOverRequest(QFile::encodeName(kelvo::LinkPath()).toStdString(), remote, 120000);
    if (handed.outcome == kelvo::HandOver::Outcome::Answered)
      return handed.status;
    if (handed.outcome == kelvo::HandOver::Outcome::NoAnswer) {
      std::fprintf(stderr, "kelvo: %s\n", handed.why.toLocal8Bit().constData());
      return kelvo::kShownFailed;
    }
    if (!handed.why.isEmpty())
      std::fprintf(stderr, "kelvo: %s; a window of its own opens\n", handed.why.toLocal8Bit().constData());
  }

  if (NoDisplay()) {
    std::fprintf(stderr,
                 "Kelvo needs a display: none is set (DISPLAY is empty); to run it without one, use "
                 "xvfb-run -a %s\n",
                 argv[0]);
    return 1;
  }
  EnsureRuntimeFolder();
  kelvo::Application app(argc, argv);

  auto state = std::make_unique<kelvo::BoardState>();
  kelvo::MainWindow mainWindow(*state);
  // For this run only: the setting stays as it was.
  if (!cl.records.isEmpty())
    mainWindow.NotesOfBoard().SetRecordsLocation(cl.records);
  kelvo::ProbeSearchDialog probeSearch(&mainWindow);
  kelvo::ComponentSearchDialog componentSearch(&mainWindow);
  kelvo::FolderDialog folderDialog(&mainWindow);
  mainWindow.SetDialogs(&probeSearch, &componentSearch, &folderDialog);
  if (cl.folder) {
    // A board file stands for its folder, as one dropped on the window does.
    const std::string given = kelvo::AbsolutePath(*cl.folder);
    const std::string folder = kelvo::BoardFolderOf(given).value_or(given);
    mainWindow.Session().SetStartFolder(folder);
    // The chooser starts where the board came from.
    folderDialog.StartAt(QByteArray::fromStdString(folder));
  } else if (cl.last) {
    // The folder chooser when none is remembered, or the one remembered is gone.
    const std::string last = kelvo::settings::LastFolder();
    mainWindow.Session().StartFromLast(last);
    if (!last.empty())
      folderDialog.StartAt(QByteArray::fromStdString(last));
  }
  // The window open for this user; --new-window leaves that to another.
  if (!cl.newWindow)
    mainWindow.Link().Serve(kelvo::LinkPath());
  if (cl.watch)
    mainWindow.Link().Follow(QFile::decodeName(QByteArray::fromStdString(*cl.watch)), cl.watchPattern);
  if (request) {
    // The board was named as the start folder already.
    remote.folder.clear();
    mainWindow.Link().SetStartRequest(remote);
  }
  mainWindow.show();
  mainWindow.activateWindow();
  return QApplication::exec();
}
