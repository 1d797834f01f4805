// Notes that must not be lost or silently overwritten, against real SQLite
// files: two stations writing one note, a save that fails half-way, a
// database that can only be read while a killed program's last save is still
// in the journal, and saves the disk or another program refuses.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <filesystem>
#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "notes/NotesStore.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace kelvo;
using kelvo::test::RunInChild;
using kelvo::test::TempDir;

namespace {

const QString kBoard = QStringLiteral("0123abcd");

Note PinNote(const char *part, std::uint32_t pin, const QString &text) {
  Note n;
  n.item = {NoteItem::Kind::Pin, part, pin, ""};
  n.text = text;
  return n;
}

std::unique_ptr<NotesStore> OpenAt(const QString &path) {
  QString why;
  auto store = NotesStore::Open(path, why);
  if (!store)
    qWarning("cannot open %s: %s", qPrintable(path), qPrintable(why));
  return store;
}

// Every note's text and version, newest first, or the error.
QString Shown(NotesStore &store) {
  QString why;
  const std::optional<std::vector<Note>> notes = store.Notes(kBoard, why);
  if (!notes)
    return QStringLiteral("error: ") + why;
  QStringList texts;
  for (const Note &n : *notes)
    texts << QStringLiteral("%1 v%2").arg(n.text).arg(n.version);
  return texts.join(QStringLiteral(" | "));
}

// Runs SQL on the file through a connection of the test's own.
bool RunSql(const QString &path, const QString &sql) {
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-side"));
    db.setDatabaseName(path);
    ok = db.open() && QSqlQuery(db).exec(sql);
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("test-side"));
  return ok;
}

void SetMode(const std::string &path, mode_t mode) {
  if (::chmod(path.c_str(), mode) != 0)
    qWarning("cannot change the mode of %s", path.c_str());
}

} // namespace

class NotesSafetyTest : public QObject {
  Q_OBJECT

private slots:
  // Two stations on one database: B saves over a note A changed after B read
  // it. B is refused and shown A's text; then each of B's choices.
  void aSaveOverAChangeNotSeenIsRefusedWithTheOtherStationsText() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    auto a = OpenAt(path), b = OpenAt(path);
    QVERIFY(a && b);
    Note mineA = PinNote("U4", 16, QStringLiteral("first look: pin 16 lifted"));
    QVERIFY(a->Save(kBoard, QString(), mineA).Saved());
    QCOMPARE(mineA.version, std::int64_t{1});
    QString why;
    Note mineB = b->Notes(kBoard, why)->at(0); // B has seen version 1
    mineA.text = QStringLiteral("resoldered pin 16");
    QVERIFY(a->Save(kBoard, QString(), mineA).Saved());
    QCOMPARE(mineA.version, std::int64_t{2});

    mineB.text = QStringLiteral("pin 16 fine");
    SaveResult r = b->Save(kBoard, QString(), mineB);
    QCOMPARE(r.status, SaveResult::Status::Conflict);
    QVERIFY(r.theirs);
    QCOMPARE(r.theirs->text, QStringLiteral("resoldered pin 16"));
    QCOMPARE(r.theirs->version, std::int64_t{2});
    QVERIFY(!r.why.isEmpty());
    QCOMPARE(mineB.version, std::int64_t{1}); // the caller's copy is left as it was
    QCOMPARE(Shown(*a), QStringLiteral("resoldered pin 16 v2"));
    // Deleting what B has not seen is refused too.
    QCOMPARE(b->Remove(mineB).status, SaveResult::Status::Conflict);
    QCOMPARE(Shown(*a), QStringLiteral("resoldered pin 16 v2"));

    // Keep mine as a new note: both stay.
    Note asNew = mineB;
    asNew.id = 0;
    asNew.version = 0;
    QTest::qWait(5);
    QVERIFY(b->Save(kBoard, QString(), asNew).Saved());
    QCOMPARE(Shown(*a), QStringLiteral("pin 16 fine v1 | resoldered pin 16 v2"));

