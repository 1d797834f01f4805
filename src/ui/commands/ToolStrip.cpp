/*
 * Builds the strip above the board: a bar of the tool buttons made from ToolBarCommands, a logo at
 * its right, and a menu button. Each button runs its command through Commands when clicked, and
 * follows its enabled state through EnabledChanged. The constructor only lines the buttons up
 * inside the bar; Place must be called with the strip's rectangle to size the bar and to put the
 * logo and the menu button.
 */
#include "ui/commands/ToolStrip.h"

#include <QLabel>
#include <QToolButton>

#include "render/Artwork.h"

namespace kelvo {

ToolStrip::ToolStrip(Commands &commands, QWidget *parent) : QFrame(parent), commands_(commands) {
  setObjectName(QStringLiteral("toolStrip"));
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  // Presses on the strip belong to its controls, never to the board.
  setAttribute(Qt::WA_NoMousePropagation);

  toolBar_ = new QFrame(this);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  QFont barFont(QStringLiteral("Arial"));
  barFont.setPixelSize(11);
  toolBar_->setFont(barFont);

  int left = 0;
  for (CommandId id : ToolBarCommands()) {
    const Command &c = CommandOf(id);
    auto *b = new QToolButton(toolBar_);
    b->setObjectName(QString::fromLatin1(c.buttonName));
    b->setText(QString::fromLatin1(c.caption));
    if (*c.hint)
      b->setToolTip(QString::fromLatin1(c.hint));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    // The main window keeps the keyboard: every key must reach its handlers.
    b->setFocusPolicy(Qt::NoFocus);
    // The buttons sit side by side at a fixed width: the third one starts at 2 * kButtonWidth.
    b->setGeometry(left, 2, kButtonWidth, kHeight - 5);
    left += kButtonWidth;
    // The id is captured by value, so each button runs its own command.
    connect(b, &QToolButton::clicked, this, [this, id] { commands_.Run(id); });
    // Kept with their ids for FollowEnabled and for the lookup by name.
    buttons_.emplace_back(id, b);
  }

  logo_ = new QLabel(this);
  logo_->setObjectName(QStringLiteral("logo"));
  logo_->setPixmap(MakeLogo());
  logo_->setScaledContents(true);
  logo_->setAttribute(Qt::WA_TranslucentBackground);

  menuButton_ = new QToolButton(this);
  menuButton_->setObjectName(QStringLiteral("menuButton"));
  menuButton_->setText(QStringLiteral("Menu"));
  menuButton_->setToolTip(QStringLiteral("Every command, with its keys, and the recent boards"));
  menuButton_->setFont(barFont);
  menuButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  menuButton_->setPopupMode(QToolButton::InstantPopup);
  menuButton_->setAutoRaise(true);
  menuButton_->setFocusPolicy(Qt::NoFocus);

  connect(&commands_, &Commands::EnabledChanged, this, &ToolStrip::FollowEnabled);
  // Sets the buttons' first state; later changes arrive through EnabledChanged.
  FollowEnabled();
}

// Looks the button up by the object name taken from the command table; nullptr when none has it.
QToolButton *ToolStrip::Button(const QString &name) const {
  for (const auto &[id, b] : buttons_)
    if (b->objectName() == name)
      return b;
  return nullptr;
}

void ToolStrip::FollowEnabled() {
  for (const auto &[id, b] : buttons_)
    b->setEnabled(commands_.Enabled(id));
}

void ToolStrip::SetMenu(QMenu *menu) { menuButton_->setMenu(menu); }

void ToolStrip::Place(const QRect &where) {
  setGeometry(where);
  const int w = where.width();
  // Clamped so a window narrower than the logo gives the bar no negative width.
  toolBar_->setGeometry(0, 0, std::max(0, w - kLogoWidth), kHeight);
  logo_->setGeometry(w - kLogoWidth, 0, kLogoWidth, kHeight);
  // Left of the logo; in a window too narrow for both, the fifteen buttons
  // keep their room and the menu covers the logo's left.
  const int buttonsEnd = static_cast<int>(buttons_.size()) * kButtonWidth + 4;
  // With fifteen buttons, the menu button starts at 15 * kButtonWidth + 4 at the least, otherwise
  // just left of the logo.
  menuButton_->setGeometry(std::max(buttonsEnd, w - kLogoWidth - kMenuButtonWidth - 2), 2, kMenuButtonWidth,
                           kHeight - 5);
  // Raised so that, where it overlaps the logo, the menu button stays on top.
  menuButton_->raise();
}

} // namespace kelvo
