// The whole key map through the router, without a window: which command each
// key runs with a board shown and without one, the buttons enabled by a real
// set of commands; and the list of commands (F1)
// and the menu of the tool strip telling the truth: every key a row or an
// item names runs that row's command.
#include <QAction>
#include <QTableWidget>
#include <QTest>
#include <map>
#include <optional>

#include "ui/commands/CommandMenu.h"
#include "ui/commands/Commands.h"
#include "ui/commands/HelpWindow.h"
#include "ui/commands/KeyRouter.h"

using namespace kelvo;

namespace {

using C = CommandId;

// A key as a test names it: a character ("A", "+", " "), "Alt+X",
// "Keypad4", or a named key with modifiers.
KeyPress Press(const QString &name) {
  static const std::map<QString, int> named = {
      {QStringLiteral("Esc"), Qt::Key_Escape},   {QStringLiteral("space"), Qt::Key_Space},
      {QStringLiteral("Home"), Qt::Key_Home},    {QStringLiteral("F1"), Qt::Key_F1},
      {QStringLiteral("F5"), Qt::Key_F5},        {QStringLiteral("F3"), Qt::Key_F3},
      {QStringLiteral("Enter"), Qt::Key_Return}, {QStringLiteral("\u2190"), Qt::Key_Left},
      {QStringLiteral("\u2191"), Qt::Key_Up},    {QStringLiteral("\u2192"), Qt::Key_Right},
      {QStringLiteral("\u2193"), Qt::Key_Down},  {QStringLiteral("Left"), Qt::Key_Left},
      {QStringLiteral("Up"), Qt::Key_Up},        {QStringLiteral("Right"), Qt::Key_Right},
      {QStringLiteral("Down"), Qt::Key_Down},
  };
  KeyPress p;
  QString rest = name;
  if (rest.startsWith(QLatin1String("Ctrl+"))) {
    p.modifiers |= Qt::ControlModifier;
    rest = rest.mid(5);
  }
  if (rest.startsWith(QLatin1String("Shift+"))) {
    p.modifiers |= Qt::ShiftModifier;
    rest = rest.mid(6);
  }
  if (rest.startsWith(QLatin1String("Alt+"))) {
    p.modifiers |= Qt::AltModifier;
    rest = rest.mid(4);
  }
  if (rest.startsWith(QLatin1String("Keypad"))) {
    p.modifiers |= Qt::KeypadModifier;
    rest = rest.mid(6);
  }
  if (const auto it = named.find(rest); it != named.end()) {
    p.key = it->second;
    if (p.key == Qt::Key_Escape)
      p.text = QStringLiteral("\x1b");
    else if (p.key == Qt::Key_Return)
      p.text = QStringLiteral("\r");
    else if (p.key == Qt::Key_Space)
      p.text = QStringLiteral(" ");
  } else {
    const QChar c = rest.at(0);
    p.key = c.toUpper().unicode();
    // What a keyboard types: Ctrl makes control characters, Alt with a
    // letter types nothing on X11.
    if (p.modifiers & Qt::ControlModifier)
      p.text = c.isLetter() ? QString(QChar(c.toUpper().unicode() - '@')) : QString(c);
    else if (!(p.modifiers & Qt::AltModifier))
      p.text = rest;
  }
  return p;
}

// The buttons enabled as the window's own commands have them once a board
// loaded or failed to.
std::optional<C> Route(const QString &key, bool boardShown) {
  Commands commands([](const std::function<void()> &) {});
  commands.SetBoardShown(boardShown);
  const std::optional<KeyRoute> r = RouteKey(Press(key), [&commands](C id) { return commands.Enabled(id); });
  return r ? std::optional<C>(r->command) : std::nullopt;
}

QString Name(std::optional<C> id) { return id ? QString::fromLatin1(CommandOf(*id).title) : QStringLiteral("nothing"); }

} // namespace

