/*
 * Works out which folder a board comes from, always as the raw path bytes. ProgramFolder resolves
 * the running executable through /proc and falls back on Qt's application folder. DroppedFolder
 * accepts exactly one local URL that is a folder or a regular file with one of the five board file
 * names. AbsolutePath and FolderProblem prepare and check a folder path. The functions share no
 * state and may be called in any order.
 */
#include "ui/Folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "board/BoardFiles.h"

namespace kelvo {

std::string ProgramFolder() {
  std::string exe(4096, '\0');
  for (;;) {
    // readlink writes no terminating NUL and silently truncates, so a result as long as the buffer
    // may be cut short: the buffer doubles and the link is read again.
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n < 0)
      break;
    if (static_cast<std::size_t>(n) < exe.size()) {
      exe.resize(static_cast<std::size_t>(n));
      const std::size_t slash = exe.rfind('/');
      // "/prog" has its slash at 0 and yields "/"; "/opt/kelvo/prog" yields "/opt/kelvo".
      return slash == std::string::npos || slash == 0 ? std::string("/") : exe.substr(0, slash);
    }
    exe.resize(exe.size() * 2);
  }
  // Reached only when the link cannot be read at all, for example with /proc unmounted.
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

std::optional<std::string> DroppedFolder(const QMimeData *data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1)
    return std::nullopt;
  const QUrl url = data->urls().front();
  if (!url.isLocalFile())
    return std::nullopt;
  // The percent-encoded path decodes to the very bytes of the name.
  const std::string path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  if (S_ISDIR(st.st_mode))
    return path;
  // A local file URL's path starts with '/', so a slash is found; a file directly under the root
  // gives "/" as its folder.
  const std::size_t slash = path.rfind('/');
  const std::string name = path.substr(slash + 1);
  for (const char *file : {kInfoFile, kNailsFile, kPinsFile, kPartsFile, kOutlineFile})
    if (name == file && S_ISREG(st.st_mode))
      return slash == 0 ? std::string("/") : path.substr(0, slash);
  return std::nullopt;
}

std::string AbsolutePath(const std::string &path) {
  if (path.empty() || path.front() == '/')
    return path;
  std::string cwd(4096, '\0');
  while (!::getcwd(cwd.data(), cwd.size())) {
    if (errno != ERANGE || cwd.size() > (1u << 20))
      return path; // the working folder has no name to give: keep it relative
    cwd.resize(cwd.size() * 2);
  }
  // getcwd ends the name with a NUL inside the larger buffer; the string is trimmed to it.
  cwd.resize(std::strlen(cwd.c_str()));
  return cwd == "/" ? "/" + path : cwd + "/" + path;
}

std::string FolderProblem(const std::string &path) {
  std::string folder = path;
  // "/a/b//" becomes "/a/b", while "/" and "" stay as they are.
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "missing" : std::strerror(errno);
  if (!S_ISDIR(st.st_mode))
    return "not a folder";
  return "";
}

} // namespace kelvo
