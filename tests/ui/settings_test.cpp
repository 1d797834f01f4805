// The settings file: opened only when it is an ordinary file that reads as
// settings, or when there is none yet. Anything else is left exactly as it
// was, nothing is remembered, and the window says why once. A named pipe
// there once held the program up for good.
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <memory>
#include <random>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "platform/UserSettings.h"
#include "support/ChildProcess.h"
#include "support/PathState.h"
#include "support/TempDir.h"

using namespace kelvo;
using kelvo::test::DescribePath;
using kelvo::test::TempDir;

namespace {

BoardDescription Board(const char *part) { return kelvo::test::OnePartBoard(part); }

std::vector<std::uint8_t> Garbage(std::size_t n) {
  std::mt19937 random(11);
  std::vector<std::uint8_t> bytes(n);
  for (std::uint8_t &b : bytes)
    b = static_cast<std::uint8_t>(random());
  return bytes;
}

QList<QMessageBox *> Notes(QWidget *window) {
  return window->findChildren<QMessageBox *>(QStringLiteral("settingsNote"));
}

} // namespace

class SettingsTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  std::unique_ptr<TempDir> config_;
  QByteArray saved_ = qgetenv("XDG_CONFIG_HOME");

  std::string Folder() const { return config_->Path() + "/kelvo"; }
  std::string File() const { return Folder() + "/kelvo.conf"; }

