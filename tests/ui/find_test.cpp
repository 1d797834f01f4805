// The find window and the net trace on the real main window.
#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QWindow>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "board/BoardFiles.h"
#include "support/TempDir.h"
#include "ui/ComponentSearchDialog.h"
#include "ui/FindWindow.h"
#include "ui/FolderDialog.h"
#include "ui/MainWindow.h"
#include "ui/ProbeSearchDialog.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

using namespace kelvo;
using kelvo::test::AnswerSearch;
using kelvo::test::Count;
using kelvo::test::CountNear;
using kelvo::test::LitNear;
using kelvo::test::TempDir;

namespace {

const QColor kFound(255, 105, 180);
const QColor kTraced(0, 191, 255);

// At Scale 8000 a world value v is pixel v / 7.8125; markers are 2 pixels.
BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 8000;
  b.Pins = {MakePin("U9", 1, 2000, 2000, "T", "GND", 101),  MakePin("U9", 42, 2500, 2000, "T", "N162", 163),
            MakePin("U9", 3, 3000, 2000, "T", "GND", 103),  MakePin("R12", 1, 6000, 4000, "B", "GND", 70000),
            MakePin("R12", 2, 6500, 4000, "B", "VCC", 105), MakePin("C1", 1, 4000, 5000, "T", "VCC", 106)};
  b.Nails = {MakeNail(163, 2500, 2400, "T"), MakeNail(7, 5000, 3000, "B")};
  b.Parts = {MakePart("U9", 1800, 1800, 3200, 2200, "T"), MakePart("R12", 5900, 3900, 6600, 4100, "B")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

} // namespace

class FindTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start() {
    MakeWindow(Board(), true);
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1200, 800));
    form->Run(CommandId::HomeView);
  }

  FindWindow *Find() { return form->Finder().Window(); }
  QAbstractItemModel *Rows() { return Find()->findChild<QTableView *>(QStringLiteral("findResults"))->model(); }
  QStringList RowTexts() {
    QStringList rows;
    for (int r = 0; r < Rows()->rowCount(); ++r)
      rows << Rows()->index(r, 0).data().toString() + QLatin1Char('|') + Rows()->index(r, 1).data().toString() +
                  QLatin1Char('|') + Rows()->index(r, 2).data().toString();
    return rows;
  }
  // Types into the find window and waits for its rows.
  void Type(const QString &text) {
    Find()->SetText(text);
    QTRY_VERIFY(!Find()->Matching());
  }
  FindEntry *Entry() { return Find()->findChild<FindEntry *>(QStringLiteral("findEntry")); }
  // The longest line the entry lays out.
  int LongestShownLine() {
    int longest = 0;
    for (QTextBlock b = Entry()->document()->begin(); b.isValid(); b = b.next())
      longest = std::max(longest, b.length());
    return longest;
  }
  QPoint PinPixel(int k) const { return {ToScreen(*state, state->Pins[k].X), ToScreen(*state, state->Pins[k].Y)}; }
  QImage Image() { return form->Surface().Image(); }
  std::vector<int> PinColours() const {
    std::vector<int> codes;
    for (std::size_t i = 1; i <= state->PinCount; ++i)
      codes.push_back(state->Pins[i].Color);
    return codes;
  }

