// Notes on the real window: Ctrl+N on a picked pin, the flag in the picture
// and the note in the tooltip, the Notes tab, a second program seeing the
// first's notes after F5, CSV out, and a database that cannot be used.
#include <QFile>
#include <QHelpEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <filesystem>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "platform/CsvWriter.h"
#include "ui/panels/lists/ListsController.h"
#include "ui/panels/lists/ListsPanel.h"
#include "ui/panels/notes/NotesController.h"
#include "ui/panels/notes/NotesTab.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

using namespace kelvo;
using kelvo::test::TempDir;

namespace {

BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 8000;
  b.Pins = {MakePin("U4", 16, 2000, 2000, "T", "N70", 71), MakePin("R13", 1, 4000, 3000, "T", "GND", 72)};
  b.Nails = {MakeNail(163, 3000, 2000, "T")};
  b.Parts = {MakePart("U4", 1800, 1800, 2600, 2200, "T"), MakePart("R13", 3900, 2900, 4100, 3100, "T")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

QColor ToQ(Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QString ShownToolTip() {
  QTextDocument doc;
  doc.setHtml(QToolTip::text());
  return doc.toPlainText();
}

} // namespace

class NotesTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  QString database_;
  QStringList told_;

  // A window on the board whose notes are kept in `database`, with the note
  // editor answered by `answer`.
  void Start(const QString &database, NotesController::Edit answer = {}) {
    MakeWindow(Board(), false);
    database_ = database;
    form->NotesOfBoard().SetDatabasePath(database);
    form->NotesOfBoard().SetEditor([answer](const QString &, const Note &, bool) { return answer; });
    form->NotesOfBoard().SetTeller([this](const QString &message) { told_ << message; });
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1200, 800));
    state->Scale = 4000;
    form->Run(CommandId::Redraw);
  }
  // The notes are read away from the window: true once the last read came.
  bool NotesCame() {
    return QTest::qWaitFor([this] { return !form->NotesOfBoard().Reading(); });
  }
  QPoint PinPixel(int k) const { return {ToScreen(*state, state->Pins[k].X), ToScreen(*state, state->Pins[k].Y)}; }
  void PickPin(int k) { kelvo::test::ClickBoard(*form, PinPixel(k) + QPoint(1, -1)); }

