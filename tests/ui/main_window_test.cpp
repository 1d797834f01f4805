// The main window at start-up: loading from the program's folder, the tool
// bar and status bar, the width rule, "Files not find!" and the error guard.
#include <QBackingStore>
#include <QExposeEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <filesystem>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "search/Marking.h"
#include "support/TempDir.h"
#include "ui/commands/CommandMenu.h"
#include "ui/dialogs/MessageBoxes.h"
#include "view/Mapping.h"

using namespace kelvo;
using kelvo::test::AnswerMessageBox;
using kelvo::test::SeenBox;
using kelvo::test::TempDir;

namespace {

// The twelve buttons that need a loaded board. Together with the three in kAlwaysButtons, which
// stay enabled even when a file is missing, they make up the fifteen buttons of the tool bar.
const char *const kViewButtons[] = {"probeSearchButton", "componentSearchButton", "leftButton",    "upButton",
                                    "downButton",        "rightButton",           "flipButton",    "turnButton",
                                    "zoomInButton",      "homeViewButton",        "zoomOutButton", "redrawButton"};
const char *const kAlwaysButtons[] = {"loadButton", "versionButton", "exitButton"};

// With 20480 giving 20 world units per pixel, each 1024 of scale is one world unit per pixel. At
// 10240 the pin at 4000 falls at pixel 400, and the outline's 2000 and 12000 fall at 200 and 1200.
BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 20480; // 20 world units per pixel at the base scale
  b.Pins = {MakePin("U12", 3, 4000, 4000, "T", "GND", 117), MakePin("R1", 1, 6000, 5000, "B", "VCC", 2)};
  b.Nails = {MakeNail(117, 8000, 4000, "T")};
  b.Parts = {MakePart("U12", 3000, 3000, 5000, 5000, "T")};
  b.Outline = {MakeOutlinePoint(2000, 2000, "T"), MakeOutlinePoint(2000, 2000, "B"), MakeOutlinePoint(12000, 2000, "T"),
               MakeOutlinePoint(12000, 9000, "T")};
  return b;
}

} // namespace

class MainWindowTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  // Shows a fresh main window whose program folder holds `board` (or, with
  // `breakFile`, the board less that file) and waits for its start-up.
  void Start(const char *breakFile = nullptr, SeenBox *box = nullptr) {
    // MakeWindow writes the board into the program folder. Removing a file between that and
    // ShowWindow makes the start-up find it missing. The box answerer is armed before showing, so
    // a box raised during start-up is answered.
    MakeWindow(Board(), false);
    if (breakFile)
      std::filesystem::remove(dir->File(breakFile));
    if (box)
      AnswerMessageBox(box);
    QVERIFY(ShowWindow());
  }

