// The notes database, against real SQLite files in folders of the test's own:
// save, edit, delete and reload; a board known by its files' contents; two
// programs on one database; a program killed after a save; files that cannot
// be written, that are not databases, that another program holds; texts of
// any kind; a database an older program left.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <filesystem>
#include <memory>
#include <thread>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BoardWriter.h"
#include "notes/NotesReading.h"
#include "notes/NotesStore.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace kelvo;
using kelvo::test::TempDir;

namespace {

const QString kBoard = QStringLiteral("0123abcd");

Note PinNote(const char *part, std::uint32_t pin, const QString &text, NoteState state = NoteState::Open) {
  Note n;
  n.item = {NoteItem::Kind::Pin, part, pin, ""};
  n.text = text;
  n.state = state;
  return n;
}

QStringList Texts(NotesStore &store, const QString &board = kBoard) {
  QString why;
  const std::optional<std::vector<Note>> notes = store.Notes(board, why);
  if (!notes)
    return {QStringLiteral("error: ") + why};
  QStringList texts;
  for (const Note &n : *notes)
    texts << n.text;
  return texts;
}

std::unique_ptr<NotesStore> OpenAt(const QString &path) {
  QString why;
  auto store = NotesStore::Open(path, why);
  if (!store)
    qWarning("cannot open %s: %s", qPrintable(path), qPrintable(why));
  return store;
}

BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 8000;
  b.Pins = {MakePin("U4", 16, 100, 100, "T", "N70", 71)};
  b.Nails = {MakeNail(71, 200, 100, "T")};
  b.Parts = {MakePart("U4", 50, 50, 150, 150, "T")};
  b.Outline = {MakeOutlinePoint(0, 0, "T"), MakeOutlinePoint(0, 0, "B")};
  return b;
}

} // namespace

class NotesStoreTest : public QObject {
  Q_OBJECT

private slots:
  void savesEditsDeletesAndAnotherOpeningSeesIt() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    auto store = OpenAt(path);
    QVERIFY(store);
    QVERIFY(!store->ReadOnly());
    Note bent = PinNote("U4", 16, QStringLiteral("nail 163 bent"));
    Note replaced = PinNote("R13", 1, QStringLiteral("replaced R13"), NoteState::Repaired);
    QString why;
    QVERIFY2(store->Save(kBoard, QStringLiteral("/boards/PSU"), bent, why), qPrintable(why));
    QTest::qWait(5); // a later time: the newest comes first
    QVERIFY2(store->Save(kBoard, QStringLiteral("/boards/PSU"), replaced, why), qPrintable(why));
    QVERIFY(bent.id != 0 && replaced.id != 0 && bent.id != replaced.id);
    QCOMPARE(bent.author, AccountName());
    QCOMPARE(Texts(*store), (QStringList{"replaced R13", "nail 163 bent"}));
    QCOMPARE(Texts(*store, QStringLiteral("another board")), QStringList{});

    bent.text = QStringLiteral("nail 163 bent, replaced");
    bent.state = NoteState::Checked;
    QVERIFY2(store->Save(kBoard, QStringLiteral("/boards/PSU"), bent, why), qPrintable(why));
    QVERIFY2(store->Delete(replaced.id, why), qPrintable(why));
    store.reset();

