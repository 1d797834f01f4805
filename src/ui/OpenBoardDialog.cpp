/*
 * Builds and runs a folder chooser for board folders. The constructor fills the side bar and
 * history from the recent folders, then opens beside the current or most recent folder. accept
 * takes either a folder or a board file and records the choice in chosen_. AskForBoardFolder runs
 * the dialog modally and returns that choice, or empty on Cancel.
 */
#include "ui/OpenBoardDialog.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/stat.h>

#include "board/BoardFiles.h"
#include "ui/Folders.h"

namespace kelvo {

namespace {

// Turns file-system bytes into a QString with Qt's file-name decoding, the reverse of the
// QFile::encodeName calls in accept.
QString Decoded(const std::string &bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

} // namespace

BoardFolderChooser::BoardFolderChooser(QWidget *parent, const std::string &current,
                                       const std::vector<std::string> &recent)
    : QFileDialog(parent, QStringLiteral("Open a board folder")) {
  setObjectName(QStringLiteral("openBoardDialog"));
  // The toolkit's own dialog: the side bar and the history are its.
  setOption(QFileDialog::DontUseNativeDialog);
  setFileMode(QFileDialog::Directory);
  setAcceptMode(QFileDialog::AcceptOpen);
  setLabelText(QFileDialog::Accept, QStringLiteral("Open"));

  QList<QUrl> places;
  QStringList history;
  // Each recent folder goes in twice, in the order given: as a side-bar place and as a history
  // entry. Home and root follow them.
  for (const std::string &folder : recent) {
    places << QUrl::fromLocalFile(Decoded(FolderPath(folder)));
    history << Decoded(FolderPath(folder));
  }
  places << QUrl::fromLocalFile(QDir::homePath()) << QUrl::fromLocalFile(QDir::rootPath());
  setSidebarUrls(places);
  setHistory(history);

  // Beside the board shown, so that its neighbours are a click away.
  const std::string start = !current.empty() ? current : !recent.empty() ? FolderPath(recent.front()) : std::string();
  // A start folder is used only when FolderProblem reports nothing for it: the dialog then opens
  // in its parent with the folder itself selected. Otherwise it opens in the home folder.
  if (!start.empty() && FolderProblem(start).empty()) {
    setDirectory(Decoded(FolderPath(ParentFolder(QByteArray::fromStdString(FolderPath(start))).toStdString())));
    selectFile(Decoded(FolderPath(start)));
  } else {
    setDirectory(QDir::homePath());
  }
}

void BoardFolderChooser::accept() {
  const QStringList files = selectedFiles();
  if (files.size() == 1) {
    const std::string path = QFile::encodeName(files.front()).toStdString();
    struct stat st {};
    // A board file names its folder; the dialog itself takes folders only.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && BoardFolderOf(path)) {
      chosen_ = path;
      QDialog::accept();
      return;
    }
  }
  // Other choices go through the dialog's own accept, which may refuse and keep the dialog open,
  // so chosen_ is set only when the result is Accepted.
  QFileDialog::accept();
  if (result() == QDialog::Accepted && chosen_.empty() && !selectedFiles().isEmpty())
    chosen_ = QFile::encodeName(selectedFiles().front()).toStdString();
}

std::string AskForBoardFolder(QWidget *parent, const std::string &current, const std::vector<std::string> &recent) {
  BoardFolderChooser chooser(parent, current, recent);
  // Any result other than Accepted returns an empty string.
  if (chooser.exec() != QDialog::Accepted)
    return {};
  return chooser.Chosen();
}

} // namespace kelvo