class KeyRouterTest : public QObject {
  Q_OBJECT

private slots:
  void everyKeyRunsItsCommand_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("withBoard");
    QTest::addColumn<QString>("withoutBoard");
    struct Row {
      const char *key;
      std::optional<C> with, without;
    };
    const std::optional<C> none;
    // clang-format off
    const Row rows[] = {
        {"A", C::Redraw, none},          {"B", C::Flip, C::ShowBottom},   {"C", C::ComponentSearch, C::ComponentSearch},
        {"D", C::PanDown, none},         {"E", C::PanLeft, none},         {"F", C::Load, C::Load},
        {"H", C::Version, C::Version},   {"I", C::ZoomIn, none},          {"L", C::Load, C::Load},
        {"O", C::ZoomOut, C::ProbeSearch}, {"P", C::ProbeSearch, none},  {"R", C::PanRight, C::Turn},
        {"T", C::Turn, C::ShowTop},      {"U", C::PanUp, none},           {"V", C::Version, C::Version},
        {"X", C::Exit, C::Exit},         {"Z", C::HomeView, none},
        {"G", none, none},               {"Q", none, none},               {"W", none, none},
        {"Y", none, none},               {"1", none, none},               {"0", none, none},
        {"Esc", C::Exit, C::Exit},       {"space", C::Redraw, C::Redraw},
        {"+", C::ZoomIn, C::ZoomIn},     {"-", C::ZoomOut, C::ZoomOut},
        {"2", C::PanUp, C::PanUp},       {"4", C::PanRight, C::PanRight},
        {"6", C::PanLeft, C::PanLeft},   {"8", C::PanDown, C::PanDown},
        {"Keypad4", C::PanRight, C::PanRight}, {"Keypad8", C::PanDown, C::PanDown},
        {"Left", C::PanRight, C::PanRight},   {"Up", C::PanDown, C::PanDown},
        {"Right", C::PanLeft, C::PanLeft},    {"Down", C::PanUp, C::PanUp},
        // With Alt a letter goes to an enabled button or nowhere.
        {"Alt+I", C::ZoomIn, none},      {"Alt+O", C::ZoomOut, none},     {"Alt+V", C::Version, C::Version},
        {"Alt+b", C::Flip, none},        {"Alt+F", none, none},
        // Keys without a character, and Ctrl with a key.
        {"Home", C::Fit, C::Fit},        {"Ctrl+0", C::Fit, C::Fit},      {"F1", C::Help, C::Help},
        {"Ctrl+F", C::Find, C::Find},    {"Ctrl+V", C::PasteReport, C::PasteReport},
        {"Ctrl+B", C::TwoSides, C::TwoSides}, {"Ctrl+S", C::Export, C::Export},
        {"Ctrl+P", C::Print, C::Print},  {"Ctrl+D", C::Names, C::Names},
        {"Ctrl+L", C::Lists, C::Lists},  {"Ctrl+C", C::Copy, C::Copy},
        {"Ctrl+N", C::Note, C::Note},    {"F5", C::RefreshNotes, C::RefreshNotes}, {"Ctrl+Q", none, none},
        {"Ctrl+O", C::OpenBoard, C::OpenBoard}, {"Ctrl+M", C::BottomFromBelow, C::BottomFromBelow},
        // The found rows: Show, then the next and the previous row.
        {"Ctrl+Enter", C::ShowFound, C::ShowFound}, {"F3", C::NextFound, C::NextFound},
        {"Shift+F3", C::PreviousFound, C::PreviousFound}, {"Ctrl+Shift+F3", C::PreviousFound, C::PreviousFound},
        {"Enter", none, none},          {"Shift+Home", C::Fit, C::Fit},
    };
    // clang-format on
    for (const Row &r : rows) {
      QTest::newRow(r.key) << QString::fromUtf8(r.key) << Name(r.with) << Name(r.without);
      // A letter typed in lower case acts as in upper case.
      const QString key = QString::fromUtf8(r.key);
      if (key.size() == 1 && key.at(0).isUpper()) {
        const QByteArray lower = key.toLower().toLatin1();
        QTest::newRow(lower.constData()) << key.toLower() << Name(r.with) << Name(r.without);
      }
    }
  }

  void everyKeyRunsItsCommand() {
    QFETCH(QString, key);
    QFETCH(QString, withBoard);
    QFETCH(QString, withoutBoard);
    QCOMPARE(Name(Route(key, true)), withBoard);
    QCOMPARE(Name(Route(key, false)), withoutBoard);
  }

  void everyCommandHasOneRowAndTheToolBarItsFifteenButtons() {
    for (int i = 0; i < static_cast<int>(C::Count); ++i) {
      int rows = 0;
      for (const Command &c : CommandTable())
        rows += static_cast<int>(c.id) == i ? 1 : 0;
      QCOMPARE(rows, 1);
    }
    QStringList captions;
    for (C id : ToolBarCommands())
      captions << QString::fromLatin1(CommandOf(id).caption);
    QCOMPARE(captions, (QStringList{"&Load", "O&pen", "&Comp", "L&eft", "&Up", "&Down", "&Right", "&Back", "&Turn",
                                    "&In", "&Zoom", "&Out", "Dr&aw", "&Ver", "E&xit"}));
  }

  // Each row of the list names its keys; each of them, pressed as the row
  // says (a letter "with no board" while none is shown), runs the row's own
  // command. Mouse actions are only told.
  void theListOfCommandsTellsTheTruth() {
    Commands commands([](const std::function<void()> &) {});
    HelpWindow help(CommandEntries(commands));
    auto *table = help.findChild<QTableWidget *>(QStringLiteral("helpTable"));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), static_cast<int>(CommandTable().size()));
    int keysChecked = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
      const QString title = table->item(row, 0)->text();
      const Command *command = nullptr;
      for (const Command &c : CommandTable())
        if (QString::fromLatin1(c.title) == title)
          command = &c;
      QVERIFY2(command, qPrintable(title));
      const QString caption = QString(QString::fromLatin1(command->caption)).remove(QLatin1Char('&'));
      for (const QString &said : table->item(row, 1)->text().split(QStringLiteral(", "))) {
        if (said == caption)
          continue; // the button itself
        if (said == QString::fromLatin1(command->gesture) || QString::fromLatin1(command->gesture).contains(said))
          continue;
        const bool onlyWithoutBoard = said.endsWith(QLatin1String(" with no board"));
        const QString key = onlyWithoutBoard ? said.left(said.size() - 14) : said;
        const bool board = !onlyWithoutBoard;
        QCOMPARE(Name(Route(key, board)), QString::fromLatin1(command->title));
        ++keysChecked;
      }
    }
    QVERIFY(keysChecked > 30);
  }

  // The menu holds every command that has no tool button and is not the
  // pointer's alone, once each, in the list's order; each item names the
  // keys of its command, and each of those keys runs that very command. An
  // item is enabled as its command can run.
  void theMenuListsEveryCommandWithoutAButtonWithTheKeysTheRouterUses_data() {
    QTest::addColumn<bool>("boardShown");
    QTest::newRow("a board shown") << true;
    QTest::newRow("no board") << false;
  }

  void theMenuListsEveryCommandWithoutAButtonWithTheKeysTheRouterUses() {
    QFETCH(bool, boardShown);
    Commands commands([](const std::function<void()> &work) { work(); });
    std::vector<C> ran;
    for (const Command &c : CommandTable())
      commands.Bind(c.id, [&ran, id = c.id] { ran.push_back(id); });
    commands.SetBoardShown(boardShown);
    CommandMenu menu(commands, {});
    std::vector<C> expected, listed;
    for (const Command &c : CommandTable())
      if (c.button == 0 && c.runnable)
        expected.push_back(c.id);
    int keysChecked = 0, withKeys = 0;
    for (QAction *item : menu.actions()) {
      const std::optional<C> id = CommandMenu::CommandOfItem(item);
      if (!id)
        continue;
      listed.push_back(*id);
      const Command &command = CommandOf(*id);
      const QStringList parts = item->text().split(QLatin1Char('\t'));
      QCOMPARE(parts.size(), 2);
      QCOMPARE(parts[0], QString::fromLatin1(command.title));
      QCOMPARE(parts[1], KeysText(command));
      withKeys += parts[1].isEmpty() ? 0 : 1; // a setting such as Records has none
      for (const QString &said : parts[1].split(QStringLiteral(", "))) {
        if (QString::fromLatin1(command.gesture).contains(said))
          continue;
        const bool onlyWithoutBoard = said.endsWith(QLatin1String(" with no board"));
        const QString key = onlyWithoutBoard ? said.left(said.size() - 14) : said;
        QCOMPARE(Name(Route(key, !onlyWithoutBoard)), QString::fromLatin1(command.title));
        ++keysChecked;
      }
      QCOMPARE(item->isEnabled(), commands.Runnable(*id));
      QCOMPARE(item->isEnabled(), boardShown || !command.needsBoard);
    }
    QCOMPARE(listed, expected);
    QVERIFY(withKeys > 10 && keysChecked >= withKeys);
    // An item runs its own command.
    for (QAction *item : menu.actions())
      if (CommandMenu::CommandOfItem(item) == C::Find)
        item->trigger();
    QCOMPARE(ran, std::vector<C>{C::Find});
  }

  // Recent boards in the menu: newest first, each opening its folder as
  // stored; a name shows as one line of itself, its "&" and tab no markup.
  void theMenuOpensTheRecentBoardsAsTheyAreNamed() {
    Commands commands([](const std::function<void()> &work) { work(); });
    const std::vector<std::string> recent = {"/boards/A&B/", "/boards/tab\there/", "/boards/b\xff<b>x</b>/"};
    std::vector<std::string> opened;
    CommandMenu::Hooks hooks;
    hooks.recent = [&] { return recent; };
    hooks.openRecent = [&](const std::string &f) { opened.push_back(f); };
    CommandMenu menu(commands, hooks);
    QStringList texts;
    for (QAction *item : menu.actions())
      if (!CommandMenu::FolderOfItem(item).empty()) {
        texts << item->text();
        item->trigger();
      }
    QCOMPARE(texts, (QStringList{QStringLiteral("/boards/A&&B"), QStringLiteral("/boards/tab\uFFFDhere"),
                                 QStringLiteral("/boards/b\uFFFD<b>x</b>")}));
    QCOMPARE(opened, recent);
    // Every text that is no command's shows no key column.
    for (QAction *item : menu.actions())
      if (!CommandMenu::CommandOfItem(item))
        QVERIFY2(!item->text().contains(QLatin1Char('\t')), qPrintable(item->text()));
  }
};

QTEST_MAIN(KeyRouterTest)
#include "key_router_test.moc"