private slots:
  // A view mode one test turns on is remembered: each starts from none.
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear(); }
  void cleanup() { CloseWindow(); }

  void ctrlFOpensAWindowThatLeavesTheBoardLive() {
    Start();
    QVERIFY(!Find());
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Find());
    QTRY_VERIFY(Find()->isVisible());
    QVERIFY(!Find()->isModal());
    QVERIFY(Find()->windowFlags() & Qt::Tool);
    // The board's keys and mouse go on working.
    const std::int32_t scale = state->Scale;
    QTest::keyClick(form.get(), Qt::Key_Minus);
    QCOMPARE(state->Scale, scale + 4000);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, PinPixel(1) + QPoint(1, -1));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:U9"));
  }

  void typingListsEachItemAndHighlightsItAsAnOverlay() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    const std::vector<int> codes = PinColours();
    Type(QStringLiteral("U9.42 GND #7 nonsense"));
    QCOMPARE(RowTexts(),
             (QStringList{QStringLiteral("U9.42|pin|1 pin \u00B7 top"),
                          QStringLiteral("GND|net|3 pins \u00B7 top and bottom"),
                          QStringLiteral("#7|probe|1 nail \u00B7 bottom"), QStringLiteral("1 other word||")}));
    QCOMPARE(state->Marks.FoundPins, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    QCOMPARE(state->Marks.FoundNails, (std::vector<std::uint32_t>{2}));
    QVERIFY(CountNear(Image(), PinPixel(2), 8, kFound) > 10);
    QCOMPARE(CountNear(Image(), PinPixel(6), 8, kFound), 0); // C1 is not found
    QCOMPARE(PinColours(), codes);                           // the colour codes stay as they were
    // Each further character matches anew.
    Type(QStringLiteral("U9.42 GND #7 nonsense C"));
    QCOMPARE(RowTexts().last(), QStringLiteral("2 other words||"));
    Type(QStringLiteral("U9.42 GND #7 nonsense C1"));
    QVERIFY(RowTexts().contains(QStringLiteral("C1|part|1 pin \u00B7 top")));
  }

  void searchMarksAndFindRingsShowTogether() {
    Start();
    AnswerSearch({QStringLiteral("101")});
    QTest::mouseClick(form->Button(QStringLiteral("probeSearchButton")), Qt::LeftButton);
    QCOMPARE(state->Pins[1].Color, std::uint8_t(13));
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Type(QStringLiteral("U9"));
    const QImage img = Image();
    QVERIFY(CountNear(img, PinPixel(1), 3, QColor(255, 0, 0)) > 0); // the search's red
    QVERIFY(CountNear(img, PinPixel(1), 8, kFound) > 10);           // and the find's ring
    QCOMPARE(state->Pins[1].Color, std::uint8_t(13));
  }

  void ctrlVOnTheBoardOpensTheWindowWithTheClipboard() {
    Start();
    const QString report = QStringLiteral("FAIL  R12   measured 1.2k  (10k  +/-5%)\nOPEN  probe #163  U9.42\n"
                                          "SHORT nets GND VCC\n");
    QGuiApplication::clipboard()->setText(report);
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(Find() && Find()->isVisible());
    QCOMPARE(Find()->Text(), report);
    QTRY_VERIFY(!Find()->Matching());
    QCOMPARE(RowTexts(),
             (QStringList{QStringLiteral("R12|part|2 pins, 1 box \u00B7 bottom"),
                          QStringLiteral("#163|probe|1 pin, 1 nail \u00B7 top"),
                          QStringLiteral("U9.42|pin|1 pin \u00B7 top"),
                          QStringLiteral("GND|net|3 pins \u00B7 top and bottom"),
                          QStringLiteral("VCC|net|2 pins \u00B7 top and bottom"), QStringLiteral("9 other words||")}));
  }

  void showGoesToTheSideWithMostOfItAndFitsIt_data() {
    QTest::addColumn<int>("how"); // 0 the Show button, 1 Ctrl+Enter
    QTest::newRow("Show button") << 0;
    QTest::newRow("Ctrl+Enter") << 1;
  }

  void showGoesToTheSideWithMostOfItAndFitsIt() {
    QFETCH(int, how);
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Type(QStringLiteral("R12 #7"));
    QVERIFY(state->CurSide == kTop);
    if (how == 0)
      Find()->findChild<QPushButton *>(QStringLiteral("showButton"))->click();
    else
      QTest::keyClick(Find()->findChild<QPlainTextEdit *>(QStringLiteral("findEntry")), Qt::Key_Return,
                      Qt::ControlModifier);
    QVERIFY(state->CurSide == kBottom);
    QCOMPARE(form->StatusText(4), QStringLiteral("T/B: Bottom"));
    // R12's box (5900..6600) and nail 7 (5000, 3000) fill the area less a
    // margin: everything found lies inside it, and the scale grew.
    QVERIFY(state->Scale < 8000);
    const DrawArea area = form->Canvas().BoardArea();
    for (const QPoint p :
         {PinPixel(4), PinPixel(5), QPoint(ToScreen(*state, state->Nails[2].X), ToScreen(*state, state->Nails[2].Y))})
      QVERIFY(p.x() >= 40 && p.x() <= area.width - 40 && p.y() >= area.top + 40 &&
              p.y() <= area.top + area.height - 40);
    QVERIFY(Count(Image(), kFound) > 20);
  }

  void choosingARowCentresItsItemAndPicksAPin() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Type(QStringLiteral("U9 R12.2 #163"));
    // The find window over the board, its left edge at 40% of the width:
    // what it covers, the middle of the board among it, is no place to
    // show the item in; the part left of it is.
    const int findLeft = form->width() * 2 / 5;
    Find()->move(form->mapToGlobal(QPoint(findLeft, 100)));
    QTRY_COMPARE(form->mapFromGlobal(Find()->frameGeometry().topLeft()).x(), findLeft);
    auto *list = Find()->findChild<QTableView *>(QStringLiteral("findResults"));
    const QModelIndex row = Rows()->index(1, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    QVERIFY(state->CurSide == kBottom); // R12 lies below
    const QPoint at = PinPixel(5);
    QVERIFY(std::abs(at.x() - findLeft / 2) <= 1);
    QVERIFY(std::abs(at.y() - (41 + (form->height() - 41 - 21) / 2)) <= 1);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
    QCOMPARE(form->StatusText(1), QStringLiteral("Pin:2"));
    QCOMPARE(state->SelIndex, 5u);
    // A part's row centres it but picks nothing more.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(Rows()->index(0, 0)).center());
    QVERIFY(state->CurSide == kTop);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
    // A probe's row picks its nail, as a click on the nail would, though a
    // pin on the same side is wired to that probe too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(Rows()->index(2, 0)).center());
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:"));
    QCOMPARE(form->StatusText(3), QStringLiteral("Probe:163"));
    QVERIFY(!state->SelIsPin);
    QCOMPARE(state->SelIndex, 1u);
  }

  // Seen from below, the board's own pixels run right to left: the part the
  // find window leaves free is still the part on screen that it leaves free.
  void aRowSeenFromBelowIsShownInThePartTheWindowLeavesFree() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Type(QStringLiteral("R12.2"));
    const int findLeft = form->width() * 2 / 5;
    Find()->move(form->mapToGlobal(QPoint(findLeft, 100)));
    QTRY_COMPARE(form->mapFromGlobal(Find()->frameGeometry().topLeft()).x(), findLeft);
    auto *list = Find()->findChild<QTableView *>(QStringLiteral("findResults"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(Rows()->index(0, 0)).center());
    QVERIFY(state->CurSide == kBottom);
    QVERIFY(form->Canvas().View().MirrorsSingleView());
    const int shownX = form->width() - 1 - PinPixel(5).x();
    QVERIFY2(std::abs(shownX - findLeft / 2) <= 1, qPrintable(QString::number(shownX)));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
    // Picked where it is shown.
    QVERIFY(CountNear(Image(), QPoint(shownX, PinPixel(5).y()), 4, QColor(0, 255, 0)) > 0);
  }

  void theHighlightStaysThroughViewCommandsUntilClearOrClose_data() {
    QTest::addColumn<bool>("close");
    QTest::newRow("Clear") << false;
    QTest::newRow("closing the window") << true;
  }

  void theHighlightStaysThroughViewCommandsUntilClearOrClose() {
    QFETCH(bool, close);
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Type(QStringLiteral("U9"));
    for (const char *button :
         {"rightButton", "zoomInButton", "turnButton", "flipButton", "flipButton", "homeViewButton", "redrawButton"}) {
      QTest::mouseClick(form->Button(QString::fromLatin1(button)), Qt::LeftButton);
      QVERIFY2(!state->Marks.Empty(), button);
      if (state->CurSide == kTop) // U9 lies on top
        QVERIFY2(Count(Image(), kFound) > 20, button);
    }
    if (close)
      Find()->close();
    else
      Find()->findChild<QPushButton *>(QStringLiteral("clearButton"))->click();
    QVERIFY(state->Marks.Empty());
    QCOMPARE(Count(Image(), kFound), 0);
  }

  void ctrlClickTracesThePinsNetAndCtrlClickOnEmptyBoardClearsIt() {
    Start();
    const std::vector<int> codes = PinColours();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::ControlModifier, PinPixel(1) + QPoint(1, -1));
    // Picked as a click picks...
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:U9"));
    QCOMPARE(form->StatusText(2), QStringLiteral("Net:GND"));
    // ...and its net traced on both sides, told in the find window.
    QCOMPARE(state->Marks.TracedPins, (std::vector<std::uint32_t>{1, 3, 4}));
    QVERIFY(Find() && Find()->isVisible());
    auto *line = Find()->findChild<QLabel *>(QStringLiteral("traceLine"));
    QCOMPARE(line->text(), QStringLiteral("net GND: 3 pins (2 top, 1 bottom)"));
    QCOMPARE(line->textFormat(), Qt::PlainText);
    QVERIFY(CountNear(Image(), PinPixel(3), 10, kTraced) > 10);
    QCOMPARE(PinColours(), codes);
    QTest::keyClick(form.get(), Qt::Key_B); // the other side shows its traced pin too
    QVERIFY(CountNear(Image(), PinPixel(4), 10, kTraced) > 10);
    QTest::keyClick(form.get(), Qt::Key_B);

    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::ControlModifier, QPoint(700, 600));
    QVERIFY(state->Marks.TracedPins.empty());
    QVERIFY(!line->isVisible());
    QCOMPARE(Count(Image(), kTraced), 0);
  }

  void markupBinaryAndHugePastesStayPlainAndTheWindowStaysLive() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Type(QStringLiteral("<b>U9</b> U9.42"));
    QCOMPARE(RowTexts().first(), QStringLiteral("U9.42|pin|1 pin \u00B7 top"));
    QCOMPARE(RowTexts().last(), QStringLiteral("1 other word||"));
    QString binary;
    for (int i = 0; i < 5000; ++i)
      binary += QChar(static_cast<char16_t>(i * 7919 % 0xD7FF));
    Type(binary);
    QVERIFY(state->Marks.Empty());

    // Ten megabytes: matched away from the window, which keeps answering.
    QString huge;
    huge.reserve(10 << 20);
    while (huge.size() < (10 << 20))
      huge += QStringLiteral("FAIL U9.42 measured 1.2k GND #163 in a line of a long report\n");
    Find()->SetText(huge);
    QVERIFY(Find()->Matching());
    form->Run(CommandId::Redraw); // the board answers meanwhile
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:"));
    QTRY_VERIFY_WITH_TIMEOUT(!Find()->Matching(), 60000);
    QCOMPARE(RowTexts().first(), QStringLiteral("U9.42|pin|1 pin \u00B7 top"));
    QVERIFY(RowTexts().last().endsWith(QStringLiteral("other words||")));
  }

  // A load used to leave the rows and the result of the board before in the
  // window until the new board's match came back; Show or a row meanwhile
  // read them against the new board's look-ups, past the end of its arrays.
  // Here the load comes with a result held, and nothing runs in between.
  void aLoadDropsWhatWasFoundOnTheBoardBeforeAtOnce() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Type(QStringLiteral("R12 #7 R12.2 U9"));
    QCOMPARE(Rows()->rowCount(), 4);
    TempDir other;
    BoardDescription small;
    small.BaseScale = 8000;
    small.Pins = {MakePin("Q1", 1, 3000, 3000, "T", "GND", 1)};
    small.Nails = {MakeNail(1, 3500, 3000, "T")};
    small.Parts = {MakePart("Q1", 2900, 2900, 3100, 3100, "T")};
    small.Outline = Board().Outline;
    WriteBoard(other.Path(), small);
    state->DataDir = other.Folder();
    form->RunCommand([this] { form->Session().LoadAndShow(); });
    QCOMPARE(state->PinCount, std::uint16_t(1));
    // Before anything else runs: no rows, no result, and Show and a row
    // change nothing.
    QCOMPARE(Rows()->rowCount(), 0);
    QVERIFY(Find()->Result().rows.empty() && Find()->Result().all.Empty());
    const std::int32_t scale = state->Scale;
    const SideStr side = state->CurSide;
    Find()->findChild<QPushButton *>(QStringLiteral("showButton"))->click();
    form->RunCommand([this] { form->Finder().GoToFoundRow(2); });
    QCOMPARE(state->Scale, scale);
    QVERIFY(state->CurSide == side);
    QCOMPARE(state->SelColor, std::uint8_t(0));
    QVERIFY(state->Marks.Empty());
    // Then the new board's own match.
    QTRY_VERIFY(!Find()->Matching());
    QCOMPARE(RowTexts(),
             (QStringList{QStringLiteral("#7|probe|not on this board"), QStringLiteral("R12.2|pin|not on this board"),
                          QStringLiteral("2 other words||")}));
  }

  // The entry lays each line out whole: a line of megabytes took it minutes.
  // Such a line is shown cut short, and the whole text is what is matched:
  // U9.42 stands at the very end of a line of two megabytes.
  void aOneLinePasteOfMegabytesIsShownShortAndMatchedWhole_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+V on the board") << "board";
    QTest::newRow("Ctrl+V in the entry") << "entry";
  }

  void aOneLinePasteOfMegabytesIsShownShortAndMatchedWhole() {
    QFETCH(QString, how);
    Start();
    QString line = QStringLiteral("GND");
    line.reserve(2 << 20);
    while (line.size() < (2 << 20))
      line += QStringLiteral(" filler");
    line += QStringLiteral(" U9.42");
    QGuiApplication::clipboard()->setText(line);
    if (how == QLatin1String("board")) {
      QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
      Entry()->setFocus();
      QTest::keyClick(Entry(), Qt::Key_V, Qt::ControlModifier);
    }
    QVERIFY(Find()->Shortened());
    QVERIFY(LongestShownLine() <= kLongestShownLine);
    QVERIFY(Entry()->toPlainText().startsWith(QStringLiteral("GND filler")));
    QVERIFY(Entry()->isReadOnly());
    QVERIFY(Find()->findChild<QLabel *>(QStringLiteral("shortenedNote"))->isVisible());
    QCOMPARE(Find()->Text(), line);
    QTRY_VERIFY_WITH_TIMEOUT(!Find()->Matching(), 30000);
    QCOMPARE(RowTexts().mid(0, 2), (QStringList{QStringLiteral("GND|net|3 pins \u00B7 top and bottom"),
                                                QStringLiteral("U9.42|pin|1 pin \u00B7 top")}));
    // Clear: an empty entry that takes typing again.
    Find()->findChild<QPushButton *>(QStringLiteral("clearButton"))->click();
    QVERIFY(!Find()->Shortened() && !Entry()->isReadOnly());
    QVERIFY(!Find()->findChild<QLabel *>(QStringLiteral("shortenedNote"))->isVisible());
    QCOMPARE(Find()->Text(), QString());
    QTest::keyClicks(Entry(), QStringLiteral("R12"));
    QCOMPARE(Find()->Text(), QStringLiteral("R12"));
  }

  // A paste of short lines goes into the entry as typed text would, also
  // the lines of a long report.
  void shortLinesPasteIntoTheEntryAsTheyAre() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Entry()->setFocus();
    QTest::keyClicks(Entry(), QStringLiteral("U9 "));
    QString report;
    for (int i = 0; i < 2000; ++i)
      report += QStringLiteral("FAIL R12 measured 1.2k in a line of a long report\n");
    QGuiApplication::clipboard()->setText(report);
    QTest::keyClick(Entry(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!Find()->Shortened());
    QCOMPARE(Find()->Text(), QStringLiteral("U9 ") + report);
    QTRY_VERIFY(!Find()->Matching());
    QCOMPARE(RowTexts().mid(0, 2), (QStringList{QStringLiteral("U9|part|3 pins, 1 box \u00B7 top"),
                                                QStringLiteral("R12|part|2 pins, 1 box \u00B7 bottom")}));
  }

  // What the middle button, Ctrl+V and a drop hand the entry. On X11 the
  // middle button hands it the selection, and when nobody owns one that is
  // data without any format at all: Qt's own handler crashed on it.
  void pastedDataGoesInAsPlainTextAndDataWithoutTextAsNothing_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entry");
    QTest::newRow("no format at all") << ""
                                      << ""
                                      << "R1";
    QTest::newRow("markup without text") << "<b>U9</b>"
                                         << ""
                                         << "R1";
    QTest::newRow("plain text") << ""
                                << "2.42"
                                << "R12.42";
    QTest::newRow("markup and text") << "<i>U9</i>"
                                     << "2 <b>U9</b>"
                                     << "R12 <b>U9</b>";
  }

  void pastedDataGoesInAsPlainTextAndDataWithoutTextAsNothing() {
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QString, entry);
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Entry()->setFocus();
    QTest::keyClicks(Entry(), QStringLiteral("R1"));
    QMimeData data;
    if (!html.isEmpty())
      data.setHtml(html);
    if (!text.isEmpty())
      data.setText(text);
    QCOMPARE(Entry()->canInsertFromMimeData(&data), !text.isEmpty());
    Entry()->insertFromMimeData(&data);
    QCOMPARE(Find()->Text(), entry);
    QCOMPARE(Entry()->document()->toHtml().contains(QStringLiteral("<b>U9")), false);
  }

  void aNewBoardIsMatchedAgain() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Type(QStringLiteral("Q7"));
    QCOMPARE(RowTexts(), QStringList{QStringLiteral("1 other word||")});
    TempDir other;
    BoardDescription b = Board();
    b.Pins[0].Part = "Q7";
    WriteBoard(other.Path(), b);
    state->DataDir = other.Folder();
    form->RunCommand([this] { form->Session().LoadAndShow(); });
    QTRY_COMPARE(RowTexts(), QStringList{QStringLiteral("Q7|part|1 pin \u00B7 top")});
  }
};

QTEST_MAIN(FindTest)
#include "find_test.moc"
