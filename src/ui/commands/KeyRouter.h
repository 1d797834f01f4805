// Which command a key press runs, from the command table alone, so that the
// whole key map can be checked without a window. In this order:
//   1. keys: the arrows, Home, F1 and Ctrl with a key, as the table lists them
//      (of two chords of one key, the one that asks for more modifiers);
//   2. accelerators: a typed character, with or without Alt, goes to the tool
//      bar first: an enabled button whose accelerator is that letter, in
//      either case, takes it;
//   3. characters: one typed without Alt that no enabled button took goes to
//      the key table, letters a to z folded to A to Z.
// A key that reaches none of them runs nothing.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "ui/commands/Commands.h"

namespace kelvo {

struct KeyPress {
  int key = 0; // Qt::Key
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  QString text; // what the key types
};

struct KeyRoute {
  enum class Stage { Key, Accelerator, Character };
  Stage stage = Stage::Key;
  CommandId command = CommandId::Redraw;
};

// `buttonEnabled` tells whether a tool button's command is enabled now.
std::optional<KeyRoute> RouteKey(const KeyPress &press, const std::function<bool(CommandId)> &buttonEnabled);

} // namespace kelvo