private slots:
  // Every case gets a settings folder of its own.
  void init() {
    config_ = std::make_unique<TempDir>();
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_->Path()));
    std::filesystem::create_directory(Folder());
  }

  void cleanup() {
    CloseWindow();
    qputenv("XDG_CONFIG_HOME", saved_);
    config_.reset();
  }

  // Each case runs in a child that gives up after ten seconds: a named pipe
  // opened as settings would wait for a writer forever.
  void onlyAnOrdinaryFileOrNoneIsUsed_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("problem"); // empty: remembered
    QTest::newRow("none yet") << "none"
                              << "";
    QTest::newRow("an ordinary file") << "file"
                                      << "";
    QTest::newRow("a link to an ordinary file") << "link to file"
                                                << "";
    QTest::newRow("a FIFO") << "fifo"
                            << "it is a named pipe (FIFO), not an ordinary file";
    QTest::newRow("a folder") << "folder"
                              << "it is a folder, not an ordinary file";
    QTest::newRow("a symbolic link to a device") << "link to device"
                                                 << "it is a device, not an ordinary file";
    QTest::newRow("a symbolic link to nothing") << "dangling"
                                                << "it is a symbolic link to nothing that can be opened (No such "
                                                   "file or directory)";
    QTest::newRow("unreadable") << "unreadable"
                                << "it cannot be read and written (Permission denied)";
    QTest::newRow("garbage") << "garbage"
                             << "it does not read as settings";
    QTest::newRow("larger than any settings") << "large"
                                              << "it is too large for a settings file (2000000 bytes)";
  }

  void onlyAnOrdinaryFileOrNoneIsUsed() {
    QFETCH(QString, what);
    QFETCH(QString, problem);
    const std::string file = File(), elsewhere = config_->File("elsewhere.conf");
    if (what == QLatin1String("file")) {
      WriteBytes(file, {});
    } else if (what == QLatin1String("link to file")) {
      WriteBytes(elsewhere, {});
      QCOMPARE(::symlink(elsewhere.c_str(), file.c_str()), 0);
    } else if (what == QLatin1String("fifo")) {
      QCOMPARE(::mkfifo(file.c_str(), 0644), 0);
    } else if (what == QLatin1String("folder")) {
      std::filesystem::create_directory(file);
    } else if (what == QLatin1String("link to device")) {
      // A device of the test's own where root may make one: a fault here
      // must not write through to the machine's /dev/null.
      std::string device = "/dev/null";
      if (::mknod(elsewhere.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        device = elsewhere;
      QCOMPARE(::symlink(device.c_str(), file.c_str()), 0);
    } else if (what == QLatin1String("dangling")) {
      QCOMPARE(::symlink(elsewhere.c_str(), file.c_str()), 0);
    } else if (what == QLatin1String("unreadable")) {
      WriteBytes(file, {'[', 'x', ']', '\n'});
      // Root reads anything: the case runs as an unprivileged user, who
      // may look into the folders but not at the file.
      QCOMPARE(::chmod(file.c_str(), 0), 0);
      QCOMPARE(::chmod(config_->Path().c_str(), 0755), 0);
      QCOMPARE(::chmod(Folder().c_str(), 0777), 0);
    } else if (what == QLatin1String("garbage")) {
      WriteBytes(file, Garbage(3000));
    } else if (what == QLatin1String("large")) {
      std::vector<std::uint8_t> text;
      const std::string line = "[General]\nlastFolder=/boards/x/\n";
      while (text.size() < 2000000)
        text.insert(text.end(), line.begin(), line.end());
      text.resize(2000000);
      WriteBytes(file, text);
    }
    const std::string before = DescribePath(file), elsewhereBefore = DescribePath(elsewhere);

    const std::string result = kelvo::test::RunInChild(
        [] {
          const QString problem = settings::Problem();
          const std::string first = settings::LastFolder();
          const QString saved = settings::SetLastFolder("/boards/x//");
          return problem.toStdString() + "|" + first + "|" + saved.toStdString() + "|" + settings::LastFolder();
        },
        what == QLatin1String("unreadable"), 10);
    if (problem.isEmpty()) {
      QCOMPARE(QString::fromStdString(result), QStringLiteral("|||/boards/x/"));
      return;
    }
    QCOMPARE(QString::fromStdString(result), problem + QStringLiteral("||") + problem + QStringLiteral("|"));
    QCOMPARE(DescribePath(file), before);
    QCOMPARE(DescribePath(elsewhere), elsewhereBefore);
    QCOMPARE(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1); // nothing beside it
  }

  // The note comes once, after start-up, and holds nothing up: the window
  // loads and takes commands with it shown, and later loads say nothing more.
  void theWindowSaysOnceThatItCannotRememberAndGoesOn() {
    std::filesystem::create_directory(File());
    MakeWindow(Board("U1"), true);
    QVERIFY(ShowWindow());
    QTRY_COMPARE(Notes(form.get()).size(), 1);
    QMessageBox *note = Notes(form.get()).front();
    QVERIFY(note->isVisible());
    QVERIFY(!note->isModal());
    QCOMPARE(note->windowModality(), Qt::NonModal);
    QCOMPARE(note->textFormat(), Qt::PlainText);
    QCOMPARE(note->text(), QStringLiteral("Kelvo cannot use its settings file %1: it is a folder, not an ordinary "
                                          "file.\n\nThis time it runs without remembering the folder it loads.")
                               .arg(QString::fromStdString(File())));
    QVERIFY(state->Pins[1].Part == "U1");

    TempDir other;
    WriteBoard(other.Path(), Board("Q7"));
    auto load = [&] {
      state->DataDir = other.Folder();
      form->RunCommand([this] { form->Session().LoadAndShow(); });
    };
    load();
    QVERIFY(state->Pins[1].Part == "Q7");
    QCOMPARE(Notes(form.get()).size(), 1);
    note->close(); // closed, it goes, and no other comes
    QTRY_COMPARE(Notes(form.get()).size(), 0);
    load();
    QCoreApplication::processEvents();
    QCOMPARE(Notes(form.get()).size(), 0);
    QCOMPARE(DescribePath(File()), std::string("folder"));
    QVERIFY(std::filesystem::is_empty(File()));
  }

  // A file that can be used says nothing.
  void anOrdinaryFileSaysNothing() {
    MakeWindow(Board("U1"), true);
    QVERIFY(ShowWindow());
    QCOMPARE(settings::LastFolder(), dir->Path() + "/");
    QCOMPARE(Notes(form.get()).size(), 0);
  }
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
