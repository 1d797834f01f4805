// Every command of the main window, once: its tool button (caption with its
// accelerator, hint), the keys and characters that run it, the mouse's way to
// it, and whether it waits for a board. The tool strip, the key routing, the
// enabled states and the list of commands (F1) are all built from this table,
// so none of them can tell a different story. What a command runs is bound at
// run time; every run goes through the one error guard.
#pragma once

#include <QChar>
#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "ui/commands/Guard.h"
#include <vector>

namespace kelvo {

enum class CommandId : int {
  // The fifteen tool buttons, left to right.
  Load,
  ProbeSearch,
  ComponentSearch,
  PanLeft,
  PanUp,
  PanDown,
  PanRight,
  Flip,
  Turn,
  ZoomIn,
  HomeView,
  ZoomOut,
  Redraw,
  Version,
  Exit,
  // Keys only.
  ShowBottom,
  ShowTop,
  Fit,
  Find,
  PasteReport,
  ShowFound,
  NextFound,
  PreviousFound,
  TwoSides,
  Export,
  Print,
  Names,
  Lists,
  Copy,
  Note,
  RefreshNotes,
  Help,
  OpenBoard,
  BottomFromBelow,
  Records,
  BoardUnit,
  FollowLogFolder,
  // What the pointer does; the list of commands tells them.
  Pick,
  QuickMove,
  Trace,
  ZoomBox,
  WheelZoom,
  Pan,
  Hover,
  Drop,
  Count
};

// A key routed before the typed characters: a key without a character (an
// arrow, Home, F1) or Ctrl with a key.
struct KeyChord {
  int key = 0;        // Qt::Key
  bool ctrl = false;  // Ctrl must be held; other modifiers may be too
  bool shift = false; // Shift must be held
};

struct Command {
  CommandId id = CommandId::Count;
  const char *title = "";          // in the list of commands: "Zoom in"
  int button = 0;                  // its place on the tool bar, 1 to 15; 0 for none
  const char *buttonName = "";     // the tool button's object name
  const char *caption = "";        // the button's caption, "&" before its accelerator
  const char *hint = "";           // the button's tooltip; empty for none
  const char *characters = "";     // characters of the key table that run it
  std::vector<KeyChord> keys = {}; // keys routed before the characters
  const char *gesture = "";        // the mouse's way to it, "wheel away from you"
  bool viewButton = false;         // one of the twelve buttons disabled while no board is shown
  bool needsBoard = false;         // does nothing without a board: greyed in the lists
  bool runnable = true;            // false for what only the pointer does
};

// In the order of the list of commands.
const std::vector<Command> &CommandTable();
const Command &CommandOf(CommandId id);
// The tool buttons' commands, left to right.
std::vector<CommandId> ToolBarCommands();

// The letter after "&" in a caption, in upper case; null without one.
QChar AcceleratorOf(const QString &caption);

// The keys of a command as the list of commands shows them: the button's
// caption, its letters, the other keys, the mouse: "In, I, +, wheel away
// from you". A letter that a board's button takes first is told as working
// only without a board: "Open, P, O with no board".
QString KeysText(const Command &command);

// The name of a key as the list says it: "Home", "Ctrl+0", "Shift+F3",
// "\u2190".
QString KeyName(const KeyChord &chord);

// The commands bound to what they run, with the enabled state that follows
// the board: a command that needs a board has its button disabled, and is
// greyed in the lists, while none is shown.
class Commands : public QObject {
  Q_OBJECT

public:
  // Runs a command's work in the error guard.

  explicit Commands(CommandGuard guard, QObject *parent = nullptr);

  void Bind(CommandId id, std::function<void()> run);
  // Runs the command in the guard; nothing for one that is not bound.
  void Run(CommandId id);

  // A board came (true) or a load failed (false): the twelve view buttons
  // follow. Before the first load every button is enabled, but no board is
  // shown.
  void SetBoardShown(bool shown);
  bool BoardShown() const { return boardShown_; }
  // Its button is enabled.
  bool Enabled(CommandId id) const;
  // It can run now: bound, and it needs no board or one is shown.
  bool Runnable(CommandId id) const;

signals:
  void EnabledChanged();

private:
  CommandGuard guard_;
  std::array<std::function<void()>, static_cast<std::size_t>(CommandId::Count)> run_;
  bool boardShown_ = false;
  bool buttonsEnabled_ = true;
};

} // namespace kelvo