private slots:
  // A mode one test turns on is remembered for the next window: each starts
  // from nothing remembered.
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear(); }
  void cleanup() { CloseWindow(); }

  // StatusText(4) and StatusText(5) are the side and rotation fields, the fifth and sixth labels
  // of the status bar.
  void startUpLoadsTheProgramFolderAndShowsTheTopSide() {
    Start();
    QCOMPARE(QString::fromStdString(state->DataDir), QString::fromStdString(dir->Folder()));
    QCOMPARE(state->PinCount, 2);
    QVERIFY(state->CurSide == kTop);
    QCOMPARE(state->Palette[13], kRed);
    QCOMPARE(state->HomeX, 4000.0);
    QCOMPARE(form->StatusText(4), QStringLiteral("T/B: Top"));
    QCOMPARE(form->StatusText(5), QStringLiteral("Rotation: 0"));
    for (const char *name : kViewButtons)
      QVERIFY2(form->Button(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(form->isMaximized());
    // The scale follows the maximised width.
    QCOMPARE(state->Scale, StartingScaleFor(form->frameGeometry().width()));
  }

  // With the nails file gone, "Files not find!" is shown once, the view buttons are disabled,
  // Load, Ver and Exit stay enabled, and Scale stays 0. The second answerer waits 300 ms while the
  // window is hidden, shown and activated, and after 400 ms it must not have seen a box.
  void startUpWithAMissingFileSaysFilesNotFindOnceAndDisablesTheViewButtons() {
    SeenBox box;
    Start(kNailsFile, &box);
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Files not find!"));
    QCOMPARE(box.title, QStringLiteral("Kelvo"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    for (const char *name : kViewButtons)
      QVERIFY2(!form->Button(QString::fromLatin1(name))->isEnabled(), name);
    for (const char *name : kAlwaysButtons)
      QVERIFY2(form->Button(QString::fromLatin1(name))->isEnabled(), name);
    QCOMPARE(state->Scale, 0);
    // Activating the window again does not repeat the start-up.
    SeenBox again;
    AnswerMessageBox(&again, QStringLiteral("OK"), 300);
    form->hide();
    form->show();
    form->activateWindow();
    QTest::qWait(400);
    QVERIFY(!again.seen);
  }

  // Rows on each side of both edges of the rule: 1023 gives 20480, 1024 and 1279 give 18480, and
  // 1280 gives 15480.
  void widthRuleChoosesTheStartingScale_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("scale");
    QTest::newRow("1023") << 1023 << 20480;
    QTest::newRow("1024") << 1024 << 18480;
    QTest::newRow("1279") << 1279 << 18480;
    QTest::newRow("1280") << 1280 << 15480;
  }

  void widthRuleChoosesTheStartingScale() {
    QFETCH(int, width);
    QFETCH(int, scale);
    Start();
    form->showNormal();
    // The frame width minus the client width gives the border. Setting the client to width - frame
    // makes the outer frame exactly `width`, which is the width the rule reads.
    const int frame = form->frameGeometry().width() - form->width();
    form->setGeometry(10, 10, width - frame, 600);
    QTRY_COMPARE(form->frameGeometry().width(), width);
    // Loads again so the scale is chosen afresh from the new width.
    form->Session().LoadAndShow();
    QCOMPARE(state->Scale, scale);
  }

  // Fifteen buttons, each 43 pixels wide at top 2, placed edge to edge from x = 0. The last one
  // starts at 14 * 43 = 602.
  void toolBarHoldsTheFifteenButtonsInOrder() {
    Start();
    struct Expected {
      const char *name, *caption, *hint;
    };
    const Expected buttons[] = {{"loadButton", "&Load", "Load"},
                                {"probeSearchButton", "O&pen", "Open"},
                                {"componentSearchButton", "&Comp", "Comp"},
                                {"leftButton", "L&eft", ""},
                                {"upButton", "&Up", ""},
                                {"downButton", "&Down", ""},
                                {"rightButton", "&Right", ""},
                                {"flipButton", "&Back", ""},
                                {"turnButton", "&Turn", ""},
                                {"zoomInButton", "&In", ""},
                                {"homeViewButton", "&Zoom", ""},
                                {"zoomOutButton", "&Out", ""},
                                {"redrawButton", "Dr&aw", "Refresh"},
                                {"versionButton", "&Ver", "Help"},
                                {"exitButton", "E&xit", "Exit"}};
    int left = 0;
    for (const Expected &s : buttons) {
      QToolButton *b = form->Button(QString::fromLatin1(s.name));
      QVERIFY2(b, s.name);
      QCOMPARE(b->text(), QString::fromLatin1(s.caption));
      QCOMPARE(b->toolTip(), QString::fromLatin1(s.hint));
      QCOMPARE(b->geometry().left(), left);
      QCOMPARE(b->geometry().top(), 2);
      QCOMPARE(b->width(), 43);
      QCOMPARE(b->focusPolicy(), Qt::NoFocus);
      QCOMPARE(b->parentWidget()->objectName(), QStringLiteral("toolBar"));
      left += 43;
    }
    auto *logo = form->findChild<QLabel *>(QStringLiteral("logo"));
    QVERIFY(logo);
    // The label is 112 by 41, but its pixmap is 100 by 56, taller than the label.
    QCOMPARE(logo->size(), QSize(112, 41));
    QCOMPARE(logo->geometry().right(), form->width() - 1);
    QCOMPARE(logo->pixmap().size(), QSize(100, 56));
  }

  // Left of the logo and clear of the fifteen buttons, at any width; where
  // the window is too narrow for both, the buttons keep their room.
  void theMenuButtonSitsLeftOfTheLogoClearOfTheFifteenButtons_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("1600") << 1600;
    QTest::newRow("900") << 900;
    // 15 * 43 + 4 + 56 + 2 + 112 = 819, the narrowest width at which the menu button must also
    // clear the logo. At 700 only clearing the buttons is checked.
    QTest::newRow("just room for both") << 15 * 43 + 4 + 56 + 2 + 112;
    QTest::newRow("too narrow for both") << 700;
  }

  void theMenuButtonSitsLeftOfTheLogoClearOfTheFifteenButtons() {
    QFETCH(int, width);
    Start();
    QVERIFY(ResizeWindow(width, 600));
    auto *menu = form->findChild<QToolButton *>(QStringLiteral("menuButton"));
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->focusPolicy(), Qt::NoFocus);
    QVERIFY(qobject_cast<CommandMenu *>(menu->menu()));
    QCOMPARE(menu->parentWidget()->objectName(), QStringLiteral("toolStrip"));
    const QRect exit = form->Button(QStringLiteral("exitButton"))->geometry();
    // 15 * 43 - 1 = 644: the buttons stay put at every width.
    QCOMPARE(exit.right(), 15 * 43 - 1); // the fifteen where they always were
    QVERIFY(menu->geometry().left() > exit.right());
    // The menu button lies within the 41-pixel height of the strip.
    QVERIFY(menu->geometry().top() >= 0 && menu->geometry().bottom() < 41);
    auto *logo = form->findChild<QLabel *>(QStringLiteral("logo"));
    if (width >= 15 * 43 + 4 + 56 + 2 + 112)
      QVERIFY(menu->geometry().right() < logo->geometry().left());
  }

  // An item of the menu runs its command as its key would.
  void theMenusItemsRunTheirCommands() {
    // Rebuild fills the menu before its items are read. The item is found by its command id, not
    // by its text.
    Start();
    auto *menu = qobject_cast<CommandMenu *>(form->findChild<QToolButton *>(QStringLiteral("menuButton"))->menu());
    QVERIFY(menu);
    menu->Rebuild();
    QAction *twoSides = nullptr;
    for (QAction *item : menu->actions())
      if (CommandMenu::CommandOfItem(item) == CommandId::TwoSides)
        twoSides = item;
    QVERIFY(twoSides);
    QVERIFY(twoSides->isEnabled());
    QVERIFY(twoSides->isCheckable() && !twoSides->isChecked());
    twoSides->trigger();
    QVERIFY(form->Canvas().View().TwoSides());
    // Made afresh as it opens: the mode's mark follows.
    menu->Rebuild();
    for (QAction *item : menu->actions())
      if (CommandMenu::CommandOfItem(item) == CommandId::TwoSides)
        QVERIFY(item->isChecked());
  }

  // Built without showing and on an empty state with a folder that does not exist. Only five
  // widths are given, because the last field's width is not checked. Each label is 2 narrower than
  // its slot, and the left edges run 0, 100, 180, 440, 590, 690.
  void statusBarHasSixFieldsWithTheirWidthsAndStartingTexts() {
    state = std::make_unique<BoardState>();
    form = std::make_unique<MainWindow>(*state, "/nonexistent");
    const int widths[] = {100, 80, 260, 150, 100};
    const char *texts[] = {"Part:", "Pin:", "Net:", "Probe:", "T/B:", "Rotation:"};
    const char *names[] = {"partField", "pinField", "netField", "probeField", "sideField", "rotationField"};
    auto *bar = form->findChild<QFrame *>(QStringLiteral("statusBar"));
    QVERIFY(bar);
    QCOMPARE(bar->height(), 21);
    QCOMPARE(bar->geometry().bottom(), form->height() - 1);
    int x = 0;
    for (int i = 0; i < 6; ++i) {
      auto *l = bar->findChild<QLabel *>(QString::fromLatin1(names[i]));
      QVERIFY(l);
      QCOMPARE(l->text(), QString::fromLatin1(texts[i]));
      QCOMPARE(l->x(), x);
      if (i < 5) {
        QCOMPARE(l->width() + 2, widths[i]);
        x += widths[i];
      }
    }
  }

  // The first Redraw follows the resize, and the second follows the change to Scale 10240: the
  // outline at y 2000 falls on pixel row 200, and x 2000..12000 spans pixels 200..1200, so 600
  // lies on it.
  void picturePixelsComeFromTheMappingAndSurviveAnUncover() {
    Start();
    form->showNormal();
    form->setGeometry(0, 0, 900, 700);
    QTRY_COMPARE(form->width(), 900);
    form->Run(CommandId::Redraw);
    state->Scale = 10240; // 10 world units per pixel: pin U12.3 at (400, 400)
    form->Run(CommandId::Redraw);
    const QImage img = form->Surface().Image();
    // Outline from (200, 200) to (1200, 200): red along y = 200.
    QCOMPARE(img.pixelColor(600, 200), QColor(255, 0, 0));
    // The pin's circle spans x 400..402, y 398..400 (markers are 2 pixels).
    bool blue = false;
    // The search runs one pixel beyond the circle on each side, x 399..403 and y 397..401.
    for (int y = 397; y <= 401; ++y)
      for (int x = 399; x <= 403; ++x)
        blue = blue || img.pixelColor(x, y) == QColor(0, 0, 255);
    QVERIFY(blue);
    // Pixel (450, 450) lies inside U12's box, which spans 300..500 at this scale, and away from
    // its edges.
    QCOMPARE(img.pixelColor(450, 450), QColor(0, 0, 0));
    // Covered and uncovered: the window system has erased what the window
    // showed and asks for it again with an expose.
    const auto onScreen = [this] { return form->screen()->grabWindow(form->winId()).toImage(); };
    QTRY_COMPARE(onScreen().pixelColor(600, 200), QColor(255, 0, 0));
    const QRect all(QPoint(0, 0), form->size());
    QBackingStore *store = form->backingStore();
    // Black is painted straight onto the backing store and flushed, so the screen loses the
    // picture. The expose sent afterwards must bring the outline back on its own.
    store->beginPaint(all);
    {
      QPainter erase(store->paintDevice());
      erase.fillRect(all, Qt::black);
    }
    store->endPaint();
    store->flush(all);
    QCOMPARE(onScreen().pixelColor(600, 200), QColor(0, 0, 0));
    QExposeEvent expose{QRegion(all)};
    QCoreApplication::sendEvent(form->windowHandle(), &expose);
    QTRY_COMPARE(onScreen().pixelColor(600, 200), QColor(255, 0, 0));
    QCOMPARE(onScreen().pixelColor(450, 450), QColor(0, 0, 0));
  }

  // The first command throws, and the error box shows the message with a full stop added. The
  // second command still runs, which shows the program went on after the error.
  void errorEscapingACommandShowsTheErrorBoxAndTheProgramGoesOn() {
    Start();
    SeenBox box;
    AnswerMessageBox(&box);
    bool after = false;
    form->RunCommand([] { throw ConvertError("7a"); });
    form->RunCommand([&] { after = true; });
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Kelvo"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, QStringLiteral("'7a' is not a valid integer value."));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(after);
  }

  // A full stop is added after 'e' and '/', which sort after '.', but not after '.', '!' or ',',
  // which do not. An empty message stays empty.
  void errorBoxTextAddsAFullStopOnlyAfterCharactersSortingAfterIt_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "bad value"
                            << "bad value.";
    QTest::newRow("quote") << "'' is not a valid integer value"
                           << "'' is not a valid integer value.";
    QTest::newRow("full stop") << "done."
                               << "done.";
    QTest::newRow("exclamation") << "stop!"
                                 << "stop!";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("slash") << "a/"
                           << "a/.";
    QTest::newRow("empty") << ""
                           << "";
  }

  void errorBoxTextAddsAFullStopOnlyAfterCharactersSortingAfterIt() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
  }

private:
  // The scale the start-up chooses for a frame width. For example 1279 is under 1280 but at least
  // 1024, so it gives 18480.
  static int StartingScaleFor(int width) { return width >= 1280 ? 15480 : width >= 1024 ? 18480 : 20480; }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
