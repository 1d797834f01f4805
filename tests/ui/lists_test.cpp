// The lists panel on the real window: docked beside the board, the filter,
// the sorted columns, a row gone to, a net traced, copies of rows and of the
// picked item.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "search/BoardLists.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/lists/ListsController.h"
#include "ui/panels/lists/ListsPanel.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

using namespace kelvo;

namespace {

BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 8000;
  b.Pins = {MakePin("U9", 1, 2000, 2000, "T", "GND", 101), MakePin("U9", 2, 2500, 2000, "T", "N2", 102),
            MakePin("R10", 1, 6000, 4000, "B", "GND", 103), MakePin("R2", 1, 6500, 4000, "B", "N2", 104)};
  b.Nails = {MakeNail(103, 6000, 4400, "B")};
  b.Parts = {MakePart("U9", 1800, 1800, 3200, 2200, "T"), MakePart("R10", 5900, 3900, 6100, 4100, "B"),
             MakePart("R2", 6400, 3900, 6600, 4100, "B")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

} // namespace

class ListsTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start() {
    MakeWindow(Board(), false);
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1200, 800));
    QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(Panel());
    QTRY_VERIFY(Panel()->isVisible());
  }
  ListsPanel *Panel() { return form->Lists().Panel(); }
  QTabWidget *Tabs() { return Panel()->findChild<QTabWidget *>(QStringLiteral("listsTabs")); }
  QStringList Column(ListKind kind) {
    QStringList names;
    const BoardListModel *m = Panel()->Model(kind);
    for (int r = 0; r < m->rowCount(); ++r)
      names << m->index(r, 0).data().toString();
    return names;
  }
  void ClickRow(ListKind kind, int row) {
    Tabs()->setCurrentIndex(static_cast<int>(kind));
    QTableView *view = Panel()->View(kind);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
  }

