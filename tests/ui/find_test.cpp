// The find panel on the real main window: docked beside the board, rows in
// colours of their own, a row gone to, F3, and the rings through the view
// commands.
#include "FindWindow.h"

using namespace kelvo;
using kelvo::test::AnswerSearch;
using kelvo::test::Count;
using kelvo::test::CountNear;

class FindTest : public QObject, kelvo::test::FindWindow {
  Q_OBJECT

private slots:
  // A view mode one test turns on is remembered: each starts from none.
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear(); }
  void cleanup() { CloseWindow(); }

  void ctrlFDocksThePanelBesideTheBoardAndLeavesTheBoardLive() {
    Start();
    QVERIFY(!Find());
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Find());
    QTRY_VERIFY(Find()->isVisible());
    QCOMPARE(form->DockHost()->dockWidgetArea(Find()), Qt::RightDockWidgetArea);
    QVERIFY(!Find()->isFloating());
    QVERIFY(Find()->features() & QDockWidget::DockWidgetFloatable);
    // The board gives the panel its room at once: none of it lies under it.
    QVERIFY(form->Canvas().width() + Find()->width() <= form->width());
    QCOMPARE(form->Canvas().BoardArea().width, form->Canvas().width());
    // The board's keys and mouse go on working.
    const std::int32_t scale = state->Scale;
    QTest::keyClick(form.get(), Qt::Key_Minus);
    QCOMPARE(state->Scale, scale + 4000);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, PinPixel(1) + QPoint(1, -1));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:U9"));
  }

  void typingListsEachItemAndRingsItInItsRowsColour() {
    Start();
    const std::vector<int> codes = PinColours();
    OpenAndType(QStringLiteral("U9.42 GND #7 nonsense"));
    QCOMPARE(RowTexts(),
             (QStringList{QStringLiteral("U9.42|pin|1 pin \u00B7 top"),
                          QStringLiteral("GND|net|3 pins \u00B7 top and bottom"),
                          QStringLiteral("#7|probe|1 nail \u00B7 bottom"), QStringLiteral("1 other word||")}));
    // GND stands in a longer text: listed, not drawn until ticked.
    QVERIFY(Ticked(0) && !Ticked(1) && Ticked(2));
    // A colour a row, in order, the net's kept for it.
    QCOMPARE(Find()->RowColor(0), FoundColor(0));
    QCOMPARE(Find()->RowColor(1), FoundColor(1));
    QCOMPARE(Find()->RowColor(2), FoundColor(2));
    QCOMPARE(state->Marks.Found.size(), std::size_t(2));
    QVERIFY(CountNear(Image(), PinPixel(2), 8, Colour(0)) > 10);
    QCOMPARE(Count(Image(), Colour(1)), 0);                     // GND's pins are not ringed
    QCOMPARE(CountNear(Image(), PinPixel(1), 8, Colour(0)), 0); // U9.1 is no part of U9.42's row
    QCOMPARE(PinColours(), codes);                              // the colour codes stay as they were
    // Each row shows its colour: a ring of it on black.
    for (int row : {0, 1, 2}) {
      const QImage swatch = Rows()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(14, 14).toImage();
      QVERIFY2(Count(swatch, Colour(static_cast<std::size_t>(row))) > 8, qPrintable(QString::number(row)));
      QVERIFY(Count(swatch, Qt::black) > 60);
    }
    QVERIFY(Rows()->index(3, 0).data(Qt::DecorationRole).isNull());
    // Each further character matches anew.
    Type(QStringLiteral("U9.42 GND #7 nonsense C"));
    QCOMPARE(RowTexts().last(), QStringLiteral("2 other words||"));
    Type(QStringLiteral("U9.42 GND #7 nonsense C1"));
    QVERIFY(RowTexts().contains(QStringLiteral("C1|part|1 pin \u00B7 top")));
  }

  // A tick box clicked ticks it and goes nowhere; a ticked net is ringed in
  // its colour, an unticked row's items are not.
  void tickingARowRingsItsItemsAndUntickingTakesThemOff() {
    Start();
    OpenAndType(QStringLiteral("R12.2 short to GND"));
    QVERIFY(!Ticked(1));
    QCOMPARE(Count(Image(), Colour(1)), 0);
    QStyleOptionViewItem option;
    option.initFrom(List());
    option.rect = List()->visualRect(Rows()->index(1, 0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                      QStyleOptionViewItem::HasDecoration;
    option.decorationSize = List()->iconSize().isValid() ? List()->iconSize() : QSize(16, 16);
    const QPoint box = List()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, List()).center();
    const std::int32_t scale = state->Scale;
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, box);
    QVERIFY(Ticked(1));
    QCOMPARE(state->Scale, scale); // not gone to
    QVERIFY(CountNear(Image(), PinPixel(1), 8, Colour(1)) > 10);
    QVERIFY(CountNear(Image(), PinPixel(3), 8, Colour(1)) > 10);
    Find()->SetTicked(1, false);
    QCOMPARE(Count(Image(), Colour(1)), 0);
    QVERIFY(state->Marks.Found.size() == 1);
  }

  void searchMarksAndFindRingsShowTogether() {
    Start();
    const auto search = AnswerSearch({QStringLiteral("101")});
    QTest::mouseClick(form->Button(QStringLiteral("probeSearchButton")), Qt::LeftButton);
    QCOMPARE(state->Pins[1].Color, std::uint8_t(13));
    OpenAndType(QStringLiteral("U9"));
    const QImage img = Image();
    QVERIFY(CountNear(img, PinPixel(1), 3, QColor(255, 0, 0)) > 0); // the search's red
    QVERIFY(CountNear(img, PinPixel(1), 8, Colour(0)) > 10);        // and the find's ring
    QCOMPARE(state->Pins[1].Color, std::uint8_t(13));
  }

  // A tester's log with step numbers, values and a ground net, pasted on the
  // board: no step number rings a probe, the ground net is context, a
  // designator this board lacks gets its row.
  void ctrlVOnTheBoardOpensThePanelWithTheLogRead() {
    Start();
    const QString report = QStringLiteral("STEP 0001  R12   measured 1.2k  (10k  +/-5%)  FAIL\n"
                                          "STEP 0002  OPEN  probe #163  U9.42\n"
                                          "STEP 0003  U9 pin 3 short to GND\n"
                                          "STEP 0101  R999 open\n");
    QGuiApplication::clipboard()->setText(report);
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(Find() && Find()->isVisible());
    QCOMPARE(Find()->Text(), report);
    QTRY_VERIFY(!Find()->Matching());
    QCOMPARE(RowTexts(),
             (QStringList{QStringLiteral("R12|part|2 pins, 1 box \u00B7 bottom"),
                          QStringLiteral("probe #163|probe|1 pin, 1 nail \u00B7 top"),
                          QStringLiteral("U9.42|pin|1 pin \u00B7 top"), QStringLiteral("U9 pin 3|pin|1 pin \u00B7 top"),
                          QStringLiteral("GND|net|3 pins \u00B7 top and bottom"),
                          QStringLiteral("R999|part|not on this board"), QStringLiteral("17 other words||")}));
    QVERIFY(!Ticked(4));
    // Probe 101 (U9.1, by step 0101) and the ground's other pins stay bare.
    QCOMPARE(CountNear(Image(), PinPixel(1), 8, Colour(0)) + CountNear(Image(), PinPixel(1), 8, Colour(4)), 0);
    QVERIFY(CountNear(Image(), PinPixel(3), 8, Colour(3)) > 10);
  }

  // The words that named nothing open to show each with how often it stood.
  void theOtherWordsRowOpensToListThem() {
    Start();
    OpenAndType(QStringLiteral("FAIL U9 FAIL x"));
    const QModelIndex others = Rows()->index(1, 0);
    QCOMPARE(others.data().toString(), QStringLiteral("3 other words"));
    QCOMPARE(Rows()->rowCount(others), 2);
    List()->expand(others);
    QCOMPARE(Rows()->index(0, 0, others).data().toString(), QStringLiteral("FAIL"));
    QCOMPARE(Rows()->index(0, 2, others).data().toString(), QStringLiteral("2 times"));
    QCOMPARE(Rows()->index(1, 0, others).data().toString(), QStringLiteral("x"));
    QCOMPARE(Rows()->index(1, 2, others).data().toString(), QStringLiteral("once"));
  }

  void showGoesToTheSideWithMostOfItAndFitsIt_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Show button") << 0;
    QTest::newRow("Ctrl+Enter in the panel") << 1;
    QTest::newRow("Ctrl+Enter on the board") << 2;
  }

  void showGoesToTheSideWithMostOfItAndFitsIt() {
    QFETCH(int, how);
    Start();
    OpenAndType(QStringLiteral("R12 #7"));
    QVERIFY(state->CurSide == kTop);
    if (how == 0)
      Find()->findChild<QPushButton *>(QStringLiteral("showButton"))->click();
    else if (how == 1)
      QTest::keyClick(Entry(), Qt::Key_Return, Qt::ControlModifier);
    else
      QTest::keyClick(form.get(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(state->CurSide == kBottom);
    QCOMPARE(form->StatusText(4), QStringLiteral("T/B: Bottom"));
    // R12's box (5900..6600) and nail 7 (5000, 3000) fill the visible area
    // less a margin: everything found lies inside it, and the scale grew.
    QVERIFY(state->Scale < 8000);
    const DrawArea area = form->Canvas().BoardArea();
    for (const QPoint p : {PinPixel(4), PinPixel(5), NailPixel(2)})
      QVERIFY(p.x() >= 40 && p.x() <= area.width - 40 && p.y() >= area.top + 40 &&
              p.y() <= area.top + area.height - 40);
    QVERIFY(Found(Image()) > 20);
  }

  // The panel docked beside the board, the board narrower: a chosen row's
  // item comes to the middle of the visible board area, close, picked.
  void choosingARowGoesToItsItemInTheVisibleBoardArea_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("a pin row: its pin") << 1 << "B" << QStringList{"Part:R12", "Pin:2", "Net:VCC", "Probe:105"};
    QTest::newRow("a probe row: its nail") << 2 << "T" << QStringList{"Part:", "Pin:", "Net:", "Probe:163"};
    QTest::newRow("a part row: its first pin") << 0 << "T" << QStringList{"Part:U9", "Pin:1", "Net:GND", "Probe:101"};
  }

  void choosingARowGoesToItsItemInTheVisibleBoardArea() {
    QFETCH(int, row);
    QFETCH(QString, side);
    QFETCH(QStringList, fields);
    Start();
    OpenAndType(QStringLiteral("U9 R12.2 #163 GND"));
    QVERIFY(form->Canvas().width() + Find()->width() <= form->width());
    const std::int32_t fit = TopFit();
    ClickRow(row);
    QCOMPARE(QString::fromLatin1(state->CurSide.View().data(), 1), side);
    QCOMPARE((QStringList{form->StatusText(0), form->StatusText(1), form->StatusText(2), form->StatusText(3)}), fields);
    QPoint at;
    if (row == 0) {
      // U9's box (1400 x 400) takes about a third of the area: its width
      // 1/sqrt(3) of the area's, the narrower fit of the two.
      const PartBox &b = state->Parts[1];
      at = QPoint((ToScreen(*state, b.X1) + ToScreen(*state, b.X2)) / 2,
                  (ToScreen(*state, b.Y1) + ToScreen(*state, b.Y2)) / 2);
      const DrawArea a = form->Canvas().BoardArea();
      const double share = std::max((ToScreen(*state, b.X2) - ToScreen(*state, b.X1)) / (a.width / std::sqrt(3.0)),
                                    (ToScreen(*state, b.Y2) - ToScreen(*state, b.Y1)) / (a.height / std::sqrt(3.0)));
      QVERIFY2(share > 0.98 && share <= 1.0, qPrintable(QString::number(share)));
    } else {
      at = row == 1 ? PinMarker(5) : NailMarker(1);
      // Four times closer than the whole board fitted, or the In limit.
      QVERIFY2(state->Scale <= std::max<std::int32_t>(1000, (fit + 3) / 4) || state->Scale == 1000,
               qPrintable(QString::number(state->Scale)));
    }
    QVERIFY2((at - Middle()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(at.x() - Middle().x()).arg(at.y() - Middle().y())));
    // Its ring pulses a moment.
    QVERIFY(form->Canvas().Aids().Pulsing());
    QVERIFY(form->Canvas().Aids().PulseRect()->contains(at));
    QTRY_VERIFY_WITH_TIMEOUT(!form->Canvas().Aids().Pulsing(), 3000);
  }

  // Seen from below, the board's own pixels run right to left: a row gone to
  // is still centred where it shows, beside the panel.
  void aRowSeenFromBelowIsCentredWhereItShows() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    OpenAndType(QStringLiteral("R12.2"));
    ClickRow(0);
    QVERIFY(state->CurSide == kBottom);
    QVERIFY(form->Canvas().View().MirrorsSingleView());
    const int width = form->Canvas().width();
    const int shownX = width - 1 - PinMarker(5).x();
    QVERIFY2(std::abs(shownX - Middle().x()) <= 2, qPrintable(QString::number(shownX)));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
    // Picked where it is shown.
    QVERIFY(CountNear(Image(), QPoint(width - 1 - PinPixel(5).x(), PinPixel(5).y()), 4, QColor(0, 255, 0)) > 0);
  }

  // A row whose item is no pin or nail (a net) leaves no stale pick behind.
  void aNetRowClearsTheOldPick() {
    Start();
    OpenAndType(QStringLiteral("R12.2 short to GND"));
    ClickRow(0);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
    ClickRow(1);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:"));
    QCOMPARE(form->StatusText(1), QStringLiteral("Pin:"));
    QCOMPARE(state->SelColor, std::uint8_t(0));
  }

  // F3 and Shift+F3 go through the rows that found something and are
  // ticked, round the end, from the board and from the panel alike.
  void f3AndShiftF3StepThroughTheRowsFromAnywhere() {
    Start();
    OpenAndType(QStringLiteral("U9 R999 R12.2 GND #163"));
    auto pick = [this] { return form->StatusText(0) + QLatin1Char(' ') + form->StatusText(3); };
    QTest::keyClick(form.get(), Qt::Key_F3);
    QCOMPARE(Find()->CurrentRow(), 0);
    QCOMPARE(pick(), QStringLiteral("Part:U9 Probe:101"));
    QTest::keyClick(form.get(), Qt::Key_F3); // past R999, not on this board
    QCOMPARE(Find()->CurrentRow(), 2);
    QCOMPARE(pick(), QStringLiteral("Part:R12 Probe:105"));
    QTest::keyClick(form.get(), Qt::Key_F3); // past GND, unticked
    QCOMPARE(Find()->CurrentRow(), 4);
    QCOMPARE(pick(), QStringLiteral("Part: Probe:163"));
    QTest::keyClick(Entry(), Qt::Key_F3); // round the end, from the entry
    QCOMPARE(Find()->CurrentRow(), 0);
    QTest::keyClick(List(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(Find()->CurrentRow(), 4);
    QTest::keyClick(form.get(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(Find()->CurrentRow(), 2);
    // With the panel closed F3 goes nowhere.
    Find()->close();
    const std::int32_t scale = state->Scale;
    QTest::keyClick(form.get(), Qt::Key_F3);
    QCOMPARE(state->Scale, scale);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
  }

  void theRingsStayThroughViewCommandsUntilClearOrClose_data() {
    QTest::addColumn<bool>("close");
    QTest::newRow("Clear") << false;
    QTest::newRow("closing the panel") << true;
  }

  void theRingsStayThroughViewCommandsUntilClearOrClose() {
    QFETCH(bool, close);
    Start();
    OpenAndType(QStringLiteral("U9"));
    for (const char *button :
         {"rightButton", "zoomInButton", "turnButton", "flipButton", "flipButton", "homeViewButton", "redrawButton"}) {
      QTest::mouseClick(form->Button(QString::fromLatin1(button)), Qt::LeftButton);
      QVERIFY2(!state->Marks.Empty(), button);
      if (state->CurSide == kTop) // U9 lies on top
        QVERIFY2(Found(Image()) > 20, button);
    }
    if (close)
      Find()->close();
    else
      Find()->findChild<QPushButton *>(QStringLiteral("clearButton"))->click();
    QVERIFY(state->Marks.Empty());
    QCOMPARE(Found(Image()), 0);
  }
};

QTEST_MAIN(FindTest)
#include "find_test.moc"
