// Unit records and design notes on a real database: a SQLite file of the
// test's own, or, when KELVO_TEST_PG_DIR names the socket folder of a server
// the test run started (tests/support/pg-server.sh), that PostgreSQL server.
// The same cases on both: retests, two stations on one row, another
// station's change seen, the list of units, hostile texts, the migration
// from the notes schema; and on the server, the server gone and back.
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "notes/NotesStore.h"
#include "notes/RecordsDatabase.h"
#include "notes/UnitRecords.h"
#include "support/TempDir.h"

using namespace kelvo;
using kelvo::test::TempDir;

namespace {

// The design key every case files its units and notes under; a second design name is used only to
// check that units of different designs stay apart.
const QString kBoard = QStringLiteral("0123abcd");
// A station pairs a station name with a technician; which of the two saved a row or a test shows
// up in that row's or test's station and technician fields.
const Station kBench{QStringLiteral("bench-1"), QStringLiteral("ana")};
const Station kRework{QStringLiteral("rework"), QStringLiteral("ben")};

// This is empty when the variable is unset, and then every case runs on a SQLite file in its own
// folder instead of the server.
QString ServerFolder() { return qEnvironmentVariable("KELVO_TEST_PG_DIR"); }
bool OnServer() { return !ServerFolder().isEmpty(); }

// Runs the server script (stop, start) on the test's server.
bool Server(const char *action) {
  // Returns true only when the script exits with status 0. The script's path comes from
  // KELVO_PG_SERVER and its last argument is the socket folder, so both variables must be set for
  // the stop and start to reach the test's server.
  return QProcess::execute(QStringLiteral("bash"),
                           {qEnvironmentVariable("KELVO_PG_SERVER"), QString::fromLatin1(action), ServerFolder()}) == 0;
}

// Makes one item per name, in the order given, each with 1 as its first field. The rows of a first
// test then come back in this order.
std::vector<UnitItem> Items(std::initializer_list<const char *> names) {
  std::vector<UnitItem> items;
  for (const char *n : names)
    items.push_back({1, n});
  return items;
}

// Renders a record's rows as "name state", with " new" after rows flagged new, joined by ", ". For
// example, a retest reads "R11 repaired, C4 open, U7 no fault found, Q2 open new", so one
// comparison checks row order, states and flags together.
QString States(const UnitRecord &r) {
  QStringList out;
  for (const UnitRow &row : r.rows)
    out << QString::fromStdString(row.item.name) + QLatin1Char(' ') + RowStateName(row.state) +
               (row.isNew ? QStringLiteral(" new") : QString());
  return out.join(QStringLiteral(", "));
}

} // namespace

// Each case gets a fresh folder and location from init. Station() opens a new connection to that
// location on every call.
class UnitRecordsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  // Holds a SQLite file path inside dir_ or a postgresql address naming the socket folder; init
  // sets it before every case.
  QString location_;

  // A database of this case's own; two opens of it are two stations.
  std::shared_ptr<RecordsDatabase> Station() {
    // Returns null and warns when the open fails; callers check for this with QVERIFY. Two calls
    // give two separate connections, which the cases treat as two stations.
    QString why;
    std::shared_ptr<RecordsDatabase> db = RecordsDatabase::Open(location_, why);
    if (!db)
      qWarning("cannot open %s: %s", qPrintable(location_), qPrintable(why));
    return db;
  }

