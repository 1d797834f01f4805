// The two search dialogs, "Open" and "Component Fail", on their own.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

#include "UiTestSupport.h"
#include "ui/dialogs/ComponentSearchDialog.h"
#include "ui/dialogs/ProbeSearchDialog.h"

using kelvo::SearchDialog;
using kelvo::test::Child;
using kelvo::test::WhenModal;

namespace {

enum Kind { Probes, Components };

std::unique_ptr<SearchDialog> Make(int kind) {
  if (kind == Probes)
    return std::make_unique<kelvo::ProbeSearchDialog>();
  return std::make_unique<kelvo::ComponentSearchDialog>();
}

QLineEdit *Edit(SearchDialog &d, int line) { return Child<QLineEdit>(&d, QStringLiteral("entry%1").arg(line)); }

QString FocusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

void AddBothKinds() {
  QTest::addColumn<int>("kind");
  QTest::newRow("Open") << int(Probes);
  QTest::newRow("Component Fail") << int(Components);
}

} // namespace

class SearchDialogsTest : public QObject {
  Q_OBJECT

private slots:
  void hasCaptionFixedSizeFaceAndFont_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("instance");
    QTest::newRow("Open") << int(Probes) << "Open"
                          << "probeSearchDialog";
    QTest::newRow("Component Fail") << int(Components) << "Component Fail"
                                    << "componentSearchDialog";
  }

  void hasCaptionFixedSizeFaceAndFont() {
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, instance);
    auto d = Make(kind);
    QCOMPARE(d->windowTitle(), caption);
    QCOMPARE(d->objectName(), instance);
    QCOMPARE(d->size(), QSize(384, 179));
    QCOMPARE(d->minimumSize(), QSize(384, 179));
    QCOMPARE(d->maximumSize(), QSize(384, 179));
    const Qt::WindowFlags flags = d->windowFlags();
    QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(d->palette().color(QPalette::Window), QColor(240, 240, 240));
    QVERIFY(d->autoFillBackground());
    QCOMPARE(d->font().family(), QStringLiteral("Arial"));
    QCOMPARE(d->font().pixelSize(), 13);

    auto *bevel = Child<QFrame>(d.get(), QStringLiteral("frame"));
    QCOMPARE(bevel->frameShape(), QFrame::Box);
    QCOMPARE(bevel->frameShadow(), QFrame::Sunken);
    QVERIFY(Child<QPushButton>(d.get(), QStringLiteral("okButton"))->isDefault());
    QVERIFY(!Child<QPushButton>(d.get(), QStringLiteral("cancelButton"))->isDefault());
  }

  // Labels have no size of their own: they fit their text (an invalid size
  // in the table).
  void placesEveryControlWithItsTextAndFont_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");

    const QSize fits;
    struct Row {
      const char *name;
      QRect geometry;
      const char *text;
      bool bold;
    };
    const Row open[] = {
        {"frame", QRect(8, 8, 281, 161), "", false},
        {"promptLabel", QRect(QPoint(24, 24), fits), "Input Your Probes:", true},
        {"sampleLabel", QRect(QPoint(24, 48), fits), "[Sample] 1's: 1,2,3", true},
        {"entryLabel1", QRect(QPoint(24, 80), fits), "Probe 1's", true},
        {"entryLabel2", QRect(QPoint(24, 112), fits), "Probe 2's", true},
        {"entryLabel3", QRect(QPoint(24, 144), fits), "Probe 3's", true},
        {"entry1", QRect(104, 72, 169, 24), "", true},
        {"entry2", QRect(104, 104, 169, 24), "", true},
        {"entry3", QRect(104, 136, 169, 24), "", true},
        {"okButton", QRect(300, 8, 75, 25), "OK", false},
        {"cancelButton", QRect(300, 38, 75, 25), "Cancel", false},
    };
    const Row component[] = {
        {"frame", QRect(8, 8, 281, 161), "", false},
        {"promptLabel", QRect(QPoint(24, 24), fits), "Input Component, Pin,Pin", true},
        {"sampleLabel", QRect(QPoint(24, 48), fits), "[Sample] 1's: U505,2,12", true},
        {"entryLabel1", QRect(QPoint(24, 76), fits), "Comp 1's", true},
        {"entryLabel2", QRect(QPoint(24, 109), fits), "Comp 2's", true},
        {"entryLabel3", QRect(QPoint(24, 141), fits), "Comp 3's", true},
        {"entry1", QRect(104, 72, 169, 24), "", false},
        {"entry2", QRect(104, 104, 169, 24), "", false},
        {"entry3", QRect(104, 136, 169, 24), "", false},
        {"okButton", QRect(300, 8, 75, 25), "OK", false},
        {"cancelButton", QRect(300, 38, 75, 25), "Cancel", false},
    };
    for (const Row &r : open)
      QTest::addRow("Open %s", r.name) << int(Probes) << r.name << r.geometry << r.text << r.bold;
    for (const Row &r : component)
      QTest::addRow("Component Fail %s", r.name) << int(Components) << r.name << r.geometry << r.text << r.bold;
  }

  void placesEveryControlWithItsTextAndFont() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    auto d = Make(kind);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    QWidget *w = Child<QWidget>(d.get(), name);

    QCOMPARE(w->pos(), geometry.topLeft());
    if (auto *label = qobject_cast<QLabel *>(w)) {
      QCOMPARE(label->text(), text);
      QCOMPARE(label->size(), label->sizeHint());
      QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
    } else {
      QCOMPARE(w->size(), geometry.size());
      if (auto *button = qobject_cast<QPushButton *>(w))
        QCOMPARE(button->text(), text);
      if (auto *edit = qobject_cast<QLineEdit *>(w))
        QCOMPARE(edit->text(), text);
    }
    QCOMPARE(w->font().family(), QStringLiteral("Arial"));
    QCOMPARE(w->font().pixelSize(), 13);
    QCOMPARE(w->font().bold(), bold);
  }

  void drawsEachLabelInItsColour_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    const QColor windowText(0, 0, 0);
    QTest::newRow("Open prompt") << int(Probes) << "promptLabel" << windowText;
    QTest::newRow("Open sample") << int(Probes) << "sampleLabel" << windowText;
    QTest::newRow("Open line 1 label red") << int(Probes) << "entryLabel1" << QColor(255, 0, 0);
    QTest::newRow("Open line 2 label yellow") << int(Probes) << "entryLabel2" << QColor(255, 255, 0);
    QTest::newRow("Open line 3 label white") << int(Probes) << "entryLabel3" << QColor(255, 255, 255);
    QTest::newRow("Component Fail prompt") << int(Components) << "promptLabel" << windowText;
    QTest::newRow("Component Fail sample") << int(Components) << "sampleLabel" << windowText;
    QTest::newRow("Component Fail line 1 label red") << int(Components) << "entryLabel1" << QColor(255, 0, 0);
    // Lines 2 and 3 mark in yellow and white: labels in green and blue told
    // them wrongly.
    QTest::newRow("Component Fail line 2 label yellow") << int(Components) << "entryLabel2" << QColor(255, 255, 0);
    QTest::newRow("Component Fail line 3 label white") << int(Components) << "entryLabel3" << QColor(255, 255, 255);
  }

  void drawsEachLabelInItsColour() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    auto d = Make(kind);
    QCOMPARE(Child<QLabel>(d.get(), name)->palette().color(QPalette::WindowText), colour);
  }

  // Yellow and white on the dialog's light grey could not be read: each
  // line's label shows on black, as the marks are seen on the board, with a
  // swatch of the mark in its colour between the label and the entry line.
  void eachLineSaysItsMarkReadablyWithASwatch_data() { AddBothKinds(); }

  void eachLineSaysItsMarkReadablyWithASwatch() {
    QFETCH(int, kind);
    auto d = Make(kind);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    const QColor marks[] = {QColor(255, 0, 0), QColor(255, 255, 0), QColor(255, 255, 255)};
    const QImage shown = d->grab().toImage();
    for (int line = 1; line <= 3; ++line) {
      auto *label = Child<QLabel>(d.get(), QStringLiteral("entryLabel%1").arg(line));
      const QColor mark = marks[line - 1];
      QCOMPARE(label->palette().color(QPalette::WindowText), mark);
      // The label's ground is black where the text is not: read it off the
      // picture of the dialog.
      const QRect at = label->geometry();
      const int black = kelvo::test::Count(shown, at, Qt::black);
      const int text = kelvo::test::Count(shown, at, mark);
      QVERIFY2(black > at.width() * at.height() / 2, qPrintable(label->text()));
      QVERIFY2(text > 20, qPrintable(label->text()));
      auto *swatch = Child<QLabel>(d.get(), QStringLiteral("entrySwatch%1").arg(line));
      const QRect sw = swatch->geometry();
      QVERIFY(kelvo::test::Count(shown, sw, mark) > 8);
      QVERIFY(kelvo::test::Count(shown, sw, Qt::black) > 60);
      QVERIFY(sw.left() > at.right());
      QVERIFY(sw.right() < Edit(*d, line)->geometry().left());
      QVERIFY(sw.top() < at.bottom() && sw.bottom() > at.top());
    }
  }

  void isCentredOnTheScreenWhenShown_data() { AddBothKinds(); }

  void isCentredOnTheScreenWhenShown() {
    QFETCH(int, kind);
    auto d = Make(kind);
    d->move(0, 0);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    const QPoint offset = d->frameGeometry().center() - d->screen()->geometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
  }

  void focusStartsInTheFirstLineAndTabGoesOkCancelLines_data() { AddBothKinds(); }

  void focusStartsInTheFirstLineAndTabGoesOkCancelLines() {
    QFETCH(int, kind);
    auto d = Make(kind);
    const QStringList expected = {"entry1", "entry2", "entry3", "okButton", "cancelButton", "entry1"};
    // Twice: the second opening starts in line 1 again, wherever the focus was.
    for (int opening = 0; opening < 2; ++opening) {
      QStringList seen;
      const auto answer = WhenModal([&](QWidget *w) {
        (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
        seen << FocusName();
        for (int i = 1; i < expected.size() && QApplication::focusWidget(); ++i) {
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
          seen << FocusName();
        }
        Edit(*d, 3)->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
      });
      QCOMPARE(d->exec(), int(QDialog::Rejected));
      QCOMPARE(seen, expected);
    }
  }

  // Enter anywhere presses OK, on the Cancel button too; Esc and the title
  // bar's close button give Cancel.
  void answersEnterEscAndTheButtons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key"); // 0: click the focus control; -1: close from the title bar
    QTest::addColumn<int>("result");
    const int accepted = QDialog::Accepted;
    const int rejected = QDialog::Rejected;
    for (int kind : {int(Probes), int(Components)}) {
      const char *k = kind == Probes ? "Open" : "Component Fail";
      QTest::addRow("%s Enter in line 1", k) << kind << "entry1" << int(Qt::Key_Return) << accepted;
      QTest::addRow("%s Enter in line 2", k) << kind << "entry2" << int(Qt::Key_Return) << accepted;
      QTest::addRow("%s keypad Enter in line 3", k) << kind << "entry3" << int(Qt::Key_Enter) << accepted;
      QTest::addRow("%s Enter on OK", k) << kind << "okButton" << int(Qt::Key_Return) << accepted;
      QTest::addRow("%s Enter on Cancel", k) << kind << "cancelButton" << int(Qt::Key_Return) << accepted;
      QTest::addRow("%s Esc in line 2", k) << kind << "entry2" << int(Qt::Key_Escape) << rejected;
      QTest::addRow("%s Esc on OK", k) << kind << "okButton" << int(Qt::Key_Escape) << rejected;
      QTest::addRow("%s click OK", k) << kind << "okButton" << 0 << accepted;
      QTest::addRow("%s click Cancel", k) << kind << "cancelButton" << 0 << rejected;
      QTest::addRow("%s title bar close", k) << kind << "entry1" << -1 << rejected;
    }
  }

  void answersEnterEscAndTheButtons() {
    QFETCH(int, kind);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, result);
    auto d = Make(kind);
    const auto answer = WhenModal([&](QWidget *w) {
      QWidget *target = Child<QWidget>(d.get(), focus);
      target->setFocus();
      if (key == -1)
        w->close();
      else if (key == 0)
        QTest::mouseClick(target, Qt::LeftButton);
      else
        QTest::keyClick(target, Qt::Key(key));
      if (d->isVisible())
        d->done(99); // neither answer: fail below instead of hanging
    });
    QCOMPARE(d->exec(), result);
  }

  void opensWithEmptyEntryLinesEachTime_data() { AddBothKinds(); }

  void opensWithEmptyEntryLinesEachTime() {
    QFETCH(int, kind);
    auto d = Make(kind);
    Edit(*d, 1)->setText(QStringLiteral("left over"));

    QStringList onFirstOpening;
    const auto first = WhenModal([&](QWidget *) {
      for (int line = 1; line <= 3; ++line)
        onFirstOpening << Edit(*d, line)->text();
      QTest::keyClicks(Edit(*d, 1), QStringLiteral("1,2,3"));
      QTest::keyClicks(Edit(*d, 2), QStringLiteral("U505,2,12"));
      QTest::keyClicks(Edit(*d, 3), QStringLiteral(" 7"));
      QTest::keyClick(Edit(*d, 3), Qt::Key_Return);
    });
    QCOMPARE(d->exec(), int(QDialog::Accepted));
    QCOMPARE(onFirstOpening, QStringList({"", "", ""}));
    // The lists stay readable after OK until the next opening.
    QCOMPARE(d->Text(1), QStringLiteral("1,2,3"));
    QCOMPARE(d->Text(2), QStringLiteral("U505,2,12"));
    QCOMPARE(d->Text(3), QStringLiteral(" 7"));
    QCOMPARE(d->Text(4), QString());

    QStringList onSecondOpening;
    const auto second = WhenModal([&](QWidget *w) {
      for (int line = 1; line <= 3; ++line)
        onSecondOpening << d->Text(line);
      QTest::keyClick(w, Qt::Key_Escape);
    });
    QCOMPARE(d->exec(), int(QDialog::Rejected));
    QCOMPARE(onSecondOpening, QStringList({"", "", ""}));
  }

  void clearEntriesEmptiesTheEntryLines_data() { AddBothKinds(); }

  void clearEntriesEmptiesTheEntryLines() {
    QFETCH(int, kind);
    auto d = Make(kind);
    for (int line = 1; line <= 3; ++line)
      Edit(*d, line)->setText(QStringLiteral("x"));
    d->ClearEntries();
    for (int line = 1; line <= 3; ++line)
      QCOMPARE(Edit(*d, line)->text(), QString());
  }

  void entryLinesTakeLongLists_data() { AddBothKinds(); }

  void entryLinesTakeLongLists() {
    QFETCH(int, kind);
    auto d = Make(kind);
    QString list;
    for (int n = 1; list.size() < 60000; ++n)
      list += QString::number(n) + QLatin1Char(',');
    Edit(*d, 2)->setText(list);
    QCOMPARE(d->Text(2), list);
  }
};

QTEST_MAIN(SearchDialogsTest)
#include "search_dialogs_test.moc"
