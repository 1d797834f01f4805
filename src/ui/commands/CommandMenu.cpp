/*
 * Builds a pop-up menu of every runnable command that has no tool button, each labelled with its
 * title and the keys from KeysText, then a list of recent board folders. Rebuild runs on each
 * aboutToShow, so enabled states and check marks reflect the moment the menu opens. Each item
 * carries a property naming its command id or folder, which CommandOfItem and FolderOfItem read
 * back.
 */
#include "ui/commands/CommandMenu.h"

#include <QAction>

#include "board/BoardFiles.h"
#include "platform/Folders.h"
#include "ui/dialogs/MessageBoxes.h"

namespace kelvo {

namespace {

// Property names shared by Rebuild, which sets them, and the two static readers, which look them
// up.
const char *const kCommandProperty = "command";
const char *const kFolderProperty = "boardFolder";

// A menu item reads "&" as its mnemonic and a tab as the start of its keys.
QString ItemText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

CommandMenu::CommandMenu(Commands &commands, Hooks hooks, QWidget *parent)
    : QMenu(parent), commands_(commands), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("commandMenu"));
  setToolTipsVisible(true);
  connect(this, &QMenu::aboutToShow, this, &CommandMenu::Rebuild);
  Rebuild();
}

void CommandMenu::Rebuild() {
  clear();
  for (const Command &c : CommandTable()) {
    if (c.button > 0 || !c.runnable)
      continue; // on the tool bar already, or what only the pointer does
    const CommandId id = c.id;
    // The title's ampersands are doubled so they show literally, and the tab puts the keys in the
    // shortcut column, as in "Find\tCtrl+F".
    QAction *item = addAction(ItemText(QString::fromLatin1(c.title)) + QLatin1Char('\t') + KeysText(c));
    item->setProperty(kCommandProperty, static_cast<int>(id));
    item->setEnabled(commands_.Runnable(id));
    // With no checked hook, or nullopt from it, the item stays uncheckable.
    if (const std::optional<bool> on = hooks_.checked ? hooks_.checked(id) : std::nullopt) {
      item->setCheckable(true);
      item->setChecked(*on);
    }
    connect(item, &QAction::triggered, this, [this, id] { commands_.Run(id); });
  }
  addSeparator();
  QAction *heading = addAction(QStringLiteral("Recent boards"));
  heading->setEnabled(false);
  const std::vector<std::string> recent = hooks_.recent ? hooks_.recent() : std::vector<std::string>();
  if (recent.empty())
    addAction(QStringLiteral("None yet"))->setEnabled(false);
  for (const std::string &folder : recent) {
    const QString path = OneLine(FolderPath(folder));
    QAction *item = addAction(ItemText(ElidedPath(path)));
    item->setToolTip(PlainToolTip(path));
    // Stored as raw bytes so FolderOfItem returns the same 8-bit string that goes to openRecent.
    item->setProperty(kFolderProperty, QByteArray::fromStdString(folder));
    connect(item, &QAction::triggered, this, [this, folder] {
      if (hooks_.openRecent)
        hooks_.openRecent(folder);
    });
  }
}

std::optional<CommandId> CommandMenu::CommandOfItem(const QAction *item) {
  const QVariant v = item->property(kCommandProperty);
  // Items without the property, such as the heading or recent folders, give an invalid variant and
  // so nothing.
  if (!v.isValid())
    return std::nullopt;
  return static_cast<CommandId>(v.toInt());
}

std::string CommandMenu::FolderOfItem(const QAction *item) {
  // An item without a folder property converts to an empty byte array, hence an empty string.
  return item->property(kFolderProperty).toByteArray().toStdString();
}

} // namespace kelvo
