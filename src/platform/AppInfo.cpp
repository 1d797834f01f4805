#include "platform/AppInfo.h"

#include "board/BoardFiles.h"
#include "platform/Folders.h"

namespace kelvo {

QString ProductVersion() { return QStringLiteral("Kelvo V1.1.4.1"); }

QString ProductCaption() { return ProductVersion() + QStringLiteral(" - Fixture Viewer"); }

QString MainWindowCaption(const std::string &boardFolder) {
  const std::string name = FolderName(boardFolder);
  if (name.empty())
    return ProductCaption();
  // A window title takes "[*]" as the place of the modified mark and "[*][*]"
  // as the text "[*]": a name holding it must show it all the same.
  QString shown = OneLine(name);
  shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return shown + QStringLiteral(" \u2014 ") + ProductCaption();
}

} // namespace kelvo
