// Which board is open and how to get to one: the caption, the recent boards,
// the empty board area, Open a board (Ctrl+O), --last with a folder that is
// gone, the load failure's details, and the panels opened again at start.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>
#include <filesystem>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "platform/UserSettings.h"
#include "support/TempDir.h"
#include "ui/canvas/BoardGuide.h"
#include "ui/commands/HelpWindow.h"
#include "ui/dialogs/OpenBoardDialog.h"
#include "ui/panels/find/FindPanel.h"

using namespace kelvo;
using kelvo::test::AnswerMessageBox;
using kelvo::test::SeenBox;
using kelvo::test::TempDir;
using kelvo::test::WhenModal;

namespace {

BoardDescription Board(const char *part = "U1") { return kelvo::test::OnePartBoard(part); }

const QString kProduct = QStringLiteral("Kelvo V1.1.4.1 - Fixture Viewer");

} // namespace

class OpenBoardTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  // A main window on Board() in `sub` of its folder; `setUp` runs before it
  // shows; with `breakFile` that file is gone and "Files not find!" answered.
  void Start(const std::string &sub = {}, const char *breakFile = nullptr, const std::function<void()> &setUp = {}) {
    MakeWindow(Board(), true, sub);
    if (breakFile) {
      std::filesystem::remove(dir->Path() + (sub.empty() ? "" : "/" + sub) + "/" + breakFile);
      AnswerMessageBox(startBox.get());
    }
    if (setUp)
      setUp();
    QVERIFY(ShowWindow(10000));
  }

  BoardGuide *Guide() { return form->findChild<BoardGuide *>(QStringLiteral("boardGuide")); }
  QList<QToolButton *> RecentButtons() {
    QList<QToolButton *> shown;
    for (QToolButton *b : Guide()->findChildren<QToolButton *>(QStringLiteral("recentBoard")))
      if (!b->isHidden())
        shown << b;
    return shown;
  }
  // Fails the load of `folder` on purpose: "Files not find!" answered.
  void FailALoad(const std::string &folder) {
    SeenBox box;
    AnswerMessageBox(&box);
    form->RunCommand([&] { form->Session().LoadFolder(folder); });
    QVERIFY(box.seen);
  }

  // One a test, so that its poll goes with the test.
  std::unique_ptr<SeenBox> startBox;

