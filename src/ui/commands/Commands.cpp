/*
 * Holds the command table, the single source from which tool buttons, menu entries, key text and
 * enablement are derived, and the Commands object that runs bound work. Each row gives an id, a
 * title, an optional tool button slot with an ampersand-marked caption, typed characters, key
 * chords, a pointer gesture and flags. ToolBarCommands orders buttons by slot; KeysText describes
 * how each command is reached, allowing for tool-button accelerators that take a letter first.
 * Commands keeps a function per id, runs it through the guard, and tracks whether a board is shown
 * to decide what may run.
 */
#include "ui/commands/Commands.h"

#include <QStringList>
#include <algorithm>

namespace kelvo {

namespace {

using C = CommandId;

// Rows use designated initializers; fields a row leaves out keep the defaults of Command. Table
// order is menu order, while button numbers set tool bar order.
std::vector<Command> MakeTable() {
  const std::vector<Command> table = {
      {.id = C::Load,
       .title = "Load another folder",
       .button = 1,
       .buttonName = "loadButton",
       .caption = "&Load",
       .hint = "Load",
       .characters = "F"},
      {.id = C::OpenBoard, .title = "Open a board folder", .keys = {{Qt::Key_O, true}}},
      {.id = C::ProbeSearch,
       .title = "Probe search",
       .button = 2,
       .buttonName = "probeSearchButton",
       .caption = "O&pen",
       .hint = "Open",
       .characters = "O",
       .viewButton = true},
      {.id = C::ComponentSearch,
       .title = "Component pin search",
       .button = 3,
       .buttonName = "componentSearchButton",
       .caption = "&Comp",
       .hint = "Comp",
       .characters = "C",
       .viewButton = true},
      {.id = C::Find, .title = "Find", .keys = {{Qt::Key_F, true}}},
      {.id = C::PasteReport, .title = "Paste a failure report into Find", .keys = {{Qt::Key_V, true}}},
      {.id = C::ShowFound,
       .title = "Show what Find found",
       .keys = {{Qt::Key_Return, true}, {Qt::Key_Enter, true}},
       .needsBoard = true},
      {.id = C::NextFound, .title = "Go to the next found row", .keys = {{Qt::Key_F3, false}}, .needsBoard = true},
      {.id = C::PreviousFound,
       .title = "Go to the previous found row",
       .keys = {{Qt::Key_F3, false, true}},
       .needsBoard = true},
      {.id = C::TwoSides, .title = "Two sides", .keys = {{Qt::Key_B, true}}, .needsBoard = true},
      // A choice of how to look, kept with or without a board.
      {.id = C::BottomFromBelow, .title = "Bottom seen from below", .keys = {{Qt::Key_M, true}}},
      {.id = C::Fit, .title = "Fit", .keys = {{Qt::Key_Home, false}, {Qt::Key_0, true}}, .needsBoard = true},
      {.id = C::HomeView,
       .title = "Home view",
       .button = 11,
       .buttonName = "homeViewButton",
       .caption = "&Zoom",
       .viewButton = true,
       .needsBoard = true},
      {.id = C::ZoomIn,
       .title = "Zoom in",
       .button = 10,
       .buttonName = "zoomInButton",
       .caption = "&In",
       .characters = "+",
       .gesture = "wheel away from you",
       .viewButton = true,
       .needsBoard = true},
      {.id = C::ZoomOut,
       .title = "Zoom out",
       .button = 12,
       .buttonName = "zoomOutButton",
       .caption = "&Out",
       .characters = "-",
       .gesture = "wheel towards you",
       .viewButton = true,
       .needsBoard = true},
      {.id = C::Turn,
       .title = "Quarter turn",
       .button = 9,
       .buttonName = "turnButton",
       .caption = "&Turn",
       .characters = "R",
       .viewButton = true,
       .needsBoard = true},
      {.id = C::Flip,
       .title = "Flip to the other side",
       .button = 8,
       .buttonName = "flipButton",
       .caption = "&Back",
       .viewButton = true,
       .needsBoard = true},
      {.id = C::ShowBottom, .title = "Show the bottom side", .characters = "B"},
      {.id = C::ShowTop, .title = "Show the top side", .characters = "T"},
      // The arrows and the keypad's digits move the picture against their
      // direction; the buttons move it the way their captions say.
      {.id = C::PanLeft,
       .title = "Picture left",
       .button = 4,
       .buttonName = "leftButton",
       .caption = "L&eft",
       .characters = "6",
       .keys = {{Qt::Key_Right, false}},
       .viewButton = true,
       .needsBoard = true},
      {.id = C::PanRight,
       .title = "Picture right",
       .button = 7,
       .buttonName = "rightButton",
       .caption = "&Right",
       .characters = "4",
       .keys = {{Qt::Key_Left, false}},
       .viewButton = true,
       .needsBoard = true},
      {.id = C::PanUp,
       .title = "Picture up",
       .button = 5,
       .buttonName = "upButton",
       .caption = "&Up",
       .characters = "2",
       .keys = {{Qt::Key_Down, false}},
       .viewButton = true,
       .needsBoard = true},
      {.id = C::PanDown,
       .title = "Picture down",
       .button = 6,
       .buttonName = "downButton",
       .caption = "&Down",
       .characters = "8",
       .keys = {{Qt::Key_Up, false}},
       .viewButton = true,
       .needsBoard = true},
      {.id = C::Redraw,
       .title = "Redraw",
       .button = 13,
       .buttonName = "redrawButton",
       .caption = "Dr&aw",
       .hint = "Refresh",
       .characters = " ",
       .viewButton = true,
       .needsBoard = true},
      {.id = C::Lists, .title = "Lists of parts, nets and probes", .keys = {{Qt::Key_L, true}}},
      {.id = C::Names, .title = "Names on the board", .keys = {{Qt::Key_D, true}}},
      {.id = C::Copy, .title = "Copy the picked item", .keys = {{Qt::Key_C, true}}},
      {.id = C::Note, .title = "Note on the picked item", .keys = {{Qt::Key_N, true}}, .needsBoard = true},
      {.id = C::RefreshNotes, .title = "Read the notes again", .keys = {{Qt::Key_F5, false}}, .needsBoard = true},
      {.id = C::FollowLogFolder, .title = "Follow a log folder..."},
      {.id = C::Export, .title = "Save the picture (PNG, PDF or SVG)", .keys = {{Qt::Key_S, true}}, .needsBoard = true},
      {.id = C::Print, .title = "Print, with a preview", .keys = {{Qt::Key_P, true}}, .needsBoard = true},
      {.id = C::Version,
       .title = "Version",
       .button = 14,
       .buttonName = "versionButton",
       .caption = "&Ver",
       .hint = "Help",
       .characters = "H"},
      {.id = C::Exit,
       .title = "Exit",
       .button = 15,
       .buttonName = "exitButton",
       .caption = "E&xit",
       .hint = "Exit",
       .characters = "\x1b"},
      {.id = C::Help, .title = "List of commands", .keys = {{Qt::Key_F1, false}}},
      // Where notes and unit records are kept: a setting, seldom changed, with no key.
      {.id = C::Records, .title = "Records: this computer or a shared server..."},
      // What a unit of the board's coordinates is, for the page's scale bar.
      {.id = C::BoardUnit, .title = "The board's unit: mm, mil or \xB5m...", .needsBoard = true},
      {.id = C::Pick, .title = "Pick a pin or nail", .gesture = "left click", .runnable = false},
      {.id = C::QuickMove, .title = "Centre on a point, then pick", .gesture = "Shift + left click", .runnable = false},
      {.id = C::Trace, .title = "Trace a net", .gesture = "Ctrl + left click on a pin", .runnable = false},
      {.id = C::ZoomBox, .title = "Zoom box", .gesture = "right-button drag", .runnable = false},
      {.id = C::WheelZoom, .title = "Zoom about the pointer", .gesture = "wheel, pinch", .runnable = false},
      {.id = C::Pan, .title = "Pan", .gesture = "middle-button drag, Shift + wheel, Ctrl + wheel", .runnable = false},
      {.id = C::Hover,
       .title = "What is under the pointer",
       .gesture = "rest the pointer on a pin or nail",
       .runnable = false},
      {.id = C::Drop,
       .title = "Load a folder",
       .gesture = "drop it, or one of its board files, on the window",
       .runnable = false},
  };
  return table;
}

// Esc and space get names because neither reads clearly as a single character in a menu.
QString CharacterName(char c) {
  switch (c) {
  case '\x1b':
    return QStringLiteral("Esc");
  case ' ':
    return QStringLiteral("space");
  default:
    return QString(QChar::fromLatin1(c));
  }
}

} // namespace

const std::vector<Command> &CommandTable() {
  // Built on the first call only; references into it stay valid for the whole run, which CommandOf
  // and ToolBarCommands rely on.
  static const std::vector<Command> table = MakeTable();
  return table;
}

const Command &CommandOf(CommandId id) {
  const std::vector<Command> &table = CommandTable();
  // A linear search; the table is small and ids are looked up one at a time.
  const auto it = std::find_if(table.begin(), table.end(), [id](const Command &c) { return c.id == id; });
  return *it; // every id has its row: the table test sees to it
}

std::vector<CommandId> ToolBarCommands() {
  std::vector<const Command *> buttons;
  for (const Command &c : CommandTable())
    if (c.button > 0)
      buttons.push_back(&c);
  // Sorted by slot, not table order: Turn (9) comes before Flip (8) in the table, yet Flip goes
  // first on the bar, after Load (1) and the two searches (2, 3).
  std::sort(buttons.begin(), buttons.end(), [](const Command *a, const Command *b) { return a->button < b->button; });
  std::vector<CommandId> ids;
  for (const Command *c : buttons)
    ids.push_back(c->id);
  return ids;
}

QChar AcceleratorOf(const QString &caption) {
  const qsizetype i = caption.indexOf(QLatin1Char('&'));
  // The letter after the first ampersand, upper-cased: "O&pen" gives P; no ampersand, or one at
  // the end, gives a null QChar.
  return i >= 0 && i + 1 < caption.size() ? caption.at(i + 1).toUpper() : QChar();
}

QString KeyName(const KeyChord &chord) {
  QString name;
  switch (chord.key) {
  case Qt::Key_Left:
    name = QStringLiteral("\u2190");
    break;
  case Qt::Key_Up:
    name = QStringLiteral("\u2191");
    break;
  case Qt::Key_Right:
    name = QStringLiteral("\u2192");
    break;
  case Qt::Key_Down:
    name = QStringLiteral("\u2193");
    break;
  case Qt::Key_Home:
    name = QStringLiteral("Home");
    break;
  case Qt::Key_End:
    name = QStringLiteral("End");
    break;
  case Qt::Key_Escape:
    name = QStringLiteral("Esc");
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    name = QStringLiteral("Enter");
    break;
  default:
    // F keys are named by their offset from F1, so Key_F3 gives "F3"; printable ASCII keys show as
    // their character, anything else as its code.
    if (chord.key >= Qt::Key_F1 && chord.key <= Qt::Key_F35)
      name = QStringLiteral("F%1").arg(chord.key - Qt::Key_F1 + 1);
    else if (chord.key >= 0x20 && chord.key < 0x7F)
      name = QString(QChar(chord.key));
    else
      name = QStringLiteral("key %1").arg(chord.key);
  }
  if (chord.shift)
    name = QStringLiteral("Shift+") + name;
  // Shift is prefixed first and Ctrl outside it, giving "Ctrl+Shift+X".
  return chord.ctrl ? QStringLiteral("Ctrl+") + name : name;
}

QString KeysText(const Command &command) {
  QStringList parts;
  const QString caption = QString::fromLatin1(command.caption);
  if (!caption.isEmpty()) {
    // The caption without its ampersand, then its accelerator letter: "L&eft" gives "Left" and
    // "E".
    parts << QString(caption).remove(QLatin1Char('&'));
    parts << QString(AcceleratorOf(caption));
  }
  for (const char *c = command.characters; *c; ++c) {
    const QChar upper = QChar::fromLatin1(*c).toUpper();
    // A tool button's letter goes to its button first while it is enabled.
    const Command *shadow = nullptr;
    // If several buttons match, the last in the table counts. ProbeSearch's "O" matches ZoomOut's
    // "&Out", a view button, so it reads "O with no board".
    for (const Command &other : CommandTable())
      if (other.button > 0 && AcceleratorOf(QString::fromLatin1(other.caption)) == upper)
        shadow = &other;
    // A letter no button claims, or that the command's own button claims, is listed as is: Load's
    // "F" gives "F".
    if (!shadow || shadow->id == command.id)
      parts << CharacterName(*c);
    else if (shadow->viewButton)
      parts << CharacterName(*c) + QStringLiteral(" with no board");
    // A letter of a button that is never disabled never reaches the table.
  }
  for (const KeyChord &chord : command.keys)
    parts << KeyName(chord);
  if (*command.gesture)
    parts << QString::fromLatin1(command.gesture);
  // Duplicates are dropped after naming, so ShowFound's Return and Enter chords, both named
  // "Enter", appear once.
  parts.removeDuplicates();
  return parts.join(QStringLiteral(", "));
}

Commands::Commands(CommandGuard guard, QObject *parent) : QObject(parent), guard_(std::move(guard)) {}

void Commands::Bind(CommandId id, std::function<void()> run) { run_[static_cast<std::size_t>(id)] = std::move(run); }

void Commands::Run(CommandId id) {
  const std::function<void()> &run = run_[static_cast<std::size_t>(id)];
  // Unbound ids do nothing; bound work always runs inside the guard given at construction.
  if (run)
    guard_(run);
}

void Commands::SetBoardShown(bool shown) {
  // Both flags follow the same call; EnabledChanged lets listeners refresh buttons and menus.
  boardShown_ = shown;
  buttonsEnabled_ = shown;
  emit EnabledChanged();
}

// Commands that are not view buttons are always enabled; view buttons only while a board is shown.
bool Commands::Enabled(CommandId id) const { return !CommandOf(id).viewButton || buttonsEnabled_; }

bool Commands::Runnable(CommandId id) const {
  const Command &c = CommandOf(id);
  // Runnable needs the row's runnable flag, a bound function, and a shown board when needsBoard is
  // set: Fit with no board is false, so its menu item is greyed.
  return c.runnable && run_[static_cast<std::size_t>(id)] && (!c.needsBoard || boardShown_);
}

} // namespace kelvo