    // Overwrite, having seen theirs: accepted over the version seen, and
    // refused again when a third change came in between.
    Note over = mineB;
    over.text = QStringLiteral("pin 16 fine after all");
    over.version = r.theirs->version;
    mineA.text = QStringLiteral("third change");
    QVERIFY(a->Save(kBoard, QString(), mineA).Saved());
    r = b->Save(kBoard, QString(), over);
    QCOMPARE(r.status, SaveResult::Status::Conflict);
    QCOMPARE(r.theirs->text, QStringLiteral("third change"));
    over.version = r.theirs->version;
    QVERIFY(b->Save(kBoard, QString(), over).Saved());
    QCOMPARE(over.version, std::int64_t{4});
    QCOMPARE(Shown(*a), QStringLiteral("pin 16 fine after all v4 | pin 16 fine v1"));
    // The former shape refuses in words.
    mineA.text = QStringLiteral("stale");
    QVERIFY(!a->Save(kBoard, QString(), mineA, why));
    QVERIFY2(why.contains(QStringLiteral("changed this note")), qPrintable(why));
  }

  // A note another station deleted is kept as a new note, not lost.
  void aNoteDeletedElsewhereIsSavedAsANewOne() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    auto a = OpenAt(path), b = OpenAt(path);
    Note n = PinNote("R13", 1, QStringLiteral("replace"));
    QVERIFY(a->Save(kBoard, QString(), n).Saved());
    Note seen = n;
    QVERIFY(b->Remove(seen).Saved());
    n.text = QStringLiteral("replaced");
    QVERIFY(a->Save(kBoard, QString(), n).Saved());
    QVERIFY(n.id != seen.id);
    QCOMPARE(Shown(*b), QStringLiteral("replaced v1"));
  }

  // A save that fails after its first write leaves nothing behind: neither
  // the edited text of a kept note nor a new note.
  void aSaveThatFailsHalfWayLeavesNothingBehind() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    auto store = OpenAt(path);
    Note kept = PinNote("U4", 16, QStringLiteral("as it was"));
    QVERIFY(store->Save(kBoard, QStringLiteral("/boards/a"), kept).Saved());
    // The board's row is written after the note's: make that write fail.
    QVERIFY(RunSql(path, QStringLiteral("CREATE TRIGGER fail_half_way BEFORE INSERT ON boards "
                                        "BEGIN SELECT RAISE(ABORT, 'failed half-way'); END")));
    Note edited = kept;
    edited.text = QStringLiteral("edited");
    SaveResult r = store->Save(kBoard, QStringLiteral("/boards/a"), edited);
    QCOMPARE(r.status, SaveResult::Status::Failed);
    QVERIFY2(r.why.contains(QStringLiteral("failed half-way")), qPrintable(r.why));
    QCOMPARE(edited.version, kept.version);
    Note added = PinNote("U5", 1, QStringLiteral("new"));
    QCOMPARE(store->Save(kBoard, QStringLiteral("/boards/a"), added).status, SaveResult::Status::Failed);
    QCOMPARE(added.id, std::int64_t{0});
    auto again = OpenAt(path);
    QCOMPARE(Shown(*again), QStringLiteral("as it was v1"));
  }

  // A disk that fills in the middle of a save (a file size limit stands in
  // for it): the save says so, and what was kept is intact.
  void aSaveOnAFullDiskSaysSoAndChangesNothing() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.File("notes.sqlite"));
    {
      auto store = OpenAt(path);
      Note kept = PinNote("U4", 16, QStringLiteral("kept"));
      QVERIFY(store->Save(kBoard, QString(), kept).Saved());
    }
    const std::string out = RunInChild(
        [&] {
          auto store = OpenAt(path);
          if (!store)
            return std::string("no store");
          ::signal(SIGXFSZ, SIG_IGN);
          const rlim_t now = static_cast<rlim_t>(std::max(QFileInfo(path).size(), QFileInfo(path + "-wal").size()));
          const rlimit limit{now + 8192, now + 8192};
          ::setrlimit(RLIMIT_FSIZE, &limit);
          Note big = PinNote("U5", 1, QString(1 << 20, QChar(u'x')));
          const SaveResult r = store->Save(kBoard, QString(), big);
          return (r.Saved() ? std::string("saved") : std::string("failed: ")) + r.why.toStdString();
        },
        false);
    QVERIFY2(out.rfind("failed: the disk", 0) == 0, out.c_str());
    auto again = OpenAt(path);
    QVERIFY(again);
    QCOMPARE(Shown(*again), QStringLiteral("kept v1"));
  }

  // The program killed right after a save: the note is only in the journal.
  // Then the database, its folder or both can only be read (by an
  // unprivileged account: root reads and writes whatever the modes say).
  void aReadOnlyDatabaseIsReadWithItsJournal_data() {
    QTest::addColumn<bool>("fileReadOnly");
    QTest::addColumn<bool>("folderReadOnly");
    QTest::addColumn<bool>("sharedIndexLeft");
    QTest::newRow("the file read-only") << true << false << true;
    QTest::newRow("the folder read-only") << false << true << true;
    QTest::newRow("the folder read-only, no shared index") << false << true << false;
    QTest::newRow("both read-only, no shared index") << true << true << false;
  }

  void aReadOnlyDatabaseIsReadWithItsJournal() {
    QFETCH(bool, fileReadOnly);
    QFETCH(bool, folderReadOnly);
    QFETCH(bool, sharedIndexLeft);
    TempDir dir;
    const std::string folder = dir.File("station");
    std::filesystem::create_directory(folder);
    if (::geteuid() == 0) // the unprivileged account's own folder
      QVERIFY(::chmod(dir.Path().c_str(), 0755) == 0 && ::chown(folder.c_str(), 65534, 65534) == 0);
    const std::string file = folder + "/notes.sqlite";
    const QString path = QString::fromStdString(file);
    const std::string killed = RunInChild(
        [&] {
          QString why;
          auto store = NotesStore::Open(path, why);
          Note n = PinNote("U4", 16, QStringLiteral("saved, then the program was killed"));
          if (!store || !store->Save(kBoard, QString(), n).Saved())
            return std::string("not saved");
          ::kill(::getpid(), SIGKILL);
          return std::string("not killed");
        },
        true);
    QVERIFY2(killed == "killed by signal 9", killed.c_str());
    QVERIFY(QFileInfo(path + "-wal").size() > 0);
    if (!sharedIndexLeft)
      std::filesystem::remove(file + "-shm");
    if (fileReadOnly)
      SetMode(file, 0444);
    if (folderReadOnly)
      SetMode(folder, 0555);

    const std::string shown = RunInChild(
        [&] {
          QString why;
          auto store = NotesStore::Open(path, why);
          if (!store)
            return "error: " + why.toStdString();
          return (store->ReadOnly() ? "read-only: " : "writable: ") + Shown(*store).toStdString();
        },
        true);
    QCOMPARE(QString::fromStdString(shown), QStringLiteral("read-only: saved, then the program was killed v1"));

    // Nothing lost: once it can be written again, the note is there.
    SetMode(folder, 0755);
    SetMode(file, 0644);
    const std::string after = RunInChild(
        [&] {
          auto store = OpenAt(path);
          return store ? Shown(*store).toStdString() : std::string("cannot open");
        },
        true);
    QCOMPARE(QString::fromStdString(after), QStringLiteral("saved, then the program was killed v1"));
  }

  // A journal that holds saved notes but cannot be read: the reason says so,
  // never a wrong one about the schema, and nothing is changed.
  void aJournalThatCannotBeReadIsTheReasonGiven() {
    TempDir dir;
    const std::string folder = dir.File("station");
    std::filesystem::create_directory(folder);
    if (::geteuid() == 0) // the unprivileged account's own folder
      QVERIFY(::chmod(dir.Path().c_str(), 0755) == 0 && ::chown(folder.c_str(), 65534, 65534) == 0);
    const QString path = QString::fromStdString(folder + "/notes.sqlite");
    const std::string killed = RunInChild(
        [&] {
          QString why;
          auto store = NotesStore::Open(path, why);
          Note n = PinNote("U4", 16, QStringLiteral("only in the journal"));
          if (store && store->Save(kBoard, QString(), n).Saved())
            ::kill(::getpid(), SIGKILL);
          return std::string("not saved");
        },
        true);
    QVERIFY2(killed == "killed by signal 9", killed.c_str());
    const qint64 journalSize = QFileInfo(path + "-wal").size();
    std::filesystem::remove(folder + "/notes.sqlite-shm");
    SetMode(folder + "/notes.sqlite-wal", 0);
    SetMode(folder, 0555);
    const std::string why = RunInChild(
        [&] {
          QString why;
          auto store = NotesStore::Open(path, why);
          return store ? std::string("opened") : why.toStdString();
        },
        true);
    QVERIFY2(why.find("journal") != std::string::npos, why.c_str());
    QVERIFY2(why.find("schema") == std::string::npos, why.c_str());
    SetMode(folder, 0755);
    SetMode(folder + "/notes.sqlite-wal", 0644);
    QCOMPARE(QFileInfo(path + "-wal").size(), journalSize);
    auto store = OpenAt(path);
    QVERIFY(store);
    QCOMPARE(Shown(*store), QStringLiteral("only in the journal v1"));
  }
};

QTEST_GUILESS_MAIN(NotesSafetyTest)
#include "notes_safety_test.moc"
