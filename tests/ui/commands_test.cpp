// The commands behind the dialogs and the keyboard on the real main window:
// the two searches, Load, Ver and Exit, and the key map.
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "support/TempDir.h"
#include "ui/dialogs/ComponentSearchDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/ProbeSearchDialog.h"
#include "view/Transforms.h"

using namespace kelvo;
using kelvo::test::AnswerMessageBox;
using kelvo::test::AnswerSearch;
using kelvo::test::SeenBox;
using kelvo::test::TempDir;
using kelvo::test::WhenModal;

namespace {

BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 20480;
  b.Pins = {MakePin("U12", 3, 4000, 4000, "T", "GND", 117), MakePin("U12", 4, 4200, 4000, "T", "VCC", 118),
            MakePin("R1", 1, 6000, 5000, "B", "N5", 5)};
  b.Nails = {MakeNail(117, 8000, 4000, "T"), MakeNail(5, 9000, 4000, "B"), MakeNail(118, 8000, 4400, "T")};
  b.Parts = {MakePart("U12", 3000, 3000, 5000, 5000, "T"), MakePart("R1", 5900, 4900, 6100, 5100, "B")};
  b.Outline = {MakeOutlinePoint(2000, 2000, "T"), MakeOutlinePoint(2000, 2000, "B"), MakeOutlinePoint(12000, 2000, "T"),
               MakeOutlinePoint(12000, 9000, "T")};
  return b;
}

// Answers every modal window that opens while it lives: records its title
// (and a message box's text) and closes it with its cancel choice.
class ModalCatcher : public QObject {
public:
  ModalCatcher() { qApp->installEventFilter(this); }
  ~ModalCatcher() override { qApp->removeEventFilter(this); }
  QString seen;

protected:
  bool eventFilter(QObject *o, QEvent *e) override {
    auto *w = qobject_cast<QDialog *>(o);
    if (e->type() == QEvent::Show && w && w->isWindow()) {
      seen = w->windowTitle();
      if (auto *box = qobject_cast<QMessageBox *>(w))
        seen += QLatin1Char('|') + box->text();
      QPointer<QDialog> guard(w);
      QTimer::singleShot(0, w, [guard] {
        if (guard)
          guard->reject();
      });
    }
    return false;
  }
};

} // namespace

class CommandsTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  // A main window started on `board` in its program folder. With `dropFile`,
  // that file is then removed and the folder loaded again: "Files not find!"
  // turns the view buttons off while the board stays in memory, so the keys
  // still have coordinates to move.
  void Start(const BoardDescription &board = Board(), const char *dropFile = nullptr) {
    MakeWindow(board, true);
    QVERIFY(ShowWindow());
    if (dropFile) {
      std::filesystem::remove(dir->File(dropFile));
      SeenBox box;
      AnswerMessageBox(&box);
      form->RunCommand([this] { form->Session().LoadAndShow(); });
      QVERIFY(box.seen);
      QCOMPARE(box.text, QStringLiteral("Files not find!"));
    }
  }

  void Click(const char *button) {
    QToolButton *b = form->Button(QString::fromLatin1(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
  }

  std::uint8_t NailColor(int i) { return state->Nails[static_cast<std::size_t>(i)].Color; }
  std::uint8_t PinColor(int i) { return state->Pins[static_cast<std::size_t>(i)].Color; }
  std::uint8_t PartColor(int i) { return state->Parts[static_cast<std::size_t>(i)].Color; }

private slots:
  void cleanup() { CloseWindow(); }

  // ------------------------------------------------------------ searches

  void probeSearchGoesHomeResetsAndMarksTheThreeLines() {
    Start();
    state->Nails[3].Color = 16; // an earlier highlight that must go
    form->Run(CommandId::Turn); // a turn the search undoes
    form->Surface().SetStatusText(0, "Part:U12");
    const auto search = AnswerSearch({"117", "", "5"});
    Click("probeSearchButton");
    QCOMPARE(NailColor(1), 13);
    QCOMPARE(PinColor(1), 13);
    QCOMPARE(PartColor(1), 13);
    QCOMPARE(NailColor(2), 16);
    QCOMPARE(PinColor(3), 16);
    QCOMPARE(PartColor(2), 16);
    QCOMPARE(NailColor(3), 1);
    QCOMPARE(PinColor(2), 1);
    QCOMPARE(state->Rotation, 0);
    QCOMPARE(state->Scale, 20480);
    QCOMPARE(state->Pins[1].X, 4000.0);
    QVERIFY(state->CurSide == kBottom); // the last match, R1's pin, is on the bottom
    QCOMPARE(form->StatusText(4), QStringLiteral("T/B: Bottom"));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:"));
  }

  void componentSearchMarksPinsTheirNailsAndTheBoxAndShowsTheBoxSide() {
    Start();
    const auto search = AnswerSearch({"U12,4", "R1"});
    Click("componentSearchButton");
    QCOMPARE(PinColor(2), 13);
    QCOMPARE(NailColor(3), 13); // probe 118
    QCOMPARE(PartColor(1), 13);
    QCOMPARE(PinColor(1), 1);
    QCOMPARE(PartColor(2), 17);
    QCOMPARE(PinColor(3), 1); // a name alone marks only boxes
    QVERIFY(state->CurSide == kBottom);
  }

  void allLinesEmptyGoesHomeClearsEveryHighlightAndShowsTheTop() {
    BoardDescription b = Board();
    b.Pins[2].Color = 17;
    b.Parts[1].Color = 13;
    Start(b);
    form->Run(CommandId::Flip);
    const auto search = AnswerSearch({});
    Click("probeSearchButton");
    QCOMPARE(PinColor(3), 1);
    QCOMPARE(PartColor(2), 3);
    QVERIFY(state->CurSide == kTop);
  }

  void cancelChangesNothingButTheRedrawAndTheInfoFields() {
    BoardDescription b = Board();
    b.Pins[2].Color = 17;
    Start(b);
    form->Run(CommandId::PanRight);
    form->Run(CommandId::Flip);
    const double x = state->Pins[1].X;
    form->Surface().SetStatusText(0, "Part:U12");
    const auto search = AnswerSearch({"117"}, false);
    Click("componentSearchButton");
    QCOMPARE(state->Pins[1].X, x);
    QVERIFY(state->CurSide == kBottom);
    QCOMPARE(PinColor(3), 17);
    QCOMPARE(NailColor(1), 1);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:"));
  }

  void malformedItemShowsTheErrorBoxKeepsEarlierMarksAndRedrawsAfterTheBox() {
    Start();
    form->Run(CommandId::PanRight);
    SeenBox box;
    // The error box opens after the dialog closes.
    const auto search = AnswerSearch({"5,7a,117", "118"}, true, nullptr, [&box] { AnswerMessageBox(&box); });
    Click("probeSearchButton");
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Kelvo"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, QStringLiteral("'7a' is not a valid integer value."));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(state->Pins[1].X, 4000.0); // the home view ran
    QCOMPARE(NailColor(2), 13);         // item 5, before the bad one
    QCOMPARE(NailColor(1), 1);          // item 117, after it
    QCOMPARE(NailColor(3), 1);          // the next line never ran
    QVERIFY(state->CurSide == kBottom);
    // Drawn once the box closed: picture and side field show the side that
    // the marks moved to, so a click finds what is shown.
    QCOMPARE(form->StatusText(4), QStringLiteral("T/B: Bottom"));
    const QImage img = form->Surface().Image();
    // Nail 5 on the bottom side at (9000, 4000), marked red, at the base
    // scale 20480: pixel (450, 200).
    bool red = false;
    for (int y = 196; y <= 201; ++y)
      for (int x = 449; x <= 455; ++x)
        red = red || img.pixelColor(x, y) == QColor(255, 0, 0);
    QVERIFY(red);
  }

  void searchDialogsOpenEmptyEveryTime() {
    Start();
    const auto search = AnswerSearch({"117", "118", "5"});
    Click("probeSearchButton");
    QStringList seen;
    const auto again = AnswerSearch({}, false, &seen);
    Click("probeSearchButton");
    QCOMPARE(seen, (QStringList{"", "", ""}));
  }

  // ------------------------------------------------------------ Load

  void loadFromAnotherFolderShowsItsBoardAndEnablesTheButtons_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("fromAFailedLoad");
    QTest::newRow("after a failed load") << QByteArray("second board") << true;
    // Its path used to be decoded to text, which could not name it again:
    // "Files not find!" with the board right there.
    QTest::newRow("name in bytes that are not UTF-8") << QByteArray("b_bad\xff\xfe") << false;
  }

  void loadFromAnotherFolderShowsItsBoardAndEnablesTheButtons() {
    QFETCH(QByteArray, name);
    QFETCH(bool, fromAFailedLoad);
    Start(Board(), fromAFailedLoad ? kPinsFile : nullptr);
    QCOMPARE(form->Button("redrawButton")->isEnabled(), !fromAFailedLoad);
    TempDir other;
    const std::string path = other.Path() + "/" + name.toStdString();
    BoardDescription b = Board();
    b.Pins[0].Part = "Q9";
    WriteBoard(path, b);
    const auto chosen = WhenModal([&](QWidget *w) {
      static_cast<FolderDialog *>(w)->OpenFolder(QByteArray::fromStdString(path));
      w->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    Click("loadButton");
    QCOMPARE(state->DataDir, path + "/");
    QVERIFY(state->Pins[1].Part == "Q9");
    QVERIFY(form->Button("redrawButton")->isEnabled());
    QCOMPARE(form->StatusText(4), QStringLiteral("T/B: Top"));
  }

  void loadFromAFolderWithoutTheFilesSaysSoAndKeepsTheChosenFolder() {
    Start();
    TempDir empty;
    SeenBox box;
    // The box opens once the folder dialog has closed.
    const auto chosen = WhenModal([&](QWidget *w) {
      static_cast<FolderDialog *>(w)->OpenFolder(QByteArray::fromStdString(empty.Path()));
      w->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
      AnswerMessageBox(&box);
    });
    Click("loadButton");
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Files not find!"));
    QCOMPARE(QString::fromStdString(state->DataDir), QString::fromStdString(empty.Folder()));
    QVERIFY(!form->Button("probeSearchButton")->isEnabled());
    QVERIFY(form->Button("loadButton")->isEnabled());
    QCOMPARE(state->PinCount, 3); // the old board's records stay
  }

  void cancelledLoadChangesNothingEvenAfterMovingInTheDialog() {
    Start();
    form->Run(CommandId::PanRight);
    const std::string before = state->DataDir;
    const double x = state->Pins[1].X;
    TempDir other;
    const auto chosen = WhenModal([&](QWidget *w) {
      static_cast<FolderDialog *>(w)->OpenFolder(QByteArray::fromStdString(other.Path()));
      w->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    });
    Click("loadButton");
    QCOMPARE(state->DataDir, before);
    QCOMPARE(state->Pins[1].X, x);
    // The dialog keeps where the user went.
    QCOMPARE(folder->OpenedFolder(), QByteArray::fromStdString(other.Path()));
  }

  void reloadOfTheSameFolderResetsTheViewAndKeepsThePickText() {
    BoardDescription b = Board();
    b.Parts[0].Color = 13;
    Start(b);
    form->Run(CommandId::PanRight);
    form->Run(CommandId::Turn);
    form->Run(CommandId::Flip);
    const auto search = AnswerSearch({"5"});
    Click("probeSearchButton");
    form->Surface().SetStatusText(0, "Part:U12");
    const auto chosen = WhenModal([&](QWidget *w) {
      static_cast<FolderDialog *>(w)->OpenFolder(QByteArray::fromStdString(dir->Path()));
      w->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    Click("loadButton");
    QCOMPARE(state->Pins[1].X, 4000.0);
    QCOMPARE(state->Rotation, 0);
    QVERIFY(state->CurSide == kTop);
    QCOMPARE(PartColor(1), 13); // the colours come back from the files
    QCOMPARE(NailColor(2), 1);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:U12"));
  }

  // ------------------------------------------------------------ Ver and Exit

  void verShowsTheVersionAndRedrawsOnlyWhenDrawIsEnabled() {
    Start();
    SeenBox box;
    AnswerMessageBox(&box);
    form->Surface().SetStatusText(0, "Part:U12");
    QTest::keyClick(form.get(), Qt::Key_V);
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Version:1.1.4.1"));
    QCOMPARE(box.title, QStringLiteral("Kelvo"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:"));

    form->CommandSet().SetBoardShown(false); // as after a load that failed
    form->Surface().SetStatusText(0, "Part:U12");
    SeenBox second;
    AnswerMessageBox(&second);
    QTest::keyClick(form.get(), Qt::Key_V);
    QTRY_VERIFY(second.seen);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:U12"));
  }

  void exitAsksAndNoKeepsTheProgramGoing() {
    Start();
    SeenBox box;
    AnswerMessageBox(&box, QStringLiteral("No"));
    form->Surface().SetStatusText(0, "Part:U12");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Confirm"));
    QCOMPARE(box.text, QStringLiteral("Exit now?"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    QVERIFY(form->isVisible());
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:"));
  }

  void exitBoxTakesEnterAsYesAndEscAsNo_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
  }

  void exitBoxTakesEnterAsYesAndEscAsNo() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    Start();
    const auto answer = WhenModal([key](QWidget *w) { QTest::keyClick(w, static_cast<Qt::Key>(key)); });
    QTest::keyClick(form.get(), Qt::Key_X);
    QTRY_COMPARE(form->isVisible(), !closes);
  }

  // ------------------------------------------------------------ key map

  // The whole map is key_router_test's, through the router alone; here one
  // key of each way a key takes, pressed on the real window.
  void keysReachTheWindowsCommands_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("effect");
    QTest::newRow("accelerator of an enabled button") << "I" << true << "zoom in";
    QTest::newRow("character table past a disabled button") << "R" << false << "turn";
    QTest::newRow("arrow") << "Left" << true << "shift right";
    QTest::newRow("disabled command") << "P" << false << "nothing";
    QTest::newRow("Ctrl with a key") << "Ctrl+D" << true << "names";
  }

  void keysReachTheWindowsCommands() {
    QFETCH(QString, key);
    QFETCH(bool, loaded);
    QFETCH(QString, effect);
    // Without info.pos the records load but the board counts as not loaded:
    // the view buttons are off and the keys still have coordinates to move.
    Start(Board(), loaded ? nullptr : kInfoFile);
    QCOMPARE(form->Button("redrawButton")->isEnabled(), loaded);
    QCOMPARE(ObserveKey(key, kTop), effect);
    // Lower case acts like upper case.
    if (key.size() == 1 && key.at(0).isLetter())
      QCOMPARE(ObserveKey(key.toLower(), kTop), effect);
  }

  void keysBeforeAnyScaleNeverEndTheProgram() {
    Start(Board(), kInfoFile);
    for (const char *k : {"Space", "+", "-", "2", "4", "6", "8", "R", "B", "T", "Left", "Up", "Right", "Down"})
      ObserveKey(QString::fromLatin1(k), kTop);
    QVERIFY(form->isVisible());
  }

private:
  // Presses `key` on a copy of the state as it is now, starting from `side`
  // (and a second time from the other side, which tells a flip from a side
  // choice), and names what happened.
  QString ObserveKey(const QString &key, const SideStr &side) {
    const auto snapshot = std::make_unique<BoardState>(*state);
    // Start away from home so that the home view shows.
    kelvo::ShiftRight(*state);
    kelvo::ShiftRight(*state);
    const auto before = std::make_unique<BoardState>(*state);

    auto run = [&](const SideStr &start, QString *modal) {
      *state = *before;
      state->CurSide = start;
      form->Surface().SetStatusText(0, "Part:MARK");
      ModalCatcher catcher;
      SendKey(key);
      *modal = catcher.seen;
    };

    QString modal, modal2;
    run(side, &modal);
    const auto after = std::make_unique<BoardState>(*state);
    const QString info = form->StatusText(0);
    run(side == kTop ? kBottom : kTop, &modal2);
    const SideStr sideFromOther = state->CurSide;
    *state = *snapshot;

    if (modal.startsWith(QLatin1String("Component Fail")))
      return QStringLiteral("component search");
    if (modal.startsWith(QLatin1String("Open")))
      return QStringLiteral("probe search");
    if (modal.startsWith(QLatin1String("Directory")))
      return QStringLiteral("load");
    if (modal.startsWith(QLatin1String("Confirm")))
      return QStringLiteral("exit");
    if (modal.contains(QLatin1String("Version")))
      return QStringLiteral("ver");
    if (!modal.isEmpty())
      return QStringLiteral("modal ") + modal;
    if (after->Rotation != before->Rotation)
      return QStringLiteral("turn");
    if (after->ShowNames != before->ShowNames)
      return QStringLiteral("names");
    const double dx = after->Pins[1].X - before->Pins[1].X, dy = after->Pins[1].Y - before->Pins[1].Y;
    if (dx == -1000 && dy == 0 && after->Scale == before->BaseScale)
      return QStringLiteral("home");
    if (after->Scale != before->Scale)
      return after->Scale == std::max(before->Scale - 4000, 1000) ? QStringLiteral("zoom in")
                                                                  : QStringLiteral("zoom out");
    if (dx == 500)
      return QStringLiteral("shift right");
    if (dx == -500)
      return QStringLiteral("shift left");
    if (dy == 500)
      return QStringLiteral("shift down");
    if (dy == -500)
      return QStringLiteral("shift up");
    const SideStr first = after->CurSide;
    if (first == kBottom && sideFromOther == kTop)
      return QStringLiteral("flip");
    if (first == kBottom && sideFromOther == kBottom)
      return QStringLiteral("bottom");
    if (first == kTop && sideFromOther == kTop)
      return QStringLiteral("top");
    if (info == QLatin1String("Part:"))
      return QStringLiteral("redraw");
    return QStringLiteral("nothing");
  }

  void SendKey(const QString &key) {
    QWidget *w = form.get();
    if (key.startsWith(QLatin1String("Ctrl+"))) {
      QTest::keyClick(w, key.at(5).toLatin1(), Qt::ControlModifier);
    } else if (key == QLatin1String("Esc")) {
      QTest::keyClick(w, Qt::Key_Escape);
    } else if (key == QLatin1String("Space")) {
      QTest::keyClick(w, Qt::Key_Space);
    } else if (key == QLatin1String("Left")) {
      QTest::keyClick(w, Qt::Key_Left);
    } else if (key == QLatin1String("Right")) {
      QTest::keyClick(w, Qt::Key_Right);
    } else if (key == QLatin1String("Up")) {
      QTest::keyClick(w, Qt::Key_Up);
    } else if (key == QLatin1String("Down")) {
      QTest::keyClick(w, Qt::Key_Down);
    } else {
      QTest::keyClick(w, key.at(0).toLatin1());
    }
  }
};

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
