#include "ui/UserSettings.h"

#include <QByteArray>
#include <QSettings>

#include "board/BoardFiles.h"

namespace kelvo::settings {

namespace {

QSettings Open() { return QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")); }

} // namespace

std::string LastFolder() { return BoardFolder(Open().value(QStringLiteral("lastFolder")).toByteArray().toStdString()); }

void SetLastFolder(const std::string &folder) {
  Open().setValue(QStringLiteral("lastFolder"), QByteArray::fromStdString(BoardFolder(folder)));
}

bool ShowNames() { return Open().value(QStringLiteral("showNames"), false).toBool(); }

void SetShowNames(bool on) { Open().setValue(QStringLiteral("showNames"), on); }

} // namespace kelvo::settings
