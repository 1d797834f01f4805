// A tester's report read from outside: only an ordinary file or standard
// input, never blocking on a pipe without a writer, never more than the
// limit of a device that never ends.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include "BoardWriter.h"
#include "platform/ReportFile.h"
#include "support/TempDir.h"

using namespace kelvo;

namespace {

struct Run {
  int status = -1;
  QString err;
  qint64 ms = 0;
};

// The program headless on `args`, standard input from `inputFile` (a path,
// or none).
Run Kelvo(const QStringList &args, const QString &inputFile = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  p.setProcessEnvironment(env);
  if (!inputFile.isEmpty())
    p.setStandardInputFile(inputFile);
  QElapsedTimer clock;
  clock.start();
  p.start(qEnvironmentVariable("KELVO_BIN"), args);
  Run r;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.ms = clock.elapsed();
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

} // namespace

class ReportInputTest : public QObject {
  Q_OBJECT

  test::TempDir dir;
  std::string Path(const char *name) const { return dir.Path() + "/" + name; }

private slots:
  void initTestCase() {
    BoardDescription b;
    b.BaseScale = 10240;
    b.Pins = {MakePin("U1", 1, 3000, 3000, "T", "GND", 11)};
    b.Parts = {MakePart("U1", 2500, 2500, 3500, 3500, "T")};
    b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"),
                 MakeOutlinePoint(9000, 6000, "T")};
    ::mkdir(Path("board").c_str(), 0755);
    WriteBoard(Path("board"), b);
    WriteBytes(Path("report.txt"), {'U', '1', '.', '1', '\n'});
    QVERIFY(::mkfifo(Path("fifo").c_str(), 0600) == 0);
    std::vector<std::uint8_t> big(5000, 'x');
    WriteBytes(Path("big.txt"), big);
  }

  void onlyOrdinaryFilesUpToTheLimitAreRead_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("size");
    QTest::newRow("an ordinary file") << "report.txt" << int(ReportRead::Read) << 5;
    QTest::newRow("a named pipe without a writer") << "fifo" << int(ReportRead::Refused) << 0;
    QTest::newRow("a device that never ends") << "/dev/zero" << int(ReportRead::Refused) << 0;
    QTest::newRow("a folder") << "board" << int(ReportRead::Refused) << 0;
    QTest::newRow("a file over the limit") << "big.txt" << int(ReportRead::TooLong) << 0;
    QTest::newRow("nothing there") << "nothing" << int(ReportRead::Failed) << 0;
  }

  void onlyOrdinaryFilesUpToTheLimitAreRead() {
    QFETCH(QString, path);
    QFETCH(int, outcome);
    QFETCH(int, size);
    const std::string full = path.startsWith(u'/') ? path.toStdString() : Path(path.toLatin1().constData());
    std::string bytes;
    QString error;
    const ReportRead read = ReadReportFile(full, bytes, error, 4096);
    QCOMPARE(int(read), outcome);
    QCOMPARE(int(bytes.size()), size);
    QCOMPARE(error.isEmpty(), read == ReportRead::Read);
  }

  // The program itself: a pipe nobody writes to and a device on standard
  // input end it at once with the reason and status 2, not a wait for good
  // or a memory filled.
  void theHeadlessRunRefusesWhatItCannotReadWhole_data() {
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<QString>("stdinFile");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::newRow("an ordinary file") << QStringList{"--report", QString::fromStdString(Path("report.txt"))} << "" << 0
                                      << "";
    QTest::newRow("a named pipe") << QStringList{"--report", QString::fromStdString(Path("fifo"))} << "" << 2
                                  << "not an ordinary file";
    QTest::newRow("a device") << QStringList{"--report", "/dev/urandom"} << "" << 2 << "not an ordinary file";
    QTest::newRow("a device on standard input")
        << QStringList{"--report", "-"} << "/dev/zero" << 2 << "more than 128 MiB";
  }

  void theHeadlessRunRefusesWhatItCannotReadWhole() {
    QFETCH(QStringList, report);
    QFETCH(QString, stdinFile);
    QFETCH(int, status);
    QFETCH(QString, reason);
    const Run r =
        Kelvo(QStringList{QString::fromStdString(Path("board")), "--export", QString::fromStdString(Path("out.png"))} +
                  report,
              stdinFile);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
  }
};

QTEST_GUILESS_MAIN(ReportInputTest)
#include "report_input_test.moc"
