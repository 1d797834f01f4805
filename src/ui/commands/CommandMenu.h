// The menu behind the button at the right end of the tool strip: every
// command that has no tool button, each with the keys that run it (from the
// command table, so it tells what the key routing does), and the recent
// boards. A way to every command for whoever has not read the keys.
#pragma once

#include <QMenu>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/commands/Commands.h"

namespace kelvo {

class CommandMenu : public QMenu {
  Q_OBJECT

public:
  struct Hooks {
    // The recent board folders, newest first, and what a click on one does.
    std::function<std::vector<std::string>()> recent;
    std::function<void(const std::string &)> openRecent;
    // A mode's state (on or off) for its check mark; nothing for a command
    // that is no mode.
    std::function<std::optional<bool>(CommandId)> checked;
  };

  CommandMenu(Commands &commands, Hooks hooks, QWidget *parent = nullptr);

  // Made afresh: every time the menu opens.
  void Rebuild();

  // The command an item runs; nothing for another item.
  static std::optional<CommandId> CommandOfItem(const QAction *item);
  // The board folder an item opens; empty for another item.
  static std::string FolderOfItem(const QAction *item);

private:
  Commands &commands_;
  Hooks hooks_;
};

} // namespace kelvo