private slots:
  void init() { told_.clear(); }
  void cleanup() {
    QToolTip::hideText();
    CloseWindow();
  }

  void ctrlNOnAPickedPinKeepsTheNoteAndFlagsThePin() {
    TempDir notes;
    Start(QString::fromStdString(notes.File("notes.sqlite")),
          {NotesController::Edit::Outcome::Save, QStringLiteral("nail 163 bent\nreplaced it"), NoteState::Repaired});
    const QPoint pin = PinPixel(1);
    const int m = MarkerSize(*state);
    // The flag flies from the marker's top-right corner.
    const QPoint flagArea = pin + QPoint(m + 2, -m - 8);
    QCOMPARE(kelvo::test::CountNear(form->Surface().Image(), flagArea, 4, ToQ(kNoteFlagColor)), 0);
    PickPin(1);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{1});
    const Note &n = form->NotesOfBoard().Notes().front();
    QVERIFY(n.item == (NoteItem{NoteItem::Kind::Pin, "U4", 16, ""}));
    QCOMPARE(n.state, NoteState::Repaired);
    QVERIFY(kelvo::test::CountNear(form->Surface().Image(), flagArea, 4, ToQ(kNoteFlagColor)) > 3);
    // Its first line joins what the pointer tells of the pin.
    const QPoint local = kelvo::test::CanvasPoint(*form, pin + QPoint(1, -1));
    QHelpEvent help(QEvent::ToolTip, local, form->Canvas().mapToGlobal(local));
    QCoreApplication::sendEvent(&form->Canvas(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(ShownToolTip(), QStringLiteral("U4 pin 16 \u00B7 net N70 \u00B7 probe 71\nrepaired: nail 163 bent\u2026"));
    QVERIFY(told_.isEmpty());
  }

  void notesOfTheBoardComeBackWithItAndAnotherBoardHasNone() {
    TempDir notes;
    const QString db = QString::fromStdString(notes.File("notes.sqlite"));
    Start(db, {NotesController::Edit::Outcome::Save, QStringLiteral("check me"), NoteState::Open});
    PickPin(2);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{1});
    // The same board copied elsewhere keeps its notes.
    const std::string copy = dir->Path() + "/copy";
    WriteBoard(copy, Board());
    form->Session().LoadFolder(copy);
    QVERIFY(NotesCame());
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{1});
    QCOMPARE(state->Marks.NotedPins, (std::vector<std::uint32_t>{2}));
    // Another revision does not.
    BoardDescription other = Board();
    other.Pins[1].Probe = 73;
    const std::string revision = dir->Path() + "/revision";
    WriteBoard(revision, other);
    form->Session().LoadFolder(revision);
    QVERIFY(NotesCame());
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{0});
    QVERIFY(state->Marks.NotedPins.empty());
  }

  // A second program on the same board writes a note; this one shows it
  // once it reads the notes again (F5).
  void anotherProgramsNoteShowsAfterF5AndTheNotesTabListsNewestFirst() {
    TempDir notes;
    const QString db = QString::fromStdString(notes.File("notes.sqlite"));
    Start(db, {NotesController::Edit::Outcome::Save, QStringLiteral("first"), NoteState::Checked});
    PickPin(1);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    {
      QString why;
      auto other = NotesStore::Open(db, why);
      QVERIFY(other);
      const QString board = BoardDigest(state->DataDir, why);
      QTest::qWait(5);
      Note n;
      n.item = {NoteItem::Kind::Nail, "", 163, "T"};
      n.text = QStringLiteral("<b>from the other program</b>");
      QVERIFY(other->Save(board, QStringLiteral("/elsewhere"), n, why));
    }
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{1});
    QTest::keyClick(form.get(), Qt::Key_F5);
    QVERIFY(NotesCame());
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{2});
    QCOMPARE(state->Marks.NotedNails, (std::vector<std::uint32_t>{1}));
    QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
    NotesTab *tab = form->NotesOfBoard().Tab();
    QVERIFY(tab);
    const NotesModel *model = tab->Model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("nail 163 (top)"));
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("<b>from the other program</b>"));
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("checked"));
    // A row goes to its item: the nail is picked.
    QTableView *view = tab->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(0, 0)).center());
    QCOMPARE(form->StatusText(3), QStringLiteral("Probe:163"));
    QVERIFY(!state->SelIsPin);
    // The panel's filter narrows the notes too.
    form->Lists().Panel()->SetFilter(QStringLiteral("OTHER"));
    QCOMPARE(model->rowCount(), 1);
  }

  void csvHoldsEveryNoteWithItsQuotesAndLines() {
    TempDir notes;
    Start(QString::fromStdString(notes.File("notes.sqlite")),
          {NotesController::Edit::Outcome::Save, QStringLiteral("said \"bent\",\nthen fixed"), NoteState::Open});
    PickPin(1);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    const QString path = QString::fromStdString(notes.File("out.csv"));
    QString why;
    QVERIFY2(form->NotesOfBoard().ExportCsv(path, why), qPrintable(why));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    QVERIFY(csv.startsWith(
        QStringLiteral("Item,State,Note,Written,Author\n\"U4 pin 16\",\"open\",\"said \"\"bent\"\",\nthen fixed\",")));
  }

  // A field that a spreadsheet would run as a formula is neutralised with an
  // apostrophe, control characters are replaced, and every field is quoted.
  void csvFieldsAreNeutralisedForSpreadsheets_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("=") << "=HYPERLINK(\"http://x\")"
                       << "\"'=HYPERLINK(\"\"http://x\"\")\"";
    QTest::newRow("+") << "+1+1"
                       << "\"'+1+1\"";
    QTest::newRow("-") << "-2+3"
                       << "\"'-2+3\"";
    QTest::newRow("@") << "@SUM(A1:A9)"
                       << "\"'@SUM(A1:A9)\"";
    QTest::newRow("tab") << "\t=1"
                         << "\"'\t=1\"";
    QTest::newRow("carriage return") << "\r=1"
                                     << "\"'\r=1\"";
    QTest::newRow("NUL and ESC") << QString::fromLatin1("a\0b\x1b[2Jc", 8) << "\"a\uFFFDb\uFFFD[2Jc\"";
    QTest::newRow("a control character first") << "\x01=1"
                                               << "\"\uFFFD=1\"";
    QTest::newRow("a formula sign inside") << "a=b, c-d"
                                           << "\"a=b, c-d\"";
    QTest::newRow("quotes and a line break") << "said \"bent\"\nfixed"
                                             << "\"said \"\"bent\"\"\nfixed\"";
    QTest::newRow("empty") << ""
                           << "\"\"";
  }

  void csvFieldsAreNeutralisedForSpreadsheets() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(CsvField(text), field);
  }

  // The Notes tab's CSV: a note a spreadsheet would run is written as text.
  void csvOfTheNotesTabRunsNothingInASpreadsheet() {
    TempDir notes;
    Start(QString::fromStdString(notes.File("notes.sqlite")),
          {NotesController::Edit::Outcome::Save, QStringLiteral("=cmd|' /C calc'!A0\x1b[31m"), NoteState::Open});
    PickPin(1);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    const QString path = QString::fromStdString(notes.File("out.csv"));
    QString why;
    QVERIFY2(form->NotesOfBoard().ExportCsv(path, why), qPrintable(why));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 1);
    QVERIFY2(lines[1].startsWith(QStringLiteral("\"U4 pin 16\",\"open\",\"'=cmd|' /C calc'!A0\uFFFD[31m\",")),
             qPrintable(lines[1]));
  }

  // A note of 10 MB on one line: its row, its tooltip and the board's tooltip
  // show its start only, cut short with an ellipsis; the editor gets all.
  void aTenMegabyteNoteShowsCutShortWhereItIsListed() {
    TempDir notes;
    const QString big = QStringLiteral("start ") + QString(10 << 20, QLatin1Char('x'));
    Start(QString::fromStdString(notes.File("notes.sqlite")),
          {NotesController::Edit::Outcome::Save, big, NoteState::Open});
    PickPin(1);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{1});
    QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
    const NotesModel *model = form->NotesOfBoard().Tab()->Model();
    QCOMPARE(model->rowCount(), 1);
    const QString shown = model->index(0, 2).data().toString();
    QVERIFY2(shown.size() <= 400 && shown.startsWith(QStringLiteral("start xxx")) && shown.endsWith(QChar(0x2026)),
             qPrintable(QString::number(shown.size())));
    QTextDocument tip;
    tip.setHtml(model->index(0, 2).data(Qt::ToolTipRole).toString());
    QVERIFY2(tip.toPlainText().size() <= 1000 && tip.toPlainText().startsWith(QStringLiteral("start xxx")),
             qPrintable(QString::number(tip.toPlainText().size())));
    const QStringList lines = form->NotesOfBoard().LinesFor(ItemRef{true, 1});
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].size() <= 400 && lines[0].endsWith(QChar(0x2026)), qPrintable(QString::number(lines[0].size())));
    // Ctrl+N again: the whole text in the editor.
    qsizetype edited = 0;
    form->NotesOfBoard().SetEditor([&edited](const QString &, const Note &n, bool) {
      edited = n.text.size();
      return NotesController::Edit{};
    });
    PickPin(1);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(edited, big.size());
  }

  // Another program holds the database (a write transaction open): the save
  // fails, says why, and the editor comes back with what was typed; saved
  // once the other lets go.
  void aSaveThatFailsBringsTheEditorBackWithTheText() {
    TempDir notes;
    const QString db = QString::fromStdString(notes.File("notes.sqlite"));
    Start(db, {NotesController::Edit::Outcome::Save, QStringLiteral("first"), NoteState::Open});
    PickPin(2);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier); // the database made
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{1});
    {
      QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other program"));
      other.setDatabaseName(db);
      QVERIFY(other.open());
      QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
      QStringList offered;
      form->NotesOfBoard().SetEditor([&](const QString &, const Note &n, bool) {
        offered << n.text;
        if (offered.size() == 2) // the other program lets go
          QSqlQuery(other).exec(QStringLiteral("COMMIT"));
        return NotesController::Edit{NotesController::Edit::Outcome::Save,
                                     offered.size() == 1 ? QStringLiteral("typed while locked") : n.text,
                                     NoteState::Checked};
      });
      PickPin(1);
      QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
      QCOMPARE(offered, (QStringList{QString(), QStringLiteral("typed while locked")}));
      QCOMPARE(told_.size(), 1);
      QVERIFY2(told_[0].contains(QStringLiteral("locked")), qPrintable(told_[0]));
      other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other program"));
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{2});
    QCOMPARE(form->NotesOfBoard().Notes().front().text, QStringLiteral("typed while locked"));
  }

  // A database that cannot be kept: the board comes up all the same, and the
  // reason is told once, however often notes are asked for.
  void aDatabaseThatCannotBeUsedIsToldOnceAndTheBoardStillShows() {
    TempDir notes;
    const std::string folder = notes.File("a folder, not a database");
    std::filesystem::create_directories(folder);
    Start(QString::fromStdString(folder), {NotesController::Edit::Outcome::Save, QStringLiteral("x"), NoteState::Open});
    QVERIFY(form->CommandSet().BoardShown());
    QCOMPARE(told_.size(), 1);
    QVERIFY(told_[0].contains(QStringLiteral("not an ordinary file")));
    PickPin(1);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_F5);
    QCOMPARE(told_.size(), 1);
    QVERIFY(form->NotesOfBoard().Notes().empty());
  }

  // The notes are read away from the window. A board loaded while the notes
  // of the one before are still being read shows its own notes only, even
  // when the former board's many notes come last.
  void aBoardChangedWhileItsNotesAreReadShowsTheNewBoardsNotesOnly() {
    TempDir notes;
    const QString db = QString::fromStdString(notes.File("notes.sqlite"));
    Start(db);
    QVERIFY(NotesCame());
    const std::string first = state->DataDir;
    BoardDescription other = Board();
    other.Pins[1].Probe = 73;
    const std::string second = dir->Path() + "/revision";
    WriteBoard(second, other);
    QString why;
    const QString firstBoard = BoardDigest(first, why), secondBoard = BoardDigest(second, why);
    QVERIFY(!firstBoard.isEmpty() && !secondBoard.isEmpty() && firstBoard != secondBoard);
    {
      // Many notes on the first board, so that its read takes longer than
      // the second's; one note on the second board's nail.
      auto store = NotesStore::Open(db, why);
      QVERIFY2(store, qPrintable(why));
      Note nail;
      nail.item = {NoteItem::Kind::Nail, "", 163, "T"};
      nail.text = QStringLiteral("the second board's");
      QVERIFY2(store->Save(secondBoard, QStringLiteral("/elsewhere"), nail, why), qPrintable(why));
      QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("filler"));
      sql.setDatabaseName(db);
      QVERIFY(sql.open() && sql.transaction());
      QSqlQuery q(sql);
      QVERIFY(q.prepare(QStringLiteral("INSERT INTO notes(board, item_kind, item_part, item_number, item_side, state, "
                                       "text, written, author, version) VALUES(?, 0, ?, 16, '', 0, 'x', ?, '', 1)")));
      for (int k = 0; k < 30000; ++k) {
        q.addBindValue(firstBoard);
        q.addBindValue(QByteArray("U4"));
        q.addBindValue(k);
        QVERIFY(q.exec());
      }
      QVERIFY(sql.commit());
      q.clear();
      sql.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("filler"));
    form->Session().LoadFolder(first);
    form->Session().LoadFolder(second);
    QVERIFY(NotesCame());
    // Whatever of the first board's read comes late is dropped too.
    QTest::qWait(500);
    QCOMPARE(form->NotesOfBoard().Board(), secondBoard);
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{1});
    QCOMPARE(form->NotesOfBoard().Notes().front().text, QStringLiteral("the second board's"));
    QCOMPARE(state->Marks.NotedNails, (std::vector<std::uint32_t>{1}));
    QVERIFY(state->Marks.NotedPins.empty());
    QVERIFY(told_.isEmpty());
  }

  // A read that fails says why once, what was shown stays, and a read that
  // a newer one overtook says nothing.
  void aReadThatFailsIsToldOnceAndWhatWasShownStays() {
    TempDir notes;
    const QString db = QString::fromStdString(notes.File("notes.sqlite"));
    Start(db, {NotesController::Edit::Outcome::Save, QStringLiteral("kept"), NoteState::Open});
    PickPin(1);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    QVERIFY(NotesCame());
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{1});
    {
      QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("breaker"));
      sql.setDatabaseName(db);
      QVERIFY(sql.open());
      QVERIFY(QSqlQuery(sql).exec(QStringLiteral("ALTER TABLE notes RENAME TO gone")));
      sql.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("breaker"));
    QTest::keyClick(form.get(), Qt::Key_F5);
    QTest::keyClick(form.get(), Qt::Key_F5);
    QVERIFY(NotesCame());
    QTRY_COMPARE(told_.size(), 1);
    QTest::qWait(300);
    QCOMPARE(told_.size(), 1);
    QVERIFY2(told_[0].startsWith(QStringLiteral("The notes could not be read: ")), qPrintable(told_[0]));
    QVERIFY2(told_[0].contains(QStringLiteral("notes")), qPrintable(told_[0]));
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t{1});
    QCOMPARE(state->Marks.NotedPins, (std::vector<std::uint32_t>{1}));
  }
};

QTEST_MAIN(NotesTest)
#include "notes_test.moc"
