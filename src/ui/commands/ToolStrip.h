// The strip along the top of the main window: the tool bar with the command
// table's fifteen buttons, left to right, the logo at the right end, and left
// of the logo, clear of the fifteen, the menu button that reaches every other
// command. Buttons follow the commands' enabled state and run their command
// when clicked; none takes the keyboard focus.
#pragma once

#include <QFrame>
#include <vector>

#include "ui/commands/Commands.h"

class QLabel;
class QMenu;
class QToolButton;

namespace kelvo {

class ToolStrip : public QFrame {
  Q_OBJECT

public:
  static constexpr int kHeight = 41;
  static constexpr int kLogoWidth = 112;
  static constexpr int kButtonWidth = 43;
  static constexpr int kMenuButtonWidth = 56;

  ToolStrip(Commands &commands, QWidget *parent);

  // Puts the strip at `where` and lays out what it holds.
  void Place(const QRect &where);

  // The button with that object name; null when there is none.
  QToolButton *Button(const QString &name) const;
  // The menu the menu button opens.
  void SetMenu(QMenu *menu);
  QToolButton *MenuButton() const { return menuButton_; }

private:
  void FollowEnabled();

  Commands &commands_;
  QFrame *toolBar_ = nullptr;
  QLabel *logo_ = nullptr;
  QToolButton *menuButton_ = nullptr;
  std::vector<std::pair<CommandId, QToolButton *>> buttons_;
};

} // namespace kelvo