private slots:
  void init() {
    QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear();
    startBox = std::make_unique<SeenBox>();
  }
  void cleanup() {
    startBox.reset();
    CloseWindow();
  }

  // ---------------------------------------------------------------- caption

  void theCaptionNamesTheBoardShownAsPlainText_data() {
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QString>("caption");
    const QString dash = QStringLiteral(" \u2014 ");
    QTest::newRow("a name") << QByteArray("PSU-Rev3") << QStringLiteral("PSU-Rev3") + dash + kProduct;
    QTest::newRow("not UTF-8") << QByteArray("b\xff\xfe") << QStringLiteral("b\uFFFD\uFFFD") + dash + kProduct;
    QTest::newRow("markup") << QByteArray("<b>x<\\b>&amp;") << QStringLiteral("<b>x<\\b>&amp;") + dash + kProduct;
    QTest::newRow("the modified mark") << QByteArray("r[*]s[*][*]") << QStringLiteral("r[*]s[*][*]") + dash + kProduct;
    QTest::newRow("a tab and a direction override") << QByteArray("a\tb\xe2\x80\xae"
                                                                  "c")
                                                    << QStringLiteral("a\uFFFDb\uFFFDc") + dash + kProduct;
  }

  void theCaptionNamesTheBoardShownAsPlainText() {
    QFETCH(QByteArray, folder);
    QFETCH(QString, caption);
    Start(folder.toStdString());
    // What the window system is given to show, the modified mark handled.
    QCOMPARE(form->windowHandle()->title(), caption);
    // A load that fails shows no board: the caption says none.
    FailALoad(dir->Path() + "/gone");
    QCOMPARE(form->windowHandle()->title(), kProduct);
    form->RunCommand([&] { form->Session().LoadFolder(dir->Path() + "/" + folder.toStdString()); });
    QCOMPARE(form->windowHandle()->title(), caption);
  }

  void withNoBoardTheCaptionIsTheProductAlone() {
    Start({}, kPinsFile);
    QVERIFY(startBox->seen);
    QCOMPARE(form->windowHandle()->title(), kProduct);
  }

  // ---------------------------------------------------------------- recent boards

  // Newest first, each once however its path is written, ten at most.
  void theRecentBoardsAreTheLastTenThatLoadedNewestFirst() {
    for (int i = 1; i <= 12; ++i)
      settings::AddRecentFolder("/boards/b" + std::to_string(i));
    settings::AddRecentFolder("/boards/b5//"); // b5 again, written otherwise
    settings::AddRecentFolder("");             // no folder at all
    const std::vector<std::string> expected = {"/boards/b5/", "/boards/b12/", "/boards/b11/", "/boards/b10/",
                                               "/boards/b9/", "/boards/b8/",  "/boards/b7/",  "/boards/b6/",
                                               "/boards/b4/", "/boards/b3/"};
    QCOMPARE(settings::RecentFolders(), expected);
  }

  // A board that loads, whichever way it came, comes first; a load that
  // fails changes nothing.
  void aBoardThatLoadsBecomesTheFirstRecentBoard() {
    TempDir other;
    WriteBoard(other.Path() + "/second", Board("Q7"));
    Start();
    QCOMPARE(settings::RecentFolders(), std::vector<std::string>{dir->Folder()});
    form->RunCommand([&] { form->Session().LoadFolder(other.Path() + "/second"); });
    FailALoad(other.Path() + "/nothing");
    QCOMPARE(settings::RecentFolders(), (std::vector<std::string>{other.Path() + "/second/", dir->Folder()}));
  }

  // ---------------------------------------------------------------- the empty board area

  void theEmptyBoardAreaTellsWhatABoardHoldsAndOpensARecentOneOnAClick() {
    TempDir other;
    WriteBoard(other.Path() + "/older", Board("Q1"));
    WriteBoard(other.Path() + "/newer", Board("Q2"));
    settings::AddRecentFolder(other.Path() + "/older");
    settings::AddRecentFolder(other.Path() + "/newer");
    Start({}, kNailsFile);
    QVERIFY(startBox->seen);
    QVERIFY(Guide());
    QTRY_VERIFY(Guide()->isVisible());
    QCOMPARE(Guide()->geometry(), form->Canvas().rect());
    // Every text of it plain, and the five names of a board folder in it.
    QString said;
    for (QLabel *label : Guide()->findChildren<QLabel *>()) {
      QCOMPARE(label->textFormat(), Qt::PlainText);
      said += label->text() + QLatin1Char('\n');
    }
    for (const char *file : {kInfoFile, kNailsFile, kPinsFile, kPartsFile, kOutlineFile})
      QVERIFY2(said.contains(QString::fromLatin1(file)), file);
    QVERIFY(said.contains(QStringLiteral("Drop a folder here, press L (Load) or Ctrl+O")));
    QStringList listed;
    for (QToolButton *b : RecentButtons())
      listed << b->text();
    QCOMPARE(listed, (QStringList{QString::fromStdString(other.Path() + "/newer"),
                                  QString::fromStdString(other.Path() + "/older")}));
    // The board image beneath is not touched: still the black of no board.
    QCOMPARE(form->Surface().Image().pixelColor(300, 300), QColor(Qt::black));

    QTest::mouseClick(RecentButtons().at(1), Qt::LeftButton);
    QCOMPARE(state->DataDir, other.Path() + "/older/");
    QVERIFY(state->Pins[1].Part == "Q1");
    QVERIFY(!Guide()->isVisible());
    QVERIFY(form->windowHandle()->title().startsWith(QStringLiteral("older \u2014 ")));
    // Shown again when a load fails, with the list as it is now.
    FailALoad(other.Path() + "/nothing");
    QVERIFY(Guide()->isVisible());
    QCOMPARE(RecentButtons().at(0)->text(), QString::fromStdString(other.Path() + "/older"));
  }

  void aBoardShownAtStartShowsNoGuide() {
    Start();
    QVERIFY(!Guide()->isVisible());
  }

  // A folder name is shown as itself: no mnemonic, no markup, one line.
  void aRecentBoardsNameIsShownAsItself() {
    settings::AddRecentFolder("/boards/A&B <i>x</i>\nnext");
    Start({}, kPinsFile);
    QTRY_VERIFY(Guide()->isVisible());
    QCOMPARE(RecentButtons().size(), 1);
    QToolButton *b = RecentButtons().at(0);
    QCOMPARE(b->text(), QStringLiteral("/boards/A&&B <i>x</i>\uFFFDnext"));
    QVERIFY(QKeySequence::mnemonic(b->text()).isEmpty());
    QVERIFY(b->toolTip().contains(QStringLiteral("&lt;i&gt;")));
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
  }

  // ---------------------------------------------------------------- Open a board (Ctrl+O)

  void ctrlOOpensTheFolderChosenOrTheFolderOfABoardFileInIt_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("loads");
    QTest::newRow("the folder") << "board" << true;
    QTest::newRow("a board file in it") << "board/PinsBD.pos" << true;
    QTest::newRow("Cancel") << "" << false;
  }

  void ctrlOOpensTheFolderChosenOrTheFolderOfABoardFileInIt() {
    QFETCH(QString, answer);
    QFETCH(bool, loads);
    TempDir other;
    WriteBoard(other.Path() + "/board", Board("Q7"));
    Start();
    std::string asked;
    std::vector<std::string> offered;
    form->Session().SetFolderQuestion([&](const std::string &current, const std::vector<std::string> &recent) {
      asked = current;
      offered = recent;
      return answer.isEmpty() ? std::string() : other.Path() + "/" + answer.toStdString();
    });
    // A load that failed would say so in a box: it is answered, and told.
    SeenBox failed;
    AnswerMessageBox(&failed, QStringLiteral("OK"), 300);
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    QTest::qWait(400); // the answer's time is up
    QVERIFY(!failed.seen);
    // It starts from the board shown and offers the recent ones.
    QCOMPARE(asked, dir->Path());
    QCOMPARE(offered, std::vector<std::string>{dir->Folder()});
    QCOMPARE(state->DataDir, loads ? other.Path() + "/board/" : dir->Folder());
    QVERIFY(state->Pins[1].Part == (loads ? "Q7" : "U1"));
  }

  // A path that names no board says why, as any load that fails does.
  void ctrlOWithAFileThatIsNoBoardFileSaysWhy() {
    TempDir other;
    WriteBytes(other.File("notes.txt"), {1, 2, 3});
    Start();
    form->Session().SetFolderQuestion(
        [&](const std::string &, const std::vector<std::string> &) { return other.File("notes.txt"); });
    SeenBox box;
    AnswerMessageBox(&box);
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(box.seen);
    QVERIFY2(box.details.startsWith(QString::fromStdString("Folder: " + other.File("notes.txt") + "/ (not a folder)")),
             qPrintable(box.details));
    QVERIFY(state->Pins[1].Part == "U1");
  }

  // The toolkit's own folder chooser: a path typed into it, a board file's
  // here, opens its folder; the recent boards are in its side bar and its
  // history.
  void theFolderChooserTakesATypedPathAndOffersTheRecentBoards() {
    TempDir other;
    WriteBoard(other.Path() + "/board", Board("Q7"));
    Start();
    QString title;
    QList<QUrl> places;
    QStringList history;
    const auto answer = WhenModal([&](QWidget *w) {
      auto *chooser = qobject_cast<BoardFolderChooser *>(w);
      if (!chooser) {
        w->close();
        return;
      }
      title = chooser->windowTitle();
      places = chooser->sidebarUrls();
      history = chooser->history();
      auto *typed = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      typed->setText(QString::fromStdString(other.Path() + "/board/" + kPinsFile));
      chooser->accept();
      if (chooser->isVisible())
        chooser->reject(); // it refused: the test fails below
    });
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(title, QStringLiteral("Open a board folder"));
    QVERIFY(places.contains(QUrl::fromLocalFile(QString::fromStdString(dir->Path()))));
    QVERIFY(history.contains(QString::fromStdString(dir->Path())));
    QCOMPARE(state->DataDir, other.Path() + "/board/");
    QVERIFY(state->Pins[1].Part == "Q7");
  }

  // ---------------------------------------------------------------- --last

  void lastOpensTheFolderChooserWhenNoFolderIsThereToOpen_data() {
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("chooser");
    QTest::newRow("none remembered") << "none" << true;
    QTest::newRow("the folder is gone") << "gone" << true;
    QTest::newRow("a file in its place") << "file" << true;
    QTest::newRow("the folder is there") << "there" << false;
  }

  void lastOpensTheFolderChooserWhenNoFolderIsThereToOpen() {
    QFETCH(QString, remembered);
    QFETCH(bool, chooser);
    TempDir other;
    WriteBoard(other.Path() + "/there", Board("Q7"));
    WriteBytes(other.File("file"), {1});
    const std::string last = remembered == QLatin1String("none") ? std::string() : other.File(remembered.toStdString());
    QString title;
    kelvo::test::ModalPoll poll;
    Start({}, nullptr, [&] {
      form->Session().StartFromLast(last);
      poll = WhenModal(
          [&title](QWidget *w) {
            title = w->windowTitle();
            w->close();
          },
          chooser ? 5000 : 300);
    });
    if (chooser) {
      QCOMPARE(title, QStringLiteral("Directory"));
      QCOMPARE(state->PinCount, std::uint16_t(0)); // nothing loaded
      QVERIFY(!form->CommandSet().BoardShown());
      QTRY_VERIFY(Guide()->isVisible());
    } else {
      QTest::qWait(400); // the poll's time is up: nothing modal came
      QVERIFY(title.isEmpty());
      QVERIFY(state->Pins[1].Part == "Q7");
    }
  }

  // ---------------------------------------------------------------- the failure's details

  // Each line of the details, a long path among them, is read whole: not
  // wrapped, and the box wide enough that it needs no scrolling.
  void theLoadFailuresDetailsKeepEachLineWhole() {
    Start();
    const std::string folder = dir->Path() + "/a-folder-with-a-long-name/PSU-Rev3-second-revision-of-the-board";
    bool shown = false, wraps = true, scrolls = true;
    int width = 0, needed = 0;
    const auto answer = WhenModal([&](QWidget *w) {
      auto *box = qobject_cast<QMessageBox *>(w);
      if (!box) {
        w->close();
        return;
      }
      for (QAbstractButton *b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::ActionRole)
          b->click(); // Show Details...
      QCoreApplication::processEvents();
      if (auto *details = box->findChild<QTextEdit *>(); details && details->isVisible()) {
        shown = true;
        wraps = details->lineWrapMode() != QTextEdit::NoWrap;
        scrolls = details->horizontalScrollBar()->maximum() > 0;
        width = details->viewport()->width();
        const QString first = details->toPlainText().section(QLatin1Char('\n'), 0, 0);
        needed = details->fontMetrics().horizontalAdvance(first);
      }
      box->accept();
    });
    form->RunCommand([&] { form->Session().LoadFolder(folder); });
    QVERIFY(shown);
    QVERIFY(!wraps);
    QVERIFY2(!scrolls && width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
  }

  // ---------------------------------------------------------------- panels

  void thePanelsOpenAtTheEndAreOpenedAgainAtTheNextStart() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_F1);
    QVERIFY(form->Finder().Panel() && form->Finder().Panel()->isVisible());
    QVERIFY(form->Help() && form->Help()->isVisible());
    form->close();
    QCOMPARE(settings::OpenPanels(), (QStringList{QStringLiteral("find"), QStringLiteral("commands")}));
    CloseWindow();

    Start();
    QTRY_VERIFY(form->Finder().Panel() && form->Finder().Panel()->isVisible());
    QVERIFY(form->Help() && form->Help()->isVisible());
    // Closed before the end: not opened the next time.
    form->Help()->close();
    form->close();
    QCOMPARE(settings::OpenPanels(), QStringList{QStringLiteral("find")});
    CloseWindow();
    Start();
    QTRY_VERIFY(form->Finder().Panel() && form->Finder().Panel()->isVisible());
    QVERIFY(!form->Help());
  }
};

QTEST_MAIN(OpenBoardTest)
#include "open_board_test.moc"
