// Names on the board on the real window: Ctrl+D turns them on and off, the
// picture without them is the one the board always had, and the choice is
// remembered for the next run.
#include <QSettings>
#include <QTest>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "view/Labels.h"
#include "view/Mapping.h"

using namespace kelvo;

namespace {

BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 8000;
  b.Pins = {MakePin("U9", 1, 2000, 2000, "T", "GND", 101), MakePin("U9", 2, 2600, 2000, "T", "N2", 102)};
  b.Nails = {MakeNail(101, 2000, 3000, "T")};
  b.Parts = {MakePart("U9", 1500, 1500, 3500, 2500, "T")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

int Differing(const QImage &a, const QImage &b) {
  int n = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  return n;
}

} // namespace

class NamesTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start() {
    MakeWindow(Board(), false);
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1200, 800));
    state->Scale = 3000; // markers of 6 pixels: numbers show
    form->Run(CommandId::Redraw);
  }

private slots:
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).remove(QStringLiteral("showNames")); }
  void cleanup() { CloseWindow(); }

  void ctrlDTurnsNamesOnAndBackToThePictureWithout() {
    Start();
    QVERIFY(!state->ShowNames);
    const QImage without = form->Surface().Image().copy();
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(state->ShowNames);
    const QImage with = form->Surface().Image().copy();
    // Pin 2's number beside its marker, right of it and level with its top.
    const QPoint pin(ToScreen(*state, state->Pins[2].X), ToScreen(*state, state->Pins[2].Y));
    const int m = MarkerSize(*state);
    const QRect number(pin + QPoint(m + 1, -m), QSize(12, 15));
    QVERIFY(Differing(without.copy(number), with.copy(number)) > 5);
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(!state->ShowNames);
    QCOMPARE(Differing(without, form->Surface().Image()), 0);
  }

  void theChoiceIsRememberedForTheNextRun() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    CloseWindow();
    MakeWindow(Board(), false);
    QVERIFY(ShowWindow());
    QVERIFY(state->ShowNames);
  }
};

QTEST_MAIN(NamesTest)
#include "names_test.moc"
