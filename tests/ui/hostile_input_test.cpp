// Hostile and careless input on the real main window: names from the files,
// folder names and typed entries shown as the characters they are, failed
// loads that leave the board as it was, and base scales that cannot be shown.
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "support/BoardSnapshot.h"
#include "support/TempDir.h"
#include "ui/dialogs/ComponentSearchDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/ProbeSearchDialog.h"
#include "view/Mapping.h"

using namespace kelvo;
using kelvo::test::AnswerMessageBox;
using kelvo::test::AnswerSearch;
using kelvo::test::BoardSnapshot;
using kelvo::test::SeenBox;
using kelvo::test::TempDir;

namespace {

// Texts that Qt would take for markup if it were let to guess.
const char *const kHostileNames[] = {"<b>N1</b>", "<img src=/nonexistent>", "<i>x", "&amp;", "<a href=x>y</a>"};

// What a tooltip shows: rich text when Qt takes it for rich text.
QString ToolTipShows(const QString &tip) {
  if (!Qt::mightBeRichText(tip))
    return tip;
  QTextDocument doc;
  doc.setHtml(tip);
  return doc.toPlainText();
}

BoardDescription Board(const char *net = "GND", const char *part = "U12", std::int32_t baseScale = 10240) {
  BoardDescription b;
  b.BaseScale = baseScale;
  b.Pins = {MakePin(part, 3, 4000, 4000, "T", net, 117), MakePin("R1", 1, 6000, 5000, "T", "N5", 5)};
  b.Nails = {MakeNail(117, 8000, 4000, "T")};
  b.Parts = {MakePart(part, 3000, 3000, 5000, 5000, "T")};
  b.Outline = {MakeOutlinePoint(2000, 2000, "T"), MakeOutlinePoint(2000, 2000, "B"), MakeOutlinePoint(12000, 2000, "T"),
               MakeOutlinePoint(12000, 9000, "T")};
  return b;
}

} // namespace

class HostileInputTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start(const BoardDescription &board) {
    MakeWindow(board, true);
    QVERIFY(ShowWindow());
    // A fixed window, whatever the screen: Scale 10240 is ten units a pixel.
    QVERIFY(ResizeWindow(900, 700));
    state->Scale = 10240;
    form->Run(CommandId::Redraw);
  }

  // Loads `folderPath` as Load would after OK, answering into `box` the box
  // it may show.
  void LoadFolder(const std::string &folderPath, SeenBox &box) {
    AnswerMessageBox(&box);
    state->DataDir = folderPath + "/";
    form->RunCommand([this] { form->Session().LoadAndShow(); });
  }

  void Click(int x, int y) {
    kelvo::test::ClickBoard(*form, QPoint(x, y));
    QCoreApplication::processEvents();
  }

