#include "ui/dialogs/OpenBoardDialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QUrl>

#include <sys/stat.h>

#include "board/BoardFiles.h"
#include "platform/Folders.h"

namespace kelvo {

namespace {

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
  for (const std::string &folder : recent) {
    places << QUrl::fromLocalFile(Decoded(FolderPath(folder)));
    history << Decoded(FolderPath(folder));
  }
  places << QUrl::fromLocalFile(QDir::homePath()) << QUrl::fromLocalFile(QDir::rootPath());
  setSidebarUrls(places);
  setHistory(history);

  // Beside the board shown, so that its neighbours are a click away.
  const std::string start = !current.empty() ? current : !recent.empty() ? FolderPath(recent.front()) : std::string();
  if (!start.empty() && FolderProblem(start).empty()) {
    setDirectory(Decoded(FolderPath(ParentFolder(QByteArray::fromStdString(FolderPath(start))).toStdString())));
    selectFile(Decoded(FolderPath(start)));
  } else {
    setDirectory(QDir::homePath());
  }
}

void BoardFolderChooser::accept() {
  // What was typed counts first: a path typed whole, or a name in the folder
  // shown. The dialog itself takes folders only; a board file names its folder.
  QStringList candidates;
  if (const auto *typed = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); typed && !typed->text().isEmpty())
    candidates << QDir(directory()).absoluteFilePath(typed->text());
  candidates << selectedFiles();
  for (const QString &candidate : candidates) {
    const std::string path = QFile::encodeName(candidate).toStdString();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && BoardFolderOf(path)) {
      chosen_ = path;
      QDialog::accept();
      return;
    }
  }
  QFileDialog::accept();
  if (result() == QDialog::Accepted && chosen_.empty() && !selectedFiles().isEmpty())
    chosen_ = QFile::encodeName(selectedFiles().front()).toStdString();
}

std::string AskForBoardFolder(QWidget *parent, const std::string &current, const std::vector<std::string> &recent) {
  BoardFolderChooser chooser(parent, current, recent);
  if (chooser.exec() != QDialog::Accepted)
    return {};
  return chooser.Chosen();
}

} // namespace kelvo