private slots:
  void cleanup() { CloseWindow(); }

  void ctrlLDocksThePanelBesideTheBoardWithCountedTabs() {
    Start();
    QCOMPARE(form->DockHost()->dockWidgetArea(Panel()), Qt::RightDockWidgetArea);
    // The board gives the panel its room: none of it lies under the panel.
    QVERIFY(form->Canvas().width() + Panel()->width() <= form->width());
    QCOMPARE(Tabs()->tabText(0), QStringLiteral("Parts (3)"));
    QCOMPARE(Tabs()->tabText(1), QStringLiteral("Nets (2)"));
    QCOMPARE(Tabs()->tabText(2), QStringLiteral("Probes (4)"));
    QCOMPARE(Column(ListKind::Parts), (QStringList{"R2", "R10", "U9"})); // natural order
    QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!Panel()->isVisible());
  }

  void theFilterNarrowsEveryTabAtOnce() {
    Start();
    Panel()->findChild<QLineEdit *>(QStringLiteral("listsFilter"))->setText(QStringLiteral("r*"));
    QCOMPARE(Column(ListKind::Parts), (QStringList{"R2", "R10"}));
    QCOMPARE(Tabs()->tabText(0), QStringLiteral("Parts (2)"));
    QCOMPARE(Tabs()->tabText(1), QStringLiteral("Nets (0)"));
    Panel()->SetFilter(QStringLiteral("n"));
    QCOMPARE(Column(ListKind::Nets), (QStringList{"GND", "N2"}));
    QCOMPARE(Column(ListKind::Parts), QStringList{});
  }

  void aRowGoesToItsItemAndANetRowTracesItsNet() {
    Start();
    // Probe 103: its nail on the bottom is picked, as a click on it would.
    ClickRow(ListKind::Probes, 2);
    QVERIFY(state->CurSide == kBottom);
    QCOMPARE(form->StatusText(3), QStringLiteral("Probe:103"));
    QVERIFY(!state->SelIsPin);
    // A part on top: the view goes there, its box in the middle of the board.
    ClickRow(ListKind::Parts, 2);
    QVERIFY(state->CurSide == kTop);
    // (The view's moves rewrite the stored coordinates: the box is where
    // its corners now say.)
    const int middle = ToScreen(*state, (state->Parts[1].X1 + state->Parts[1].X2) / 2);
    QVERIFY(std::abs(middle - form->Canvas().width() / 2) <= 1);
    Tabs()->setCurrentIndex(1);
    QTableView *nets = Panel()->View(ListKind::Nets);
    // A double-click as the mouse makes one: a click, then the second press.
    const QPoint gnd = nets->visualRect(nets->model()->index(0, 0)).center();
    QTest::mouseClick(nets->viewport(), Qt::LeftButton, {}, gnd);
    QVERIFY(state->Marks.TracedPins.empty()); // one click goes to the net only
    QTest::mouseDClick(nets->viewport(), Qt::LeftButton, {}, gnd);
    QCOMPARE(state->Marks.TracedPins, (std::vector<std::uint32_t>{1, 3}));
  }

  void copyGivesTheSelectedRowsOrThePickedItem() {
    Start();
    QTableView *parts = Panel()->View(ListKind::Parts);
    parts->selectRow(0);
    parts->selectionModel()->select(parts->model()->index(2, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(parts, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Part\tPins\tSide\tProbes\nR2\t1\tB\t1\nU9\t2\tT\t2\n"));
    // On the board: the picked item in one line.
    form->activateWindow();
    kelvo::test::ClickBoard(*form, QPoint(ToScreen(*state, 2000), ToScreen(*state, 2000)) + QPoint(1, -1));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:U9"));
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("U9 pin 1 \u00B7 net GND \u00B7 probe 101"));
  }

  // A list's row has no colour of the find panel's: its item is ringed in a
  // colour of its own while it is the chosen one, and its ring pulses; a row
  // of the find panel chosen after it takes the ring away.
  void aChosenRowIsRingedInAColourOfItsOwn() {
    Start();
    const QColor chosen = QtSurface::ToQColor(kChosenColor);
    auto pin = [this](int k) { return QPoint(ToScreen(*state, state->Pins[k].X), ToScreen(*state, state->Pins[k].Y)); };
    ClickRow(ListKind::Parts, 0); // R2, on the bottom
    QVERIFY(state->CurSide == kBottom);
    QCOMPARE(state->Marks.Chosen.color, kChosenColor);
    QCOMPARE(state->Marks.Chosen.boxes, std::vector<std::uint32_t>{3});
    QVERIFY(kelvo::test::CountNear(form->Surface().Image(), pin(4), 8, chosen) > 10);
    QVERIFY(form->Canvas().Aids().Pulsing());
    ClickRow(ListKind::Parts, 2); // U9, on top: the ring goes with the choice
    QCOMPARE(state->Marks.Chosen.boxes, std::vector<std::uint32_t>{1});
    QVERIFY(kelvo::test::CountNear(form->Surface().Image(), pin(1), 8, chosen) > 10);
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    FindPanel *find = form->Finder().Panel();
    find->SetText(QStringLiteral("U9.2"));
    QTRY_VERIFY(!find->Matching());
    auto *rows = find->findChild<QTreeView *>(QStringLiteral("findResults"));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 1)).center());
    QVERIFY(state->Marks.Chosen.Empty());
    QCOMPARE(kelvo::test::Count(form->Surface().Image(), chosen), 0);
  }

  // The find panel joins the lists at the side as a tab: the board keeps the
  // width it had beside one panel.
  void theFindPanelSharesTheSideWithTheLists() {
    Start();
    const int width = form->Canvas().width();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    FindPanel *find = form->Finder().Panel();
    QVERIFY(find && find->isVisible());
    QCOMPARE(form->DockHost()->dockWidgetArea(find), Qt::RightDockWidgetArea);
    QVERIFY(form->DockHost()->tabifiedDockWidgets(find).contains(Panel()));
    QVERIFY(std::abs(form->Canvas().width() - width) <= 20);
    // Back on the lists: every tab's title in sight at the panel's width,
    // none behind scroll buttons, each whole in its tooltip.
    Panel()->raise();
    auto *tabs = Panel()->findChild<QTabWidget *>(QStringLiteral("listsTabs"));
    QVERIFY(tabs && tabs->count() >= 5);
    QTRY_VERIFY(tabs->isVisible());
    const QTabBar *bar = tabs->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
      QVERIFY2(bar->tabRect(i).right() <= bar->width() && bar->tabRect(i).left() >= 0,
               qPrintable(QStringLiteral("%1 at %2..%3 of %4")
                              .arg(tabs->tabText(i))
                              .arg(bar->tabRect(i).left())
                              .arg(bar->tabRect(i).right())
                              .arg(bar->width())));
      QVERIFY(tabs->tabText(i).isEmpty() || tabs->tabToolTip(i).startsWith(tabs->tabText(i).left(1)));
    }
  }

  void anotherBoardBringsItsOwnLists() {
    Start();
    BoardDescription other = Board();
    other.Pins[0].Part = "Q7";
    const std::string folder = dir->Path() + "/other";
    WriteBoard(folder, other);
    form->Session().LoadFolder(folder);
    QCOMPARE(Column(ListKind::Parts), (QStringList{"Q7", "R2", "R10", "U9"}));
  }
};

QTEST_MAIN(ListsTest)
#include "lists_test.moc"
