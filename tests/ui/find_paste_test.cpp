// The find panel's rows copied and marked, and what a paste puts into its
// entry: markup, binary data, megabytes on one line, short lines.
#include "FindWindow.h"

using namespace kelvo;

class FindPasteTest : public QObject, kelvo::test::FindWindow {
  Q_OBJECT

private slots:
  // A view mode one test turns on is remembered: each starts from none.
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear(); }
  void cleanup() { CloseWindow(); }

  void copyGivesTheSelectedRowsUnderAHeader() {
    Start();
    OpenAndType(QStringLiteral("U9.42 #7 R999 nonsense"));
    List()->selectionModel()->select(Rows()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    List()->selectionModel()->select(Rows()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Item\tKind\tFound\nU9.42\tpin\t1 pin \u00B7 top\nR999\tpart\tnot on this board\n"));
  }

  // A found row's item noted as checked, then repaired, in one action each:
  // a note like any other, on the pin, the part or the probe's nail. A net
  // is no item a note goes on.
  void aFoundRowIsMarkedCheckedOrRepairedInOneAction_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("item");
    QTest::newRow("pin") << 1 << "R12 pin 2";
    QTest::newRow("part") << 0 << "part U9";
    QTest::newRow("probe") << 2 << "nail 163 (top)";
    QTest::newRow("net") << 3 << "";
  }

  void aFoundRowIsMarkedCheckedOrRepairedInOneAction() {
    QFETCH(int, row);
    QFETCH(QString, item);
    Start();
    OpenAndType(QStringLiteral("U9 R12.2 #163 GND"));
    List()->setCurrentIndex(Rows()->index(row, 0));
    auto *checked = Find()->findChild<QPushButton *>(QStringLiteral("markCheckedButton"));
    auto *repaired = Find()->findChild<QPushButton *>(QStringLiteral("markRepairedButton"));
    QCOMPARE(checked->isEnabled(), !item.isEmpty());
    QCOMPARE(repaired->isEnabled(), !item.isEmpty());
    if (item.isEmpty())
      return;
    checked->click();
    const std::vector<Note> &notes = form->NotesOfBoard().Notes();
    QCOMPARE(notes.size(), std::size_t(1));
    QCOMPARE(NoteItemText(notes[0].item), item);
    QCOMPARE(notes[0].state, NoteState::Checked);
    repaired->click();
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t(1));
    QCOMPARE(form->NotesOfBoard().Notes()[0].state, NoteState::Repaired);
  }

  void markupBinaryAndHugePastesStayPlainAndThePanelStaysLive() {
    Start();
    OpenAndType(QStringLiteral("<b>U9</b> U9.42"));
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
};

QTEST_MAIN(FindPasteTest)
#include "find_paste_test.moc"
