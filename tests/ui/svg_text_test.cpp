// The SVG page holds whatever the folder's name, the board's files and a
// report say as text only: the drawing stays well-formed XML, no element comes
// from the data, and the characters XML cannot hold are replaced.
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>
#include <filesystem>
#include <memory>

#include "BoardWriter.h"
#include "board/BoardFiles.h"
#include "paper/Pictures.h"
#include "support/TempDir.h"
#include "view/Mapping.h"
#include "view/StartView.h"

using namespace kelvo;
using kelvo::test::TempDir;

namespace {

BoardDescription Board(const char *part = "U1") {
  BoardDescription b;
  b.BaseScale = 10240;
  b.Pins = {MakePin(part, 1, 3000, 3000, "T", "GND", 1, 13)};
  b.Nails = {MakeNail(1, 4000, 3000, "T")};
  b.Parts = {MakePart(part, 2500, 2500, 3500, 3500, "T")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

// What a parser reads in an SVG document.
struct Parsed {
  QString error;        // empty when well-formed
  QStringList elements; // every element's name, in order
  QString title, desc;  // the document's title and description
  QStringList texts;    // the text of each <text> element
};

Parsed Parse(const QByteArray &svg) {
  Parsed p;
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    const QString name = xml.name().toString();
    p.elements << name;
    if (name == QLatin1String("title") && p.title.isEmpty())
      p.title = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    else if (name == QLatin1String("desc") && p.desc.isEmpty())
      p.desc = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    else if (name == QLatin1String("text"))
      p.texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
  }
  if (xml.hasError())
    p.error = xml.errorString() + QStringLiteral(" at line ") + QString::number(xml.lineNumber());
  return p;
}

// A character that XML 1.0 cannot hold, anywhere in `text`.
bool HoldsNonXml(const QString &text) {
  for (const QChar c : text)
    if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
      return true;
  return false;
}

} // namespace

class SvgTextTest : public QObject {
  Q_OBJECT

private slots:
  // kelvo FOLDER --export page.svg from a folder whose path holds markup, an
  // ampersand, quotes or control characters: status 0 and a drawing that
  // parses, with the path as the title's text (controls replaced) and no
  // element that the path spelled.
  void theFolderInAnSvgsTitleIsTextOnly_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("title"); // what the title reads, after the parent path
    QTest::newRow("a script between titles") << "</title><script>alert(1)</script><title>"
                                             << "</title><script>alert(1)</script><title>";
    QTest::newRow("an ampersand") << "R&D"
                                  << "R&D";
    QTest::newRow("an entity and quotes") << "a&amp;\"b'"
                                          << "a&amp;\"b'";
    QTest::newRow("a comment and a CDATA end") << "<!-- x -->]]>"
                                               << "<!-- x -->]]>";
    QTest::newRow("control characters") << "bell\x07 escape\x1b[31m"
                                        << "bell\uFFFD escape\uFFFD[31m";
  }

  void theFolderInAnSvgsTitleIsTextOnly() {
    QFETCH(QString, folder);
    QFETCH(QString, title);
    TempDir work;
    const std::string board = work.File(QFile::encodeName(folder).toStdString());
    std::filesystem::create_directories(board);
    WriteBoard(board, Board());
    const std::string out = work.File("page.svg");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("KELVO_BIN"),
            {QFile::decodeName(board.c_str()), QStringLiteral("--export"), QFile::decodeName(out.c_str()),
             QStringLiteral("--find"), QStringLiteral("U1.1")});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
    QFile file(QFile::decodeName(out.c_str()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Parsed svg = Parse(file.readAll());
    QVERIFY2(svg.error.isEmpty(), qPrintable(svg.error));
    QVERIFY2(!svg.elements.contains(QStringLiteral("script")), qPrintable(svg.elements.join(' ')));
    QCOMPARE(svg.elements.count(QStringLiteral("title")), 1);
    QCOMPARE(svg.title, QFile::decodeName(work.Path().c_str()) + QLatin1Char('/') + title);
    QVERIFY2(svg.desc.startsWith(QStringLiteral("Kelvo V")), qPrintable(svg.desc));
    // The path is on the page too, as text.
    QVERIFY2(svg.texts.join('\n').contains(title.right(4)), qPrintable(svg.texts.join('\n')));
  }

  // A found row, the picked item and the traced net as a data file or a
  // report spelled them, control characters, markup and all: the drawing
  // parses, each text read back as it was with the controls replaced.
  void theTextsOnAnSvgPageAreTextOnly() {
    TempDir dir;
    WriteBoard(dir.Folder(), Board("U\x01<b>"));
    auto s = std::make_unique<BoardState>();
    SetDefaultPalette(*s);
    QVERIFY(LoadBoardFiles(*s, dir.Folder()));
    SetStartingView(*s, 1000);
    PageCaption caption;
    caption.folder = QStringLiteral("R&D\x02");
    caption.when = QStringLiteral("2026-01-02 03:04:05");
    caption.version = QStringLiteral("kelvo <1.0> & \x0c");
    caption.found = {{0x0000FF, QStringLiteral("U\x01<b>.1 pin \x1b[2J & </text><script/>"), true},
                     {0, QString::fromLatin1("NUL\0 here", 9), false}};
    caption.picked = QStringLiteral("pin U\x01<b>.1 \x1f");
    caption.traced = QStringLiteral("net <GND> \x7f & \x08");
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    QByteArray bytes;
    QString error;
    QVERIFY2(SvgPage(*s, caption, font, false, false, bytes, error), qPrintable(error));
    const Parsed svg = Parse(bytes);
    QVERIFY2(svg.error.isEmpty(), qPrintable(svg.error));
    QVERIFY(!svg.elements.contains(QStringLiteral("script")) && !svg.elements.contains(QStringLiteral("b")));
    QCOMPARE(svg.title, QStringLiteral("R&D\uFFFD"));
    QCOMPARE(svg.desc, QStringLiteral("kelvo <1.0> & \uFFFD"));
    const QString texts = svg.texts.join(QLatin1Char('\n'));
    QVERIFY2(!HoldsNonXml(texts), qPrintable(texts));
    for (const QString &said : {QStringLiteral("U\uFFFD<b>.1 pin \uFFFD[2J & </text><script/>"),
                                QStringLiteral("NUL\uFFFD here"), QStringLiteral("net <GND> \x7f & \uFFFD")})
      QVERIFY2(texts.contains(said), qPrintable(said + QStringLiteral(" not in:\n") + texts));
  }
};

QTEST_MAIN(SvgTextTest)
#include "svg_text_test.moc"