private slots:
  void cleanup() { CloseWindow(); }

  void namesFromTheFilesShowAsTheirCharactersInTheStatusBar_data() {
    QTest::addColumn<QString>("name");
    for (const char *n : kHostileNames)
      QTest::newRow(n) << QString::fromLatin1(n);
  }

  void namesFromTheFilesShowAsTheirCharactersInTheStatusBar() {
    QFETCH(QString, name);
    // Part names hold six characters at most; the net takes the whole name.
    const QByteArray part = name.toLatin1().left(6);
    Start(Board(name.toLatin1().constData(), part.constData()));
    Click(401, 399); // pin U12.3 at (400, 400)
    auto *net = form->findChild<QLabel *>(QStringLiteral("netField"));
    auto *partField = form->findChild<QLabel *>(QStringLiteral("partField"));
    QCOMPARE(net->text(), QStringLiteral("Net:") + name);
    QCOMPARE(partField->text(), QStringLiteral("Part:") + QString::fromLatin1(part));
    for (QLabel *l : {net, partField}) {
      QCOMPARE(l->textFormat(), Qt::PlainText);
      // Shown as markup, the text would take the room of what it renders to,
      // never that of its own characters.
      QVERIFY(l->sizeHint().width() >= l->fontMetrics().horizontalAdvance(l->text()));
    }
  }

  void typedEntriesShowAsTheirCharactersInTheErrorBox_data() {
    QTest::addColumn<QString>("entry");
    for (const char *n : kHostileNames)
      QTest::newRow(n) << QString::fromLatin1(n);
  }

  void typedEntriesShowAsTheirCharactersInTheErrorBox() {
    QFETCH(QString, entry);
    Start(Board());
    SeenBox box;
    const auto search = AnswerSearch({entry}, true, nullptr, [&box] { AnswerMessageBox(&box); });
    QTest::mouseClick(form->Button(QStringLiteral("probeSearchButton")), Qt::LeftButton);
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.text, QLatin1Char('\'') + entry + QStringLiteral("' is not a valid integer value."));
    QCOMPARE(box.textFormat, Qt::PlainText);
  }

  void folderNamesShowAsTheirCharactersInTheFolderListAndItsTooltips_data() {
    QTest::addColumn<QString>("name");
    // A folder name cannot hold "/", so no closing tags here.
    for (const char *n : {"<b>x", "<i>y", "&amp;", "a<br>b", "<img src=x>"})
      QTest::newRow(n) << QString::fromLatin1(n);
  }

  void folderNamesShowAsTheirCharactersInTheFolderListAndItsTooltips() {
    QFETCH(QString, name);
    TempDir root;
    const QString path = QString::fromStdString(root.Path()) + QLatin1Char('/') + name;
    QVERIFY(QDir().mkpath(path));
    FolderDialog d;
    d.OpenFolder(path.toUtf8());
    const QModelIndex opened = d.findChild<QListView *>(QStringLiteral("folderList"))->currentIndex();
    QVERIFY(opened.isValid());
    QCOMPARE(opened.data().toString(), name);
    QCOMPARE(ToolTipShows(opened.data(Qt::ToolTipRole).toString()), path);
  }

  void failedLoadShowsPlainDetailsNamingEachFileAndWhy() {
    Start(Board());
    TempDir other;
    const std::string spoiled = other.File("<b>board</b>");
    BoardDescription b = Board();
    b.BaseScale = 0;
    WriteBoard(spoiled, b);
    std::filesystem::remove(spoiled + "/Nails.pos");
    SeenBox box;
    LoadFolder(spoiled, box);
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Files not find!"));
    QCOMPARE(box.textFormat, Qt::PlainText);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(box.details, QString::fromStdString("Folder: " + spoiled +
                                                 "/\ninfo.pos: base scale 0 is not a positive number\n"
                                                 "Nails.pos: missing"));
  }

  // Before, a failed load kept the parts of the new board read before the
  // failure: clicks found old pins next to new nails, and the home view
  // jumped to the old board's home point.
  void failedLoadLeavesTheBoardItsHomePointAndItsPictureAsTheyWere() {
    Start(Board());
    Click(401, 399);
    form->Run(CommandId::PanRight);
    const BoardSnapshot board(*state);
    const QImage picture = form->Surface().Image().copy();
    const double homeX = state->HomeX, homeY = state->HomeY;

    TempDir other;
    BoardDescription b = Board("VCC", "Q7");
    b.Pins[0].X = 100;
    b.Nails[0].X = 100;
    WriteBoard(other.Path(), b);
    std::filesystem::remove(other.File(kOutlineFile));
    SeenBox box;
    LoadFolder(other.Path(), box);
    QVERIFY(box.seen);

    QVERIFY(BoardSnapshot(*state) == board);
    QCOMPARE(form->Surface().Image(), picture);
    QCOMPARE(state->HomeX, homeX);
    QCOMPARE(state->HomeY, homeY);
    QVERIFY(!form->Button(QStringLiteral("redrawButton"))->isEnabled());
    // The keys still work on the board that stayed; home is where it loaded.
    form->Run(CommandId::HomeView);
    QCOMPARE(state->Pins[1].X, 4000.0);
  }

  void smallBaseScaleStartsAtTheBaseScaleAndShowsTheBoard() {
    Start(Board());
    form->setGeometry(0, 0, 1400, 700);
    QTRY_COMPARE(form->frameGeometry().width() >= 1280, true);
    TempDir other;
    WriteBoard(other.Path(), Board("GND", "U12", 3000));
    SeenBox box;
    LoadFolder(other.Path(), box);
    QVERIFY(!box.seen);
    QCOMPARE(state->Scale, 3000);
    // The outline's top edge at y 2000 lies on pixel row 682, from x 682 on.
    QCOMPARE(form->Surface().Image().pixelColor(800, 682), QColor(255, 0, 0));
    QVERIFY(form->Button(QStringLiteral("redrawButton"))->isEnabled());
  }

  void baseScaleOfZeroOrLessFailsTheLoad_data() {
    QTest::addColumn<int>("base");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5000;
  }

  void baseScaleOfZeroOrLessFailsTheLoad() {
    QFETCH(int, base);
    Start(Board());
    TempDir other;
    WriteBoard(other.Path(), Board("GND", "U12", base));
    SeenBox box;
    LoadFolder(other.Path(), box);
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Files not find!"));
    QVERIFY(box.details.endsWith(QStringLiteral("info.pos: base scale %1 is not a positive number").arg(base)));
    QCOMPARE(state->BaseScale, 10240);
  }
};

QTEST_MAIN(HostileInputTest)
#include "hostile_input_test.moc"
