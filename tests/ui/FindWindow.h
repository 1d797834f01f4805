// What the find panel's widget tests share: a main window on a board of
// their own, with the panel's rows, its entry and the board's pixels at hand.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <cmath>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "support/TempDir.h"
#include "ui/dialogs/ComponentSearchDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/ProbeSearchDialog.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/notes/NotesController.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

namespace kelvo::test {

struct FindWindow : WindowOnBoard {
  static inline const QColor kTraced{0, 191, 255};

  // The colour of the k-th row that found something.
  static QColor Colour(std::size_t k) { return QtSurface::ToQColor(FoundColor(k)); }

  // Pixels of any row's colour.
  static int Found(const QImage &img) {
    int n = 0;
    for (Color c : kFoundColors)
      n += Count(img, QtSurface::ToQColor(c));
    return n;
  }

  // At Scale 8000 a world value v is pixel v / 7.8125; markers are 2 pixels.
  static BoardDescription Board() {
    BoardDescription b;
    b.BaseScale = 8000;
    b.Pins = {MakePin("U9", 1, 2000, 2000, "T", "GND", 101),  MakePin("U9", 42, 2500, 2000, "T", "N162", 163),
              MakePin("U9", 3, 3000, 2000, "T", "GND", 103),  MakePin("R12", 1, 6000, 4000, "B", "GND", 70000),
              MakePin("R12", 2, 6500, 4000, "B", "VCC", 105), MakePin("C1", 1, 4000, 5000, "T", "VCC", 106)};
    b.Nails = {MakeNail(163, 2500, 2400, "T"), MakeNail(7, 5000, 3000, "B")};
    b.Parts = {MakePart("U9", 1800, 1800, 3200, 2200, "T"), MakePart("R12", 5900, 3900, 6600, 4100, "B")};
    b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"),
                 MakeOutlinePoint(9000, 1000, "T"), MakeOutlinePoint(9000, 6000, "T"),
                 MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
    return b;
  }

  void Start() {
    MakeWindow(Board(), true);
    // Notes of the test's own, and any problem with them told here.
    form->NotesOfBoard().SetDatabasePath(QString::fromStdString(dir->Path() + "/notes/notes.db"));
    form->NotesOfBoard().SetTeller([](const QString &why) { QFAIL(qPrintable(why)); });
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1200, 800));
    form->Run(CommandId::HomeView);
  }

  FindPanel *Find() { return form->Finder().Panel(); }
  QTreeView *List() { return Find()->findChild<QTreeView *>(QStringLiteral("findResults")); }
  QAbstractItemModel *Rows() { return List()->model(); }
  QStringList RowTexts() {
    QStringList rows;
    for (int r = 0; r < Rows()->rowCount(); ++r)
      rows << Rows()->index(r, 0).data().toString() + QLatin1Char('|') + Rows()->index(r, 1).data().toString() +
                  QLatin1Char('|') + Rows()->index(r, 2).data().toString();
    return rows;
  }
  bool Ticked(int row) { return Rows()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked; }
  // Types into the find panel and waits for its rows.
  void Type(const QString &text) {
    Find()->SetText(text);
    QTRY_VERIFY(!Find()->Matching());
  }
  void OpenAndType(const QString &text) {
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Find());
    Type(text);
  }
  void ClickRow(int row, int column = 1) {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(Rows()->index(row, column)).center());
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
  QPoint NailPixel(int k) const { return {ToScreen(*state, state->Nails[k].X), ToScreen(*state, state->Nails[k].Y)}; }
  QImage Image() { return form->Surface().Image(); }
  std::vector<int> PinColours() const {
    std::vector<int> codes;
    for (std::size_t i = 1; i <= state->PinCount; ++i)
      codes.push_back(state->Pins[i].Color);
    return codes;
  }
  // The middle of pin k's or nail k's marker, which spans a marker to the
  // right of and above its point.
  QPoint PinMarker(int k) const { return PinPixel(k) + QPoint(MarkerSize(*state) / 2, -MarkerSize(*state) / 2); }
  QPoint NailMarker(int k) const { return NailPixel(k) + QPoint(MarkerSize(*state) / 2, -MarkerSize(*state) / 2); }
  // The middle of the board area the panels leave visible.
  QPoint Middle() {
    const DrawArea a = form->Canvas().BoardArea();
    return {a.left + a.width / 2, a.top + a.height / 2};
  }
  // The Scale that fits the top outline (8000 x 5000) into the visible area.
  std::int32_t TopFit() {
    const DrawArea a = form->Canvas().BoardArea();
    return static_cast<std::int32_t>(
        std::ceil(std::max(8000 * 1024.0 / (a.width - 32), 5000 * 1024.0 / (a.height - 32))));
  }
};

} // namespace kelvo::test
