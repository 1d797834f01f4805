// Two stations on one set of records: two windows on the same board design,
// each with its own connection to a SQLite file of the test's own, or to the
// test run's PostgreSQL server when KELVO_TEST_PG_DIR names its socket
// folder. A note saved at one shows at the other within the poll; a save
// over the other's change offers the choice; on the server, the server
// stopped is said in the status bar, an edit is refused with its text kept,
// and the viewer reconnects when it is back. Also the dialog that chooses
// where the records are.
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "UiTestSupport.h"
#include "ui/dialogs/RecordsSettingsDialog.h"
#include "ui/panels/notes/NotesController.h"

using namespace kelvo;
using kelvo::test::TempDir;
using Edit = NotesController::Edit;
using Choice = NotesController::ConflictChoice;

namespace {

QString ServerFolder() { return qEnvironmentVariable("KELVO_TEST_PG_DIR"); }
bool OnServer() { return !ServerFolder().isEmpty(); }
bool Server(const char *action) {
  return QProcess::execute(QStringLiteral("bash"),
                           {qEnvironmentVariable("KELVO_PG_SERVER"), QString::fromLatin1(action), ServerFolder()}) == 0;
}

bool EmptyServer() {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("reset"));
  db.setConnectOptions(QStringLiteral("host=%1 dbname=kelvo user=kelvo").arg(ServerFolder()));
  bool ok = db.open();
  if (ok) {
    QSqlQuery q(db);
    ok = q.exec(QStringLiteral("SET client_min_messages = warning")) &&
         q.exec(QStringLiteral("DROP SCHEMA public CASCADE")) && q.exec(QStringLiteral("CREATE SCHEMA public"));
  }
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("reset"));
  return ok;
}

const NoteItem kPart{NoteItem::Kind::Part, "U1", 0, ""};

// A station: a window on the board, its editor answering from a list (then
// Cancel), what it told kept.
struct StationWindow : kelvo::test::WindowOnBoard {
  QList<Edit> answers;
  QStringList editorSaw; // the text the editor opened with, each time
  QStringList told;
  std::optional<Note> theirsSeen;
  Choice choice = Choice::KeepTheirs;

  NotesController &Notes() { return form->NotesOfBoard(); }
  bool Start(const QString &location) {
    MakeWindow(kelvo::test::OnePartBoard(), false);
    Notes().SetRecordsLocation(location);
    Notes().SetTeller([this](const QString &m) { told << m; });
    Notes().SetEditor([this](const QString &, const Note &n, bool) {
      editorSaw << n.text;
      return answers.isEmpty() ? Edit{} : answers.takeFirst();
    });
    Notes().SetConflictChooser([this](const Note &, const std::optional<Note> &theirs) {
      theirsSeen = theirs;
      return choice;
    });
    return ShowWindow();
  }
  void Write(const QString &text) {
    answers << Edit{Edit::Outcome::Save, text, NoteState::Checked};
    Notes().EditNote(kPart);
  }
  // The notes are read away from the window: true once the last read came.
  bool Read() {
    return QTest::qWaitFor([this] { return !Notes().Reading(); });
  }
  QStringList Texts() {
    QStringList t;
    for (const Note &n : Notes().Notes())
      t << n.text;
    t.sort();
    return t;
  }
};

} // namespace

class RecordsSharingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  QString location_;
  StationWindow bench_, rework_;
  bool stopped_ = false;

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    if (OnServer()) {
      QVERIFY(EmptyServer());
      location_ = QStringLiteral("postgresql:///kelvo?host=%1&user=kelvo&sslmode=disable").arg(ServerFolder());
    } else {
      location_ = QString::fromStdString(dir_->File("records.sqlite"));
    }
    QVERIFY(bench_.Start(location_));
    QVERIFY(rework_.Start(location_));
  }
  void cleanup() {
    bench_.CloseWindow();
    rework_.CloseWindow();
    bench_ = StationWindow();
    rework_ = StationWindow();
    // A case that failed with the server stopped leaves it running again.
    if (stopped_)
      Server("start");
    stopped_ = false;
  }

  // Without F5: the poll reads the other station's change.
  void aNoteSavedAtOneStationShowsAtTheOtherWithinThePoll() {
    bench_.Write(QStringLiteral("U1 cracked"));
    QCOMPARE(bench_.Texts(), QStringList{"U1 cracked"});
    QVERIFY(rework_.Texts().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(rework_.Texts(), QStringList{"U1 cracked"}, 5000);
    QVERIFY(bench_.told.isEmpty() && rework_.told.isEmpty());
  }

  void aConflictOffersTheChoice_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("keep theirs") << int(Choice::KeepTheirs) << QStringList{"theirs"};
    QTest::newRow("keep mine as a new note") << int(Choice::KeepMineAsNew) << QStringList{"mine", "theirs"};
    QTest::newRow("overwrite") << int(Choice::Overwrite) << QStringList{"mine"};
  }
  // Both stations read the note; the bench changes it, then rework saves
  // over the version it read: it sees the bench's text and chooses.
  void aConflictOffersTheChoice() {
    QFETCH(int, choice);
    QFETCH(QStringList, kept);
    bench_.Write(QStringLiteral("first"));
    rework_.Notes().Refresh();
    QVERIFY(rework_.Read());
    QCOMPARE(rework_.Texts(), QStringList{"first"});
    bench_.Write(QStringLiteral("theirs"));
    rework_.choice = static_cast<Choice>(choice);
    rework_.Write(QStringLiteral("mine")); // no event between: rework has not polled
    QVERIFY(rework_.theirsSeen);
    QCOMPARE(rework_.theirsSeen->text, QStringLiteral("theirs"));
    QVERIFY(rework_.Read());
    QCOMPARE(rework_.Texts(), kept);
    QTRY_COMPARE_WITH_TIMEOUT(bench_.Texts(), kept, 5000);
  }

  // The server stopped: the status bar says so, the notes read stay, a save
  // is refused and the editor opens again with the text typed; the server
  // back: the status clears by itself and the note can be saved.
  void aServerGoneIsToldEditsWaitAndItReconnects() {
    if (!OnServer())
      QSKIP("a file does not go away: run against the server (ui.records_sharing_test.postgresql)");
    bench_.Write(QStringLiteral("before"));
    stopped_ = true;
    QVERIFY(Server("stop"));
    QTRY_VERIFY_WITH_TIMEOUT(bench_.form->StatusMessage().contains(QStringLiteral("cannot be reached")), 5000);
    QCOMPARE(bench_.Texts(), QStringList{"before"});
    bench_.editorSaw.clear();
    bench_.Write(QStringLiteral("typed while it was gone")); // then Cancel
    QCOMPARE(bench_.editorSaw, (QStringList{"before", "typed while it was gone"}));
    QVERIFY(!bench_.told.isEmpty());
    QVERIFY(bench_.told.last().startsWith(QStringLiteral("The note was not saved")));
    QCOMPARE(bench_.Texts(), QStringList{"before"});
    QVERIFY(Server("start"));
    stopped_ = false;
    QTRY_VERIFY_WITH_TIMEOUT(bench_.form->StatusMessage().isEmpty(), 10000);
    bench_.Write(QStringLiteral("after"));
    QCOMPARE(bench_.Texts(), QStringList{"after"});
    QTRY_COMPARE_WITH_TIMEOUT(rework_.Texts(), QStringList{"after"}, 5000);
  }

  // The dialog: this computer, or a server whose location never holds a
  // password; Test says in words what happened.
  void theRecordsDialogTestsALocationAndRefusesAPassword() {
    RecordsSettingsDialog dialog;
    dialog.SetLocation(location_);
    QVERIFY(kelvo::test::Child<QRadioButton>(&dialog, QStringLiteral("recordsServer"))->isChecked());
    QVERIFY2(dialog.Test().startsWith(QStringLiteral("Opened ")), qPrintable(dialog.Outcome()));
    auto *where = kelvo::test::Child<QLineEdit>(&dialog, QStringLiteral("recordsLocation"));
    where->setText(QStringLiteral("postgresql://ana:secret@db.shop/records"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected)); // still open
    QVERIFY2(dialog.Outcome().contains(QStringLiteral("password")), qPrintable(dialog.Outcome()));
    where->setText(QStringLiteral("host=%1 dbname=nothing_here user=kelvo connect_timeout=5")
                       .arg(OnServer() ? ServerFolder() : QString::fromStdString(dir_->Path())));
    QVERIFY2(dialog.Test().startsWith(QStringLiteral("Could not open the records")), qPrintable(dialog.Outcome()));
    kelvo::test::Child<QRadioButton>(&dialog, QStringLiteral("recordsHere"))->setChecked(true);
    QVERIFY(!where->isEnabled());
    QCOMPARE(dialog.Location(), QString());
  }
};

QTEST_MAIN(RecordsSharingTest)
#include "records_sharing_test.moc"