private slots:
  void init() {
    // Replacing the previous TempDir gives each case a new folder, so the SQLite file always
    // starts absent.
    dir_ = std::make_unique<TempDir>();
    if (!OnServer()) {
      location_ = QString::fromStdString(dir_->File("records.sqlite"));
      return;
    }
    // The address carries no password, since locationsAreReadAsTheUserGaveThem shows that
    // addresses with one are refused.
    location_ = QStringLiteral("postgresql:///kelvo?host=%1&user=kelvo&sslmode=disable").arg(ServerFolder());
    // Every case starts from an empty database.
    QString why;
    // Parsed only to get the libpq words for a raw Qt connection that goes around RecordsDatabase.
    const std::optional<RecordsLocation> where = ParseRecordsLocation(location_, why);
    QVERIFY2(where, qPrintable(why));
    {
      // The connection gets its own name so it is apart from any other. The inner block ends db
      // before removeDatabase, because Qt warns when a connection still in use is removed.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("reset"));
      db.setConnectOptions(where->Conninfo());
      QVERIFY2(db.open(), qPrintable(db.lastError().text()));
      QSqlQuery q(db);
      // Keeps the notices that CASCADE raises for each dropped object out of the test output.
      QVERIFY(q.exec(QStringLiteral("SET client_min_messages = warning")));
      // Dropping and re-creating the public schema empties the server database, so each case
      // starts with no schema, just like a new SQLite file.
      QVERIFY(q.exec(QStringLiteral("DROP SCHEMA public CASCADE")));
      QVERIFY(q.exec(QStringLiteral("CREATE SCHEMA public")));
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reset"));
  }

  void locationsAreReadAsTheUserGaveThem_data() {
    QTest::addColumn<QString>("text");
    // The expected text is "file " plus the path for SQLite, "server " plus the Conninfo words, or
    // "refused" when parsing fails.
    QTest::addColumn<QString>("read"); // "file PATH", "server CONNINFO" or "refused"
    QTest::newRow("a file") << "/home/a/records.sqlite"
                            << "file /home/a/records.sqlite";
    QTest::newRow("a file with = in its path") << "/data/a=b/r.sqlite"
                                               << "file /data/a=b/r.sqlite";
    // An address's host, port, database and query words come back as single-quoted libpq words, in
    // that order.
    QTest::newRow("an address") << "postgresql://db.shop:5433/records?sslmode=verify-full"
                                << "server host='db.shop' port='5433' dbname='records' sslmode='verify-full'";
    QTest::newRow("an address with a user") << "postgres://tech@db/rec"
                                            << "server host='db' dbname='rec' user='tech'";
    QTest::newRow("a socket folder") << "postgresql:///rec?host=/run/pg"
                                     << "server dbname='rec' host='/run/pg'";
    QTest::newRow("a service") << "service=shop"
                               << "server service='shop'";
    QTest::newRow("libpq words") << "host=db dbname='my rec' sslmode=require"
                                 << "server host='db' dbname='my rec' sslmode='require'";
    QTest::newRow("a quote in a value") << "dbname='it\\'s'"
                                        << "server dbname='it\\'s'";
    // A password is refused in every form: in the address, as a word, or in the query.
    QTest::newRow("a password in the address") << "postgresql://tech:secret@db/rec"
                                               << "refused";
    QTest::newRow("a password word") << "service=shop password=secret"
                                     << "refused";
    QTest::newRow("a password in the query") << "postgresql://db/rec?password=x"
                                             << "refused";
    // A semicolon or an unclosed quote makes the whole text refused rather than partly read.
    QTest::newRow("a semicolon") << "host=db;dbname=x"
                                 << "refused";
    QTest::newRow("no closing quote") << "dbname='rec"
                                      << "refused";
  }

  void locationsAreReadAsTheUserGaveThem() {
    QFETCH(QString, text);
    QFETCH(QString, read);
    QString why;
    const std::optional<RecordsLocation> where = ParseRecordsLocation(text, why);
    // Maps the parse result to a string of the same form as the "read" column, so each data row
    // needs one comparison.
    const QString got = !where                                     ? QStringLiteral("refused")
                        : where->backend == RecordsBackend::SQLite ? QStringLiteral("file ") + where->path
                                                                   : QStringLiteral("server ") + where->Conninfo();
    QCOMPARE(got, read);
    // A refusal must always come with a reason.
    if (!where)
      QVERIFY(!why.isEmpty());
  }

  // A unit's first log, states set, then a retest that finds two of the old
  // rows again and one new: the old states stay, the new row is marked.
  void aRetestKeepsEarlierStatesAndMarksNewRows() {
    UnitRecords units(Station());
    QString why;
    std::optional<UnitRecord> r =
        units.AddTest(kBoard, QStringLiteral("2419A00317"), Items({"R11", "C4", "U7"}), "log one", kBench, why);
    QVERIFY2(r, qPrintable(why));
    QCOMPARE(States(*r), QStringLiteral("R11 open, C4 open, U7 open"));
    // Only rows 0 and 2 get states. Row 1 stays open, and it shows as "C4 open" after the retest.
    r->rows[0].state = RowState::Repaired;
    r->rows[0].note = QStringLiteral("replaced R11");
    QVERIFY(units.SetRow(r->rows[0], kBench).Saved());
    r->rows[2].state = RowState::NoFaultFound;
    QVERIFY(units.SetRow(r->rows[2], kBench).Saved());

    // The retest lists R11 and U7 again, leaves out C4 and adds Q2. The new row goes after the old
    // ones and is flagged new.
    r = units.AddTest(kBoard, QStringLiteral("2419A00317"), Items({"R11", "Q2", "U7"}), "log two", kRework, why);
    QVERIFY2(r, qPrintable(why));
    QCOMPARE(States(*r), QStringLiteral("R11 repaired, C4 open, U7 no fault found, Q2 open new"));
    QCOMPARE(r->rows[0].note, QStringLiteral("replaced R11"));
    // The note and technician stay as the station that set the row left them, not as the retesting
    // station.
    QCOMPARE(r->rows[0].technician, QStringLiteral("ana"));
    // lastTest is the number of the last test that listed the row: C4 only test 1, R11 test 2.
    QCOMPARE(r->rows[1].lastTest, 1); // C4 was not found again
    QCOMPARE(r->rows[0].lastTest, 2);
    QCOMPARE(r->unit.tests, 2);
    // failures counts all four rows (three from the first log plus Q2). done counts the two rows
    // with a state other than open, R11 and U7.
    QCOMPARE(r->unit.failures, 4);
    QCOMPARE(r->unit.done, 2);
    QCOMPARE(r->unit.station, QStringLiteral("rework"));
    QCOMPARE(r->tests.size(), std::size_t{2});
    QCOMPARE(r->tests[0].log, QStringLiteral("log one"));
    QCOMPARE(r->tests[1].log, QStringLiteral("log two"));
    QCOMPARE(r->tests[1].technician, QStringLiteral("ben"));
    // Another design's unit of the same serial is another unit.
    QVERIFY(!units.Record(QStringLiteral("another design"), QStringLiteral("2419A00317"), why));
    QVERIFY(why.isEmpty());
  }

  // Two stations on one row, and on one design note: the later save over a
  // version not seen is refused with the other's change; the other station
  // sees the change through the counter it polls.
  void twoStationsOnOneRowNeverOverwriteEachOther() {
    auto dbA = Station(), dbB = Station();
    QVERIFY(dbA && dbB);
    UnitRecords a(dbA), b(dbB);
    QString why;
    std::optional<UnitRecord> atA = a.AddTest(kBoard, QStringLiteral("S1"), Items({"R1"}), "", kBench, why);
    QVERIFY2(atA, qPrintable(why));
    std::optional<UnitRecord> atB = b.Record(kBoard, QStringLiteral("S1"), why);
    QVERIFY(atB);
    // ChangeCount is the counter another station polls. It is read before A's save so that the
    // rise after the save can be checked.
    const std::optional<std::int64_t> before = dbB->ChangeCount(why);
    QVERIFY2(before, qPrintable(why));

    atA->rows[0].state = RowState::Checked;
    QVERIFY(a.SetRow(atA->rows[0], kBench).Saved());
    QVERIFY(*dbB->ChangeCount(why) > *before);

    atB->rows[0].state = RowState::Repaired;
    // B still holds the version it read before A's save, so its save is refused, and A's row comes
    // back in theirs.
    RowResult r = b.SetRow(atB->rows[0], kRework);
    QCOMPARE(r.status, SaveResult::Status::Conflict);
    QCOMPARE(r.theirs->state, RowState::Checked);
    QCOMPARE(r.theirs->station, QStringLiteral("bench-1"));
    QCOMPARE(States(*b.Record(kBoard, QStringLiteral("S1"), why)), QStringLiteral("R1 checked"));
    // Copying theirs' version is how a station overwrites on purpose; the save then succeeds and A
    // reads B's state.
    atB->rows[0].version = r.theirs->version; // overwrite, having seen theirs
    QVERIFY(b.SetRow(atB->rows[0], kRework).Saved());
    QCOMPARE(States(*a.Record(kBoard, QStringLiteral("S1"), why)), QStringLiteral("R1 repaired"));

    NotesStore notesA(dbA), notesB(dbB);
    Note n;
    n.item = {NoteItem::Kind::Part, "U7", 0, ""};
    n.text = QStringLiteral("first");
    QVERIFY(notesA.Save(kBoard, QString(), n).Saved());
    // B reads the note while it holds "first"; A's second save then leaves B's copy one version
    // behind.
    Note seenByB = notesB.Notes(kBoard, why)->at(0);
    n.text = QStringLiteral("second");
    QVERIFY(notesA.Save(kBoard, QString(), n).Saved());
    seenByB.text = QStringLiteral("stale");
    const SaveResult s = notesB.Save(kBoard, QString(), seenByB);
    QCOMPARE(s.status, SaveResult::Status::Conflict);
    QCOMPARE(s.theirs->text, QStringLiteral("second"));
  }

  void unitsAreListedNewestFirstAndFiltered() {
    UnitRecords units(Station());
    QString why;
    for (const char *serial : {"2419A00317", "2419A00318", "B-77", "2419a00999"}) {
      QVERIFY2(units.AddTest(kBoard, QString::fromLatin1(serial), Items({"R1", "R2"}), "", kBench, why),
               qPrintable(why));
      // Short waits keep the units' times apart, so the newest-first order is fixed.
      QTest::qWait(3);
    }
    // A unit of another design must not appear in this design's list.
    QVERIFY(units.AddTest(QStringLiteral("other"), QStringLiteral("X"), Items({"R1"}), "", kBench, why));
    std::optional<UnitRecord> r = units.Record(kBoard, QStringLiteral("2419A00318"), why);
    r->rows[1].state = RowState::Checked;
    QVERIFY(units.SetRow(r->rows[1], kBench).Saved());
    QTest::qWait(3);
    // Adding a test for 2419A00317 moves it to the front, while 2419A00318 stays last after its
    // row change. This shows that a state change alone does not reorder the list.
    QVERIFY(units.AddTest(kBoard, QStringLiteral("2419A00317"), Items({"R1"}), "", kBench, why)); // seen again

    auto serials = [&](const QString &filter, int limit) {
      QStringList out;
      const std::optional<std::vector<Unit>> listed = units.Units(kBoard, filter, limit, why);
      if (!listed)
        return QStringLiteral("error: ") + why;
      for (const Unit &u : *listed)
        out << QStringLiteral("%1 %2/%3").arg(u.serial).arg(u.done).arg(u.failures);
      return out.join(QStringLiteral(", "));
    };
    // Each entry reads "serial done/failures"; 2419A00317's retest re-lists R1 and keeps R2, so
    // its count stays at 2.
    QCOMPARE(serials(QString(), 100), QStringLiteral("2419A00317 0/2, 2419a00999 0/2, B-77 0/2, 2419A00318 1/2"));
    // 2419a00999 matches "2419A", so the filter ignores case.
    QCOMPARE(serials(QStringLiteral("2419A"), 100), QStringLiteral("2419A00317 0/2, 2419a00999 0/2, 2419A00318 1/2"));
    // "%" matches no serial, so it is taken as a literal character and not as a pattern.
    QCOMPARE(serials(QStringLiteral("%"), 100), QString()); // a wildcard of SQL is only a character here
    // A limit of 2 keeps the two newest units.
    QCOMPARE(serials(QString(), 2), QStringLiteral("2419A00317 0/2, 2419a00999 0/2"));
  }

  void hostileTextsAreKeptExactly_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes and SQL") << QStringLiteral("'); DROP TABLE units; -- \" \\ $1 ?");
    // The explicit length of 12 keeps the NUL and the text after it.
    QTest::newRow("a NUL inside") << QString::fromUtf16(u"before\0after", 12);
    QTest::newRow("markup") << QStringLiteral("<b>x</b> &amp; =cmd|' /C calc'!A0");
    QTest::newRow("beyond the basic plane") << QStringLiteral("\U0001F527 \u202Eflipped");
    QTest::newRow("a megabyte") << QString(1 << 20, QChar(u'x'));
  }

  void hostileTextsAreKeptExactly() {
    QFETCH(QString, text);
    UnitRecords units(Station());
    QString why;
    // A four-byte item name with a NUL, a byte above ASCII and a quote; the explicit length keeps
    // the bytes past the NUL.
    const std::string name("R\0\xC9'", 4); // bytes as a data file may hold them
    const QString serial = QStringLiteral("S'; DROP TABLE units; --");
    std::optional<UnitRecord> r = units.AddTest(kBoard, serial, {{2, name}}, text, kBench, why);
    QVERIFY2(r, qPrintable(why));
    r->rows[0].note = text;
    QVERIFY(units.SetRow(r->rows[0], kBench).Saved());
    r = units.Record(kBoard, serial, why);
    QVERIFY2(r, qPrintable(why));
    QCOMPARE(r->rows[0].item.name, name);
    QCOMPARE(r->rows[0].note, text);
    QCOMPARE(r->tests[0].log, text);
    // Only this unit's serial contains "drop" when case is ignored, so exactly one unit is listed.
    QCOMPARE(units.Units(kBoard, QStringLiteral("drop"), 10, why)->size(), std::size_t{1});
    // A serial is one line of text.
    QVERIFY(!units.AddTest(kBoard, QString::fromUtf16(u"S\0", 2), {}, text, kBench, why));
    QVERIFY(why.contains(QStringLiteral("control characters")));
  }

  // A database of the notes schema as the program left it before unit
  // records: brought up to date, its notes kept, units usable.
  void theNotesSchemaIsMigratedKeepingItsNotes() {
    QString why;
    const std::optional<RecordsLocation> where = ParseRecordsLocation(location_, why);
    QVERIFY(where);
    // Builds the schema at version 2, the notes-only one, on whichever back end this case runs.
    const bool made = OnServer() ? RecordsDatabase::CreateServerAtVersion(*where, 2, why)
                                 : RecordsDatabase::CreateFileAtVersion(location_, 2, why);
    QVERIFY2(made, qPrintable(why));
    {
      // A raw connection named "old" writes a row the way the older program would, going around
      // RecordsDatabase.
      QSqlDatabase db = QSqlDatabase::addDatabase(OnServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                  QStringLiteral("old"));
      if (OnServer())
        db.setConnectOptions(where->Conninfo());
      else
        db.setDatabaseName(location_);
      QVERIFY(db.open());
      auto q = std::make_unique<QSqlQuery>(db);
      // The row's kind, number and side must read back as a nail note numbered 163 on side B, as
      // checked after the migration.
      q->prepare(QStringLiteral("INSERT INTO notes(board, item_kind, item_part, item_number, item_side, state, text, "
                                "written, author) VALUES(?, 1, ?, 163, 'B', 2, ?, 5, 'old')"));
      q->addBindValue(kBoard);
      q->addBindValue(QByteArray(""));
      // Free text as each back end keeps it.
      q->addBindValue(OnServer() ? QVariant(QByteArray("from the old days"))
                                 : QVariant(QStringLiteral("from the old days")));
      QVERIFY2(q->exec(), qPrintable(q->lastError().text()));
      // The query is destroyed before close and removeDatabase, so no statement still holds the
      // connection.
      q.reset();
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    // Opening through RecordsDatabase brings the old schema up to date. The note comes back at
    // version 1, and AddTest then works on the new tables.
    auto db = Station();
    QVERIFY(db);
    NotesStore notes(db);
    const std::vector<Note> kept = *notes.Notes(kBoard, why);
    QCOMPARE(kept.size(), std::size_t{1});
    QCOMPARE(kept[0].text, QStringLiteral("from the old days"));
    QCOMPARE(kept[0].version, std::int64_t{1});
    QVERIFY(kept[0].item == (NoteItem{NoteItem::Kind::Nail, "", 163, "B"}));
    UnitRecords units(db);
    QVERIFY2(units.AddTest(kBoard, QStringLiteral("S1"), Items({"R1"}), "", kBench, why), qPrintable(why));
  }

  // The server stopped mid-work: reads and edits fail saying so, nothing is
  // written; started again, the same objects go on by themselves, and
  // nothing saved before is lost.
  void theServerGoneAndBack() {
    // On SQLite there is no server to stop, so the case is skipped.
    if (!OnServer())
      QSKIP("needs the test server (KELVO_TEST_PG_DIR)");
    auto db = Station();
    UnitRecords units(db);
    NotesStore notes(db);
    QString why;
    std::optional<UnitRecord> r = units.AddTest(kBoard, QStringLiteral("S1"), Items({"R1", "R2"}), "", kBench, why);
    QVERIFY(r);
    r->rows[0].state = RowState::Repaired;
    QVERIFY(units.SetRow(r->rows[0], kBench).Saved());

    // The server is stopped with row 0's state already saved, so the later check shows nothing
    // saved earlier is lost.
    QVERIFY(Server("stop"));
    r->rows[1].state = RowState::Checked;
    const RowResult refused = units.SetRow(r->rows[1], kBench);
    QCOMPARE(refused.status, SaveResult::Status::Failed);
    QVERIFY2(refused.why.contains(QStringLiteral("server cannot be reached")), qPrintable(refused.why));
    // The failed save leaves the caller's row at version 1, so the same row can be sent again
    // unchanged.
    QCOMPARE(r->rows[1].version, std::int64_t{1});
    QVERIFY(!units.Record(kBoard, QStringLiteral("S1"), why));
    QVERIFY2(why.contains(QStringLiteral("server")), qPrintable(why));
    Note n;
    n.text = QStringLiteral("typed while the server was gone");
    QCOMPARE(notes.Save(kBoard, QString(), n).status, SaveResult::Status::Failed);

    QVERIFY(Server("start"));
    RowResult again;
    // Retries up to 50 times, 200 ms apart, while the server starts. No reconnect is called, so
    // the same objects must recover by themselves.
    for (int tries = 0; tries < 50 && !again.Saved(); ++tries) {
      again = units.SetRow(r->rows[1], kBench);
      if (!again.Saved())
        QTest::qWait(200);
    }
    QVERIFY2(again.Saved(), qPrintable(again.why));
    QVERIFY(notes.Save(kBoard, QString(), n).Saved());
    // Both the state saved before the stop and the one saved after the start are there.
    QCOMPARE(States(*units.Record(kBoard, QStringLiteral("S1"), why)), QStringLiteral("R1 repaired, R2 checked"));
  }
};

// These cases use only database and process classes, so no GUI application is created.
QTEST_GUILESS_MAIN(UnitRecordsTest)
#include "unit_records_test.moc"