    auto again = OpenAt(path);
    QVERIFY(again);
    const std::vector<Note> notes = *again->Notes(kBoard, why);
    QCOMPARE(notes.size(), std::size_t{1});
    QCOMPARE(notes[0].id, bent.id);
    QCOMPARE(notes[0].text, QStringLiteral("nail 163 bent, replaced"));
    QCOMPARE(notes[0].state, NoteState::Checked);
    QVERIFY(notes[0].item == (NoteItem{NoteItem::Kind::Pin, "U4", 16, ""}));
    QCOMPARE(notes[0].author, AccountName());
    QVERIFY(std::abs(notes[0].written.secsTo(QDateTime::currentDateTime())) < 60);
  }

  void aBoardIsKnownByItsFilesContents() {
    TempDir dir;
    WriteBoard(dir.File("a"), Board());
    WriteBoard(dir.File("copy of a"), Board());
    BoardDescription changed = Board();
    changed.Pins[0].PinNo = 17; // one field, a byte or two
    WriteBoard(dir.File("b"), changed);
    QString why;
    const QString a = BoardDigest(dir.File("a"), why);
    QCOMPARE(a.size(), 64);
    QCOMPARE(BoardDigest(dir.File("copy of a") + "/", why), a);
    QVERIFY(BoardDigest(dir.File("b"), why) != a);
    std::filesystem::remove(dir.File("b/Nails.pos"));
    QVERIFY(BoardDigest(dir.File("b"), why).isEmpty());
    QCOMPARE(why, QStringLiteral("Nails.pos cannot be read"));
  }

  // A read in a thread of its own (as the window's worker does it): the
  // board's notes only, or what went wrong, told apart as the window tells
  // it: a server gone (what was read stays) or a read that failed.
  void aReadInAThreadOfItsOwnSaysWhatWentWrong_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("notes"); // -1: none read
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("why");
    QTest::newRow("none: the board's notes only") << "" << 2 << false << "";
    QTest::newRow("the board's files cannot be read") << "no board" << -1 << false << "";
    QTest::newRow("the notes' table gone") << "no table" << -1 << false << "no such table";
    QTest::newRow("a server that cannot be reached") << "no server" << -1 << true << "";
    QTest::newRow("a location naming a password") << "password" << -1 << false << "password";
  }
  void aReadInAThreadOfItsOwnSaysWhatWentWrong() {
    QFETCH(QString, fault);
    QFETCH(int, notes);
    QFETCH(bool, unreachable);
    QFETCH(QString, why);
    TempDir dir;
    WriteBoard(dir.File("board"), Board());
    QString problem;
    const QString board = BoardDigest(dir.File("board"), problem);
    QString location = QString::fromStdString(dir.File("notes.sqlite"));
    {
      auto store = OpenAt(location);
      QVERIFY(store);
      for (const char *text : {"one", "two"}) {
        Note n = PinNote("U4", 16, QString::fromLatin1(text));
        QVERIFY(store->Save(board, QString(), n, problem));
      }
      Note other = PinNote("U4", 16, QStringLiteral("another board's"));
      QVERIFY(store->Save(kBoard, QString(), other, problem));
    }
    std::string folder = dir.File("board") + "/";
    if (fault == QLatin1String("no board")) {
      folder = dir.File("nothing here") + "/";
    } else if (fault == QLatin1String("no table")) {
      {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("breaker"));
        db.setDatabaseName(location);
        QVERIFY(db.open() && QSqlQuery(db).exec(QStringLiteral("DROP TABLE notes")));
        db.close();
      }
      QSqlDatabase::removeDatabase(QStringLiteral("breaker"));
    } else if (fault == QLatin1String("no server")) {
      location = QStringLiteral("host=%1 dbname=records connect_timeout=3")
                     .arg(QString::fromStdString(dir.File("no server here")));
    } else if (fault == QLatin1String("password")) {
      location = QStringLiteral("postgresql://ana:secret@db.shop/records");
    }
    NotesRead read;
    std::thread worker([&] { read = ReadNotes(location, folder, QString()); });
    worker.join();
    QCOMPARE(read.board, fault == QLatin1String("no board") ? QString() : board);
    QCOMPARE(read.notes ? static_cast<int>(read.notes->size()) : -1, notes);
    QCOMPARE(read.unreachable, unreachable);
    if (read.notes) {
      QCOMPARE(read.notes->front().text, QStringLiteral("two")); // newest first
      QVERIFY(read.count.has_value());
      QVERIFY(read.why.isEmpty());
    } else if (fault != QLatin1String("no board")) {
      QVERIFY2(read.why.contains(why), qPrintable(read.why));
      QVERIFY(!read.why.isEmpty());
    }
    // The board known already is not worked out again: a folder that is gone
    // does not matter then.
    if (fault.isEmpty()) {
      std::filesystem::remove_all(dir.File("board"));
      std::thread again([&] { read = ReadNotes(location, folder, board); });
      again.join();
      QCOMPARE(read.board, board);
      QCOMPARE(read.notes ? static_cast<int>(read.notes->size()) : -1, 2);
    }
  }

  // Two programs on one database, writing in turn: each sees the other's
  // notes when it reads again.
  void twoConnectionsWritingInTurnSeeEachOther() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    auto first = OpenAt(path), second = OpenAt(path);
    QVERIFY(first && second);
    QString why;
    for (int k = 0; k < 6; ++k) {
      Note n = PinNote("U1", static_cast<std::uint32_t>(k), QStringLiteral("note %1").arg(k));
      QVERIFY2((k % 2 ? *second : *first).Save(kBoard, QString(), n, why), qPrintable(why));
    }
    QCOMPARE(Texts(*first).size(), 6);
    QCOMPARE(Texts(*second), Texts(*first));
  }

  // A program killed the moment its save returned has lost nothing.
  void aSaveOutlivesTheProgramKilledRightAfter() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    int pipeFds[2];
    QCOMPARE(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      QString why;
      auto store = NotesStore::Open(path, why);
      Note n = PinNote("U4", 16, QStringLiteral("saved before the kill"));
      const char done = store && store->Save(kBoard, QString(), n, why) ? 'y' : 'n';
      (void)::write(pipeFds[1], &done, 1);
      for (;;)
        ::pause();
    }
    ::close(pipeFds[1]);
    char done = 0;
    QCOMPARE(::read(pipeFds[0], &done, 1), ssize_t{1});
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    QCOMPARE(done, 'y');
    QVERIFY(WIFSIGNALED(status));
    auto store = OpenAt(path);
    QVERIFY(store);
    QCOMPARE(Texts(*store), QStringList{QStringLiteral("saved before the kill")});
  }

  void textsAreKeptExactlyAsTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("markup") << QStringLiteral("<b>bold</b> <img src=x onerror=y> &amp;");
    QTest::newRow("quotes and SQL") << QStringLiteral("'); DROP TABLE notes; -- \" \\");
    QTest::newRow("right to left") << QStringLiteral("\u202Eflipped\u202C \u05D0\u05D1 \u200F");
    QTest::newRow("lines and tabs") << QStringLiteral("first\nsecond\r\n\tthird\n");
    QTest::newRow("a NUL inside") << QString::fromUtf16(u"before\0after", 12);
    QTest::newRow("beyond the basic plane") << QStringLiteral("\U0001F527 fixed");
    QTest::newRow("long") << QString(100000, QChar(u'x'));
    QTest::newRow("empty") << QString();
  }

  void textsAreKeptExactlyAsTyped() {
    QFETCH(QString, text);
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    auto store = OpenAt(path);
    QVERIFY(store);
    Note n = PinNote("U\xC9\x01", 1, text); // a name of bytes that are not ASCII
    QString why;
    QVERIFY2(store->Save(kBoard, QString(), n, why), qPrintable(why));
    store.reset();
    auto again = OpenAt(path);
    const std::vector<Note> notes = *again->Notes(kBoard, why);
    QCOMPARE(notes.size(), std::size_t{1});
    QCOMPARE(notes[0].text, text);
    QCOMPARE(notes[0].text.size(), text.size());
    QCOMPARE(notes[0].item.part, std::string("U\xC9\x01"));
  }

  // A file that is not a database is kept aside, untouched, and a new
  // database started; the user is told where the old one went.
  void aDamagedFileIsKeptAsideAndANewDatabaseStarted() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    const QByteArray garbage(8192, 'G');
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(garbage);
    }
    QString why, note;
    auto store = NotesStore::Open(path, why, &note);
    QVERIFY2(store, qPrintable(why));
    QVERIFY(note.contains(QStringLiteral("damaged")));
    const QStringList aside =
        QDir(QString::fromStdString(dir.Path())).entryList({QStringLiteral("notes.sqlite.damaged-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY(note.contains(aside[0]));
    QFile kept(QString::fromStdString(dir.Path()) + QLatin1Char('/') + aside[0]);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), garbage);
    Note n = PinNote("U1", 1, QStringLiteral("after"));
    QVERIFY2(store->Save(kBoard, QString(), n, why), qPrintable(why));
  }

  // A database an older program left is brought up to date, its notes kept.
  void anOlderSchemaIsMigratedKeepingItsNotes() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    QString why;
    QVERIFY2(NotesStore::CreateAtVersion(path, 1, why), qPrintable(why));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
      db.setDatabaseName(path);
      QVERIFY(db.open());
      QSqlQuery q(db);
      QVERIFY(q.exec(QStringLiteral("INSERT INTO notes(board, item_kind, item_part, item_number, item_side, state, "
                                    "text, written) VALUES('0123abcd', 1, x'', 163, 'B', 2, 'from the old days', 5)")));
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    auto store = OpenAt(path);
    QVERIFY(store);
    const std::vector<Note> notes = *store->Notes(kBoard, why);
    QCOMPARE(notes.size(), std::size_t{1});
    QCOMPARE(notes[0].text, QStringLiteral("from the old days"));
    QVERIFY(notes[0].item == (NoteItem{NoteItem::Kind::Nail, "", 163, "B"}));
    QCOMPARE(notes[0].author, QString());
    Note n = PinNote("U1", 1, QStringLiteral("new"));
    QVERIFY2(store->Save(kBoard, QStringLiteral("/b"), n, why), qPrintable(why));
  }

  void aNewerSchemaOrAFileThatIsNoFileIsNotTouched() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    QString why;
    QVERIFY(NotesStore::CreateAtVersion(path, NotesStore::kSchemaVersion, why));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
      db.setDatabaseName(path);
      QVERIFY(db.open());
      QSqlQuery q(db);
      QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 99")));
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    QVERIFY(!NotesStore::Open(path, why));
    QVERIFY(why.contains(QStringLiteral("newer")));
    const QString fifo = QString::fromStdString(dir.File("fifo.sqlite"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!NotesStore::Open(fifo, why));
    QVERIFY(why.contains(QStringLiteral("not an ordinary file")));
  }

  // Another program in the middle of a write: a save waits a while, then
  // says the database is busy and changes nothing.
  void aDatabaseHeldPastTheWaitIsReportedNotWaitedOnForever() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    auto store = OpenAt(path);
    QVERIFY(store);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
      db.setDatabaseName(path);
      QVERIFY(db.open());
      QSqlQuery q(db);
      QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
      Note n = PinNote("U1", 1, QStringLiteral("blocked"));
      QString why;
      QElapsedTimer t;
      t.start();
      QVERIFY(!store->Save(kBoard, QString(), n, why));
      QVERIFY(t.elapsed() < 30000);
      QVERIFY2(why.contains(QStringLiteral("locked")), qPrintable(why));
      QCOMPARE(n.id, std::int64_t{0});
      QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    QCOMPARE(Texts(*store), QStringList{});
  }

  // A database the account may only read: its notes show, a save is refused
  // with the reason. (Root writes anything: this runs again as an
  // unprivileged user.)
  void aReadOnlyDatabaseShowsItsNotesAndRefusesSaves() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    {
      auto store = OpenAt(path);
      QVERIFY(store);
      Note n = PinNote("U4", 16, QStringLiteral("kept"));
      QString why;
      QVERIFY(store->Save(kBoard, QString(), n, why));
    }
    QVERIFY(std::filesystem::exists(dir.File("notes.sqlite")));
    ::chmod(dir.File("notes.sqlite").c_str(), 0444);
    ::chmod(dir.Path().c_str(), 0555);
    if (::geteuid() == 0) {
      ::chmod(dir.Path().c_str(), 0755);
      QSKIP("root writes whatever the modes say; the unprivileged run checks this");
    }
    QString why;
    auto store = NotesStore::Open(path, why);
    QVERIFY2(store, qPrintable(why));
    QVERIFY(store->ReadOnly());
    QCOMPARE(Texts(*store), QStringList{QStringLiteral("kept")});
    Note n = PinNote("U1", 1, QStringLiteral("refused"));
    QVERIFY(!store->Save(kBoard, QString(), n, why));
    QVERIFY(why.contains(QStringLiteral("can only be read")));
    ::chmod(dir.Path().c_str(), 0755);
  }
};

QTEST_GUILESS_MAIN(NotesStoreTest)
#include "notes_store_test.moc"
