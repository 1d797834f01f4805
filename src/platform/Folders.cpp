/*
 * Finds board folders and handles paths as raw file-system bytes, turning them into display text
 * only through OneLine, ShownPath and ElidedPath. BoardFolderOf maps a path to its board folder,
 * and DroppedFolder applies it to a single dropped local URL. The chooser helpers build on one
 * another: CleanAbsolute starts from WorkingFolder, NearestExistingFolder climbs with
 * ParentFolder, and ListSubfolders returns sorted entries or an errno.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>

#include <sys/stat.h>
#include <unistd.h>

#include "board/BoardFiles.h"

namespace kelvo {

std::string ProgramFolder() {
  std::string exe(4096, '\0');
  for (;;) {
    // readlink adds no terminator and truncates silently, so a result that fills the buffer may be
    // cut short; the buffer then doubles and the read repeats.
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n < 0)
      break;
    if (static_cast<std::size_t>(n) < exe.size()) {
      exe.resize(static_cast<std::size_t>(n));
      const std::size_t slash = exe.rfind('/');
      // "/opt/k/kelvo" gives "/opt/k"; "/kelvo" has its slash at 0 and gives "/".
      return slash == std::string::npos || slash == 0 ? std::string("/") : exe.substr(0, slash);
    }
    exe.resize(exe.size() * 2);
  }
  // Only when the link cannot be read: Qt's idea of the folder, encoded back into file-system
  // bytes.
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

std::optional<std::string> BoardFolderOf(const std::string &path) {
  struct stat st {};
  // stat follows links, so a link to a board folder or board file counts as what it points to.
  if (path.empty() || ::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  if (S_ISDIR(st.st_mode))
    return path;
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const char *file : {kInfoFile, kNailsFile, kPinsFile, kPartsFile, kOutlineFile})
    if (name == file && S_ISREG(st.st_mode))
      return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
  return std::nullopt;
}

std::optional<std::string> DroppedFolder(const QMimeData *data) {
  // Several dropped items are refused rather than one being chosen among them.
  if (!data || !data->hasUrls() || data->urls().size() != 1)
    return std::nullopt;
  const QUrl url = data->urls().front();
  if (!url.isLocalFile())
    return std::nullopt;
  // The percent-encoded path decodes to the very bytes of the name.
  return BoardFolderOf(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

QString OneLine(const std::string &bytes) {
  QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // Each offending QChar is replaced one for one, so the text keeps its length.
  for (QChar &c : text) {
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format: // direction overrides too: the name reads as stored
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      c = QChar::ReplacementCharacter;
      break;
    default:
      break;
    }
  }
  return text;
}

std::string AbsolutePath(const std::string &path) {
  if (path.empty() || path.front() == '/')
    return path;
  std::string cwd(4096, '\0');
  // getcwd fails with ERANGE while the buffer is too short; the buffer doubles until it passes 1
  // MiB.
  while (!::getcwd(cwd.data(), cwd.size())) {
    if (errno != ERANGE || cwd.size() > (1u << 20))
      return path; // the working folder has no name to give: keep it relative
    cwd.resize(cwd.size() * 2);
  }
  cwd.resize(std::strlen(cwd.c_str()));
  // Keeps the root from doubling its slash: "/" and "a" give "/a".
  return cwd == "/" ? "/" + path : cwd + "/" + path;
}

namespace {

const QByteArray kRoot = QByteArrayLiteral("/");

} // namespace

QString ShownPath(const QByteArray &bytes) { return QString::fromUtf8(bytes); }

QString ElidedPath(const QString &path) {
  constexpr qsizetype kKeep = 80;
  // Paths of 161 characters or fewer stay whole; longer ones keep the first and last 80 around an
  // ellipsis.
  return path.size() <= 2 * kKeep + 1 ? path : path.left(kKeep) + QChar(0x2026) + path.right(kKeep);
}

QByteArray JoinPath(const QByteArray &folder, const QByteArray &name) {
  return folder == kRoot ? kRoot + name : folder + '/' + name;
}

QByteArray ParentFolder(const QByteArray &path) {
  const qsizetype slash = path.lastIndexOf('/');
  // "/a" has its slash at 0 and "a" has none; both give "/".
  return slash <= 0 ? kRoot : path.left(slash);
}

QByteArray WorkingFolder(int &error) {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()))
      return QByteArray(buf.data());
    if (errno != ERANGE || buf.size() > (1u << 20)) {
      error = errno;
      return kRoot;
    }
    buf.resize(buf.size() * 2);
  }
}

QByteArray CleanAbsolute(const QByteArray &path) {
  QByteArray full = path;
  if (!full.startsWith('/')) {
    int ignored = 0;
    full = WorkingFolder(ignored) + '/' + full;
  }
  std::vector<QByteArray> parts;
  for (const QByteArray &part : full.split('/')) {
    if (part.isEmpty() || part == ".")
      continue;
    if (part == "..") {
      // A ".." at the root stays at the root: "/../a" gives "/a".
      if (!parts.empty())
        parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  QByteArray clean;
  for (const QByteArray &part : parts)
    clean += '/' + part;
  return clean.isEmpty() ? kRoot : clean;
}

QByteArray NearestExistingFolder(QByteArray path, int &error) {
  for (;;) {
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
      if (S_ISDIR(st.st_mode))
        return path;
    } else if (errno != ENOENT && errno != ENOTDIR) {
      error = errno;
      return {};
    }
    // ParentFolder("/") is "/" again, so the loop must end here.
    if (path == kRoot)
      return kRoot;
    path = ParentFolder(path);
  }
}

Subfolders ListSubfolders(const QByteArray &folder) {
  Subfolders listing;
  DIR *dir = ::opendir(folder.constData());
  if (!dir) {
    listing.error = errno;
    return listing;
  }
  const int fd = ::dirfd(dir);
  while (const dirent *e = ::readdir(dir)) {
    if (e->d_name[0] == '.') // ".", ".." and hidden folders
      continue;
    bool isDir = e->d_type == DT_DIR;
    // The type may be unknown, and a link's own type is the link; fstatat follows it to what it
    // names.
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st {};
      isDir = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (isDir) {
      QByteArray name(e->d_name);
      listing.entries.push_back({name, ShownPath(name)});
    }
  }
  ::closedir(dir);
  std::sort(listing.entries.begin(), listing.entries.end(), [](const Subfolders::Entry &a, const Subfolders::Entry &b) {
    const int c = a.shown.compare(b.shown, Qt::CaseInsensitive);
    // Names equal but for case fall back to their bytes, so the order is the same on every
    // listing.
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return listing;
}

} // namespace kelvo
