// kelvo FOLDER --report FILE|- / --find TEXT --json, with and without
// --export: one JSON object on standard output, a row per item, and the
// exit status 0 (all on the board), 3 (some not), 4 (named nothing, or no
// text); reports saved as UTF-16 read as text.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <fstream>

#include "BoardWriter.h"
#include "support/TempDir.h"

using namespace kelvo;

namespace {

struct Headless {
  int status = -1;
  QByteArray out;
  QString err;
};

Headless RunProgram(const QStringList &args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  p.setProcessEnvironment(env);
  p.start(qEnvironmentVariable("KELVO_BIN"), args);
  Headless h;
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    return h;
  }
  h.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  h.out = p.readAllStandardOutput();
  h.err = QString::fromUtf8(p.readAllStandardError());
  return h;
}

// U1 (pins 1, 2) and R1..R3 on top.
BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 10240;
  b.Pins = {MakePin("U1", 1, 3000, 3000, "T", "GND", 11), MakePin("U1", 2, 3100, 3000, "T", "N1", 12),
            MakePin("R1", 1, 4000, 3000, "T", "N1", 13), MakePin("R2", 1, 4500, 3000, "T", "N1", 14),
            MakePin("R3", 1, 5000, 3000, "T", "N1", 15)};
  b.Parts = {MakePart("U1", 2500, 2500, 3500, 3500, "T"), MakePart("R1", 3900, 2900, 4100, 3100, "T"),
             MakePart("R2", 4400, 2900, 4600, 3100, "T"), MakePart("R3", 4900, 2900, 5100, 3100, "T")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 6000, "T")};
  return b;
}

// UTF-16 LE with its byte-order mark, as testers' PCs save logs.
QByteArray Utf16(const QString &text) {
  QByteArray bytes("\xFF\xFE", 2);
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

// Rows as "kind item state text lines".
QStringList Rows(const QJsonObject &o) {
  QStringList rows;
  for (const QJsonValue &v : o.value(QStringLiteral("rows")).toArray()) {
    const QJsonObject r = v.toObject();
    QStringList lines;
    for (const QJsonValue &l : r.value(QStringLiteral("lines")).toArray())
      lines << QString::number(l.toInt());
    rows << QStringList{r.value(QStringLiteral("kind")).toString(), r.value(QStringLiteral("item")).toString(),
                        r.value(QStringLiteral("state")).toString(), r.value(QStringLiteral("text")).toString(),
                        lines.join(u',')}
                .join(u' ');
  }
  return rows;
}

} // namespace

class ReportJsonTest : public QObject {
  Q_OBJECT

  test::TempDir dir;
  QString File(const char *name) const { return QString::fromStdString(dir.File(name)); }
  void Write(const char *name, const QByteArray &bytes) {
    std::ofstream f(dir.File(name), std::ios::binary);
    f.write(bytes.constData(), bytes.size());
  }

private slots:
  void initTestCase() {
    WriteBoard(dir.File("board"), Board());
    Write("utf16.log", Utf16(QStringLiteral("Board S/N: 2419A00317\r\nU1.2 FAIL\r\nR1 PASS\r\n")));
    Write("empty.log", QByteArray());
    Write("nothing.log", QByteArray("hello world, all good today\n"));
    Write("range.log", QByteArray("R1-R3 FAIL\nU1.1 FAIL\n"));
    Write("missing.log", QByteArray("U1.1 FAIL\nR999 FAIL\n"));
  }

  void theReadingIsOneJsonObjectAndTheStatusSaysWhatWasNamed_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("err");
    QTest::newRow("a range: a row per part") << QStringList{"--report", "@range.log"} << 0
                                             << QStringList{"part R1 found R1-R3 1", "part R2 found R1-R3 1",
                                                            "part R3 found R1-R3 1", "pin U1.1 found U1.1 2"}
                                             << ""
                                             << "";
    QTest::newRow("one not on the board") << QStringList{"--report", "@missing.log"} << 3
                                          << QStringList{"pin U1.1 found U1.1 1", "part R999 not-on-board R999 2"} << ""
                                          << "";
    QTest::newRow("UTF-16 with a serial, pass and fail")
        << QStringList{"--report", "@utf16.log"} << 0 << QStringList{"pin U1.2 found U1.2 2", "part R1 passed R1 3"}
        << "2419A00317"
        << "";
    QTest::newRow("--find") << QStringList{"--find", "U1.2"} << 0 << QStringList{"pin U1.2 found U1.2 1"} << ""
                            << "";
    QTest::newRow("an empty report") << QStringList{"--report", "@empty.log"} << 4 << QStringList{} << ""
                                     << "kelvo: the report holds no text";
    QTest::newRow("a report that names nothing") << QStringList{"--report", "@nothing.log"} << 4 << QStringList{} << ""
                                                 << "names no part, pin, net or probe";
  }

  void theReadingIsOneJsonObjectAndTheStatusSaysWhatWasNamed() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, rows);
    QFETCH(QString, serial);
    QFETCH(QString, err);
    for (QString &a : args)
      if (a.startsWith(u'@'))
        a = File(a.mid(1).toLatin1().constData());
    for (const bool exporting : {false, true}) {
      QStringList all = QStringList{File("board")} + args + QStringList{QStringLiteral("--json")};
      const QString out = File("out.png");
      if (exporting)
        all << QStringLiteral("--export") << out;
      const Headless h = RunProgram(all);
      QVERIFY2(h.status == status,
               qPrintable(QStringLiteral("%1 (export %2): %3").arg(h.status).arg(exporting).arg(h.err)));
      QByteArray json = h.out;
      if (exporting) {
        // The picture's path first, then the object.
        QVERIFY(json.startsWith(out.toLocal8Bit() + '\n'));
        json = json.mid(out.toLocal8Bit().size() + 1);
      }
      QJsonParseError error;
      const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
      QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
      const QJsonObject o = doc.object();
      QVERIFY(o.value(QStringLiteral("board")).toString().endsWith(QStringLiteral("/board")));
      QCOMPARE(Rows(o), rows);
      if (serial.isEmpty())
        QVERIFY(o.value(QStringLiteral("serial")).isNull());
      else
        QCOMPARE(o.value(QStringLiteral("serial")).toString(), serial);
      QVERIFY(o.value(QStringLiteral("unread")).isDouble());
      if (err.isEmpty())
        QVERIFY2(h.err.isEmpty(), qPrintable(h.err));
      else
        QVERIFY2(h.err.contains(err), qPrintable(h.err));
    }
  }

  // --json goes with a reading or a check, and never shares standard output
  // with a picture.
  void jsonIsRefusedWhereItCannotGo_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("alone") << QStringList{"--json"} << "--json goes with --check, --report or --find";
    QTest::newRow("with a picture on standard output") << QStringList{"--find", "U1", "--json", "--export", "-"}
                                                       << "--json and --export - cannot both use standard output";
    QTest::newRow("with --size but no picture")
        << QStringList{"--find", "U1", "--json", "--size", "100x100"} << "--side, --size and --fit go with --export";
  }

  void jsonIsRefusedWhereItCannotGo() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const Headless h = RunProgram(args);
    QCOMPARE(h.status, 2);
    QVERIFY(h.out.isEmpty());
    QCOMPARE(h.err, QStringLiteral("kelvo: ") + error + QStringLiteral("\ntry kelvo --help\n"));
  }
};

QTEST_GUILESS_MAIN(ReportJsonTest)
#include "report_json_test.moc"
