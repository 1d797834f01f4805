/*
 * Keeps what the program remembers between runs in the user's QSettings store, opening a fresh
 * QSettings handle for each read or write instead of holding one. The last folder passes through
 * BoardFolder both when saved and when read back, so both ends return the same form. The recent
 * folders live as an array "recentFolders" of "path" entries. AddRecentFolder reads that list,
 * puts the new folder first with WithRecentFirst, and writes the whole array anew. View choices
 * and open panels are single keys with defaults when absent.
 */
#include "ui/UserSettings.h"

#include <QByteArray>
#include <QSettings>
#include <QVariant>
#include <algorithm>

#include "board/BoardFiles.h"

namespace kelvo::settings {

namespace {

QSettings Open() { return QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")); }

} // namespace

std::string LastFolder() { return BoardFolder(Open().value(QStringLiteral("lastFolder")).toByteArray().toStdString()); }

void SetLastFolder(const std::string &folder) {
  Open().setValue(QStringLiteral("lastFolder"), QByteArray::fromStdString(BoardFolder(folder)));
}

// Folders are compared only after BoardFolder, and the one passed in goes first. For example, with
// A and B distinct board folders, list {A, B, A}, folder B and limit 2 give {B, A}.
std::vector<std::string> WithRecentFirst(const std::vector<std::string> &list, const std::string &folder,
                                         std::size_t limit) {
  std::vector<std::string> recent;
  const auto add = [&](const std::string &path) {
    const std::string f = BoardFolder(path);
    if (!f.empty() && recent.size() < limit && std::find(recent.begin(), recent.end(), f) == recent.end())
      recent.push_back(f);
  };
  add(folder);
  for (const std::string &path : list)
    add(path);
  return recent;
}

std::vector<std::string> RecentFolders() {
  // The file may have been edited by hand: whatever it holds is taken as
  // paths, kept to the rule.
  QSettings settings = Open();
  std::vector<std::string> stored;
  const int n = settings.beginReadArray(QStringLiteral("recentFolders"));
  // The 1000 bound keeps an oversized stored count from making an equally large read.
  for (int i = 0; i < n && i < 1000; ++i) {
    settings.setArrayIndex(i);
    stored.push_back(settings.value(QStringLiteral("path")).toByteArray().toStdString());
  }
  settings.endArray();
  // What was read goes through the same rule, so it comes back without duplicates and cut to
  // kRecentFolders.
  return WithRecentFirst(stored, {});
}

void AddRecentFolder(const std::string &folder) {
  const std::vector<std::string> recent = WithRecentFirst(RecentFolders(), folder);
  QSettings settings = Open();
  // Removing first drops old entries past the new size, which a shorter rewrite would otherwise
  // leave behind.
  settings.remove(QStringLiteral("recentFolders"));
  settings.beginWriteArray(QStringLiteral("recentFolders"), static_cast<int>(recent.size()));
  for (std::size_t i = 0; i < recent.size(); ++i) {
    settings.setArrayIndex(static_cast<int>(i));
    settings.setValue(QStringLiteral("path"), QByteArray::fromStdString(recent[i]));
  }
  settings.endArray();
}

bool TwoSidesChosen() { return Open().value(QStringLiteral("view/twoSides"), false).toBool(); }
void SetTwoSidesChosen(bool on) { Open().setValue(QStringLiteral("view/twoSides"), on); }
bool BottomFromBelowChosen() { return Open().value(QStringLiteral("view/bottomFromBelow"), false).toBool(); }
void SetBottomFromBelowChosen(bool on) { Open().setValue(QStringLiteral("view/bottomFromBelow"), on); }

// An absent key reads as an empty list.
QStringList OpenPanels() { return Open().value(QStringLiteral("panels/open")).toStringList(); }
void SetOpenPanels(const QStringList &names) { Open().setValue(QStringLiteral("panels/open"), names); }

} // namespace kelvo::settings
