#include "ui/commands/KeyRouter.h"

#include <cstring>

namespace kelvo {

std::optional<KeyRoute> RouteKey(const KeyPress &press, const std::function<bool(CommandId)> &buttonEnabled) {
  const bool ctrl = press.modifiers & Qt::ControlModifier;
  const bool alt = press.modifiers & Qt::AltModifier;
  const bool shift = press.modifiers & Qt::ShiftModifier;
  // Of the chords the press satisfies, the one that asks for most modifiers
  // (Shift+F3 before F3).
  const Command *best = nullptr;
  int bestNeeds = -1;
  for (const Command &c : CommandTable())
    for (const KeyChord &chord : c.keys)
      if (chord.key == press.key && (!chord.ctrl || ctrl) && (!chord.shift || shift)) {
        const int needs = int{chord.ctrl} + int{chord.shift};
        if (needs > bestNeeds) {
          best = &c;
          bestNeeds = needs;
        }
      }
  if (best)
    return KeyRoute{KeyRoute::Stage::Key, best->id};

  // The character the key typed; Alt with a letter may type none.
  QChar typed;
  if (press.text.size() == 1)
    typed = press.text.at(0);
  else if (alt && press.key >= Qt::Key_A && press.key <= Qt::Key_Z)
    typed = QChar(press.key);
  if (typed.isNull() || typed.unicode() > 0xFF)
    return std::nullopt;

  const QChar upper = typed.toUpper();
  for (CommandId id : ToolBarCommands())
    if (buttonEnabled(id) && AcceleratorOf(QString::fromLatin1(CommandOf(id).caption)) == upper)
      return KeyRoute{KeyRoute::Stage::Accelerator, id};
  if (alt)
    return std::nullopt;

  // Only a to z fold: the key table's characters are 8-bit, and Latin-1's
  // own letters are no command's.
  char c = static_cast<char>(typed.unicode());
  if (c >= 'a' && c <= 'z')
    c = static_cast<char>(c - 'a' + 'A');
  if (c == '\0')
    return std::nullopt;
  for (const Command &command : CommandTable())
    if (std::strchr(command.characters, c))
      return KeyRoute{KeyRoute::Stage::Character, command.id};
  return std::nullopt;
}

} // namespace kelvo
