#include "app/BoardSession.h"

#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include "board/BoardFiles.h"
#include "platform/AppInfo.h"
#include "platform/Folders.h"
#include "platform/UserSettings.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/OpenBoardDialog.h"
#include "view/Mapping.h"
#include "view/StartView.h"

namespace kelvo {

namespace {

// Restores the default cursor when a command ends, also through an error.
class BusyCursor {
public:
  explicit BusyCursor(DrawSurface &s) : s_(s) { s_.SetCursor(CursorShape::HourGlass); }
  ~BusyCursor() { s_.SetCursor(CursorShape::Default); }

private:
  DrawSurface &s_;
};

} // namespace

BoardSession::BoardSession(BoardState &state, BoardCanvas &canvas, QWidget *window, std::string programFolder)
    : QObject(window), state_(state), canvas_(canvas), window_(window),
      programFolder_(programFolder.empty() ? ProgramFolder() : std::move(programFolder)) {
  ask_ = [this](const std::string &current, const std::vector<std::string> &recent) {
    return AskForBoardFolder(window_, current, recent);
  };
}

void BoardSession::StartFromLast(const std::string &last) {
  if (last.empty()) {
    chooseAtStart_ = true;
    return;
  }
  startFolder_ = last;
  chooseIfGone_ = true;
}

void BoardSession::StartUp() {
  QtSurface &surface = canvas_.Surface();
  surface.SetCursor(CursorShape::HourGlass);
  SetDefaultPalette(state_);
  state_.ShowNames = settings::ShowNames();
  state_.DataDir = BoardFolder(startFolder_.empty() ? programFolder_ : startFolder_);
  // Without a window manager showMaximized() alone leaves the window small.
  if (QScreen *s = window_->screen())
    window_->setGeometry(s->availableGeometry());
  window_->showMaximized();
  // A remembered folder that is gone (a board moved, a drive not mounted) is
  // no board to show: the user picks one, as with none remembered.
  if (chooseIfGone_ && !FolderProblem(state_.DataDir).empty())
    chooseAtStart_ = true;
  if (chooseAtStart_) {
    surface.SetCursor(CursorShape::Default);
    // No folder to come back to: the user picks one; without one, nothing
    // is loaded and the view commands wait for a board.
    emit BoardShown(false);
    ChooseFolderAndLoad();
  } else {
    LoadAndShow();
  }
  surface.SetCursor(CursorShape::Default);
  startedUp_ = true;
  if (const QString problem = settings::Problem(); !problem.isEmpty())
    TellSettingsProblem(problem);
}

void BoardSession::LoadAndShow() {
  const LoadReport report = LoadBoardFiles(state_, state_.DataDir);
  if (report.Ok()) {
    // Whichever way it came, a board that loaded is the one --last opens.
    if (const QString problem = settings::SetLastFolder(state_.DataDir); !problem.isEmpty())
      TellSettingsProblem(problem);
    settings::AddRecentFolder(state_.DataDir);
    emit BoardChanged();
    SetStartingView(state_, window_->frameGeometry().width());
    canvas_.View().PrepareSurfaces();
    emit BoardShown(true);
    canvas_.View().Draw(false);
  } else {
    emit BoardShown(false);
    canvas_.Surface().Flush();
    PlainMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), QStringLiteral("Files not find!"), QMessageBox::Ok,
                        window_);
    const std::string details = LoadFailureText(state_.DataDir, report);
    // A folder name that is not valid UTF-8 shows replacement characters.
    box.setDetailedText(QString::fromUtf8(details.data(), static_cast<qsizetype>(details.size())));
    // A path is read whole, on one line.
    UnwrapDetails(box);
    box.exec();
  }
}

void BoardSession::TellSettingsProblem(const QString &problem) {
  if (settingsTold_)
    return;
  settingsTold_ = true;
  auto *box = new PlainMessageBox(QMessageBox::Information, ApplicationTitle(),
                                  QStringLiteral("Kelvo cannot use its settings file %1: %2.\n\nThis time it runs "
                                                 "without remembering the folder it loads.")
                                      .arg(QFile::decodeName(QByteArray::fromStdString(settings::FilePath())), problem),
                                  QMessageBox::Ok, window_);
  box->setObjectName(QStringLiteral("settingsNote"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Told, not asked: the window goes on working behind it.
  box->setWindowModality(Qt::NonModal);
  box->show();
}

void BoardSession::ChooseFolderAndLoad() {
  if (!folderDialog_ || folderDialog_->exec() != QDialog::Accepted)
    return;
  LoadFolder(folderDialog_->OpenedFolder().toStdString());
}

void BoardSession::OpenBoard() {
  const std::string chosen = ask_ ? ask_(FolderPath(state_.DataDir), settings::RecentFolders()) : std::string();
  if (chosen.empty())
    return;
  // A board file stands for its folder; anything else is tried as it is, and
  // a load that fails says why.
  LoadFolder(BoardFolderOf(chosen).value_or(chosen));
}

void BoardSession::LoadFolder(const std::string &folder) {
  BusyCursor busy(canvas_.Surface());
  state_.DataDir = BoardFolder(folder);
  LoadAndShow();
}

} // namespace kelvo
