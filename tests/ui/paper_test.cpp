// Pages and files that explain themselves: the vector page (print, PDF, SVG)
// on white with its caption, legend and found rows; pictures written by their
// extension; the save confirmed; and the headless export marking what a
// report names, with its printed rows and exit statuses.
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "paper/PainterSurface.h"
#include "paper/Pictures.h"
#include "paper/PrintPage.h"
#include "platform/UserSettings.h"
#include "render/BoardPanes.h"
#include "render/QtSurface.h"
#include "support/BoardInMemory.h"
#include "support/TempDir.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/commands/PictureCommands.h"
#include "ui/panels/find/FindController.h"
#include "ui/panels/find/FindPanel.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

using namespace kelvo;
using kelvo::test::Count;
using kelvo::test::TempDir;
using kelvo::test::WhenModal;

namespace {

// U1 on top with pin 1 on probe 1, nail 1 beside it; the outline 8000 x 5000.
BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 10240;
  b.Pins = {MakePin("U1", 1, 3000, 3000, "T", "GND", 1, 13), MakePin("U1", 2, 3200, 3000, "T", "VCC", 2, 13)};
  b.Nails = {MakeNail(1, 4000, 3000, "T")};
  b.Parts = {MakePart("U1", 2500, 2500, 3500, 3500, "T")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

QByteArray Head(const std::string &path, int n) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  in.read(bytes.data(), n);
  return QByteArray::fromStdString(bytes.substr(0, static_cast<std::size_t>(in.gcount())));
}

// A tool of poppler-utils over a file: its standard output, or nothing when
// it failed.
std::optional<QByteArray> Run(const QString &tool, const QStringList &args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return std::nullopt;
  return p.readAllStandardOutput();
}

// The lines of `pdfimages -list` after its two header lines: one per raster
// image in the document.
QStringList RasterImages(const std::string &pdf) {
  const std::optional<QByteArray> out =
      Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(pdf)});
  if (!out)
    return {QStringLiteral("pdfimages failed")};
  return QString::fromLatin1(*out).split('\n', Qt::SkipEmptyParts).mid(2);
}

QString PdfText(const std::string &pdf) {
  // Spaces and line breaks made single, as one line of words.
  const std::optional<QByteArray> text =
      Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
  return text ? QString::fromUtf8(*text).simplified() : QString();
}

QImage PdfPicture(const std::string &pdf, const std::string &stem) {
  if (!Run(QStringLiteral("pdftoppm"),
           {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-singlefile"),
            QString::fromStdString(pdf), QString::fromStdString(stem)}))
    return {};
  return QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
}

struct Headless {
  int status = -1;
  QStringList out;
  QString err;
};

// The program run headless, without a display, on `args`, `input` on its
// standard input.
Headless RunProgram(const QStringList &args, const QByteArray &input = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  p.setProcessEnvironment(env);
  p.start(qEnvironmentVariable("KELVO_BIN"), args);
  p.waitForStarted();
  p.write(input);
  p.closeWriteChannel();
  Headless h;
  if (!p.waitForFinished(30000))
    return h;
  h.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  h.out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  h.err = QString::fromUtf8(p.readAllStandardError());
  return h;
}

const QString kDot = QStringLiteral(" \u00B7 ");

} // namespace

class PaperTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start() {
    MakeWindow(Board(), false, "board");
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1000, 700));
  }

  void Find(const QString &text) {
    form->Finder().OpenFind(false);
    form->Finder().Panel()->SetText(text);
    QTRY_VERIFY(!form->Finder().Panel()->Matching());
  }

private slots:
  // Each test from the defaults: the view's choices (the two-side view, the
  // open panels) are remembered between windows.
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear(); }
  void cleanup() { CloseWindow(); }

  // Printed or saved as PDF, the page is vector drawing on white: no raster
  // image at all, the page white where nothing is drawn, and its text the
  // caption, the legend, the found rows and the picked item.
  void thePageIsVectorOnWhiteAndSaysWhatItShows_data() {
    QTest::addColumn<bool>("print");
    QTest::newRow("Ctrl+S as PDF") << false;
    QTest::newRow("printed to a PDF file") << true;
  }

  void thePageIsVectorOnWhiteAndSaysWhatItShows() {
    QFETCH(bool, print);
    Start();
    Find(QStringLiteral("STEP 0001 U1.1 FAIL R999"));
    form->Finder().GoToFoundRow(0); // picks U1's pin 1
    const std::string pdf = dir->File("page.pdf");
    if (print) {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      printer.setPageOrientation(QPageLayout::Landscape); // as Ctrl+P sets it
      QVERIFY(form->Pictures().PrintTo(printer));
    } else {
      QString error;
      QVERIFY2(form->Pictures().ExportTo(pdf, error), qPrintable(error));
    }
    QCOMPARE(Head(pdf, 5), QByteArray("%PDF-"));
    QCOMPARE(RasterImages(pdf), QStringList());
    const QImage page = PdfPicture(pdf, dir->File("page"));
    QVERIFY(!page.isNull());
    QVERIFY(page.width() > page.height()); // landscape
    QCOMPARE(page.pixelColor(2, 2), QColor(Qt::white));
    QVERIFY(Count(page, page.rect(), Qt::white) > page.width() * page.height() / 2);
    QCOMPARE(Count(page, page.rect(), Qt::black), 0); // no black ground left
    // Something is drawn: the outline, boxes, pins in their inks.
    QVERIFY(page.width() * page.height() - Count(page, page.rect(), Qt::white) > 500);

    const QString text = PdfText(pdf);
    for (const QString &said :
         {QString::fromStdString(dir->Path()) + QStringLiteral("/board"), QStringLiteral("Kelvo V1.1.4.1"),
          QStringLiteral("rotation 0"), QStringLiteral("Legend:"), QStringLiteral("outline"),
          QStringLiteral("picked item"), QStringLiteral("Found:"),
          QStringLiteral("U1.1 pin") + kDot + QStringLiteral("1 pin") + kDot + QStringLiteral("top"),
          QStringLiteral("R999") + kDot + QStringLiteral("not on this board"),
          QStringLiteral("Picked: U1 pin 1") + kDot + QStringLiteral("net GND") + kDot + QStringLiteral("probe 1")})
      QVERIFY2(text.contains(said), qPrintable(said + QStringLiteral(" not in: ") + text));
    // Step numbers and words that name nothing are not rows.
    QVERIFY(!text.contains(QStringLiteral("STEP")));
  }

  // Every mark's screen colour gets an ink that stands out from white paper
  // at least 3 : 1, as lines and rings must, and stays told apart from the
  // others; the black ground turns white.
  void everyMarkHasAnInkThatReadsOnWhite() {
    QCOMPARE(PaperInk(kBlack), kWhite);
    std::vector<Color> marks = {kRed, kYellow, kWhite, kBlue, kGray, kLime, kTracedColor, kChosenColor, kNoteFlagColor};
    marks.insert(marks.end(), kFoundColors.begin(), kFoundColors.end());
    std::vector<QColor> inks;
    for (Color c : marks) {
      const QColor ink = QtSurface::ToQColor(PaperInk(c));
      auto linear = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
      };
      const double luminance = 0.2126 * linear(ink.red()) + 0.7152 * linear(ink.green()) + 0.0722 * linear(ink.blue());
      QVERIFY2(1.05 / (luminance + 0.05) >= 3.0, qPrintable(ink.name()));
      for (const QColor &other : inks) {
        const int apart = std::abs(ink.red() - other.red()) + std::abs(ink.green() - other.green()) +
                          std::abs(ink.blue() - other.blue());
        QVERIFY2(apart >= 30, qPrintable(ink.name() + QLatin1Char(' ') + other.name()));
      }
      inks.push_back(ink);
    }
  }

  // Ctrl+P shows the page in a preview first, landscape as boards mostly
  // are; cancelled, nothing is printed.
  void ctrlPPrintsThroughAPreview() {
    Start();
    QString shown;
    bool landscape = false;
    const auto answer = WhenModal([&](QWidget *w) {
      auto *preview = qobject_cast<QPrintPreviewDialog *>(w);
      QVERIFY(preview);
      shown = QString::fromLatin1(w->metaObject()->className());
      landscape = preview->printer()->pageLayout().orientation() == QPageLayout::Landscape;
      preview->reject();
    });
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(shown, QStringLiteral("QPrintPreviewDialog"));
    QVERIFY(landscape);
  }

  // In the two-side view the page holds both panes, each titled, and the
  // caption says so.
  void aPageOfBothSidesHoldsBothPanes() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(form->Canvas().View().TwoSides());
    const std::string pdf = dir->File("both.pdf");
    QString error;
    QVERIFY2(form->Pictures().ExportTo(pdf, error), qPrintable(error));
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Top and bottom (seen through from the top)")), qPrintable(text));
    // Both panes' titles, side by side or one above the other.
    QVERIFY2(text.contains(QStringLiteral("Top ")) && text.contains(QStringLiteral("Bottom")), qPrintable(text));
  }

  // The board fills the page: on a wide page the caption stands beside it,
  // on a tall one under it, and both sides go side by side or one above the
  // other, whichever draws them larger. The outline's ink spans at least 70 %
  // of the page's width or height.
  void theBoardFillsThePage_data() {
    QTest::addColumn<QSize>("page");
    QTest::addColumn<bool>("twoSides");
    QTest::newRow("landscape, one side") << QSize(1123, 794) << false;
    QTest::newRow("portrait, one side") << QSize(794, 1123) << false;
    QTest::newRow("landscape, both sides") << QSize(1123, 794) << true;
    QTest::newRow("portrait, both sides") << QSize(794, 1123) << true;
  }

  void theBoardFillsThePage() {
    QFETCH(QSize, page);
    QFETCH(bool, twoSides);
    BoardDescription board = Board();
    for (auto [x, y] : {std::pair(9000, 1000), std::pair(9000, 6000), std::pair(1000, 6000), std::pair(1000, 1000)})
      board.Outline.push_back(MakeOutlinePoint(x, y, "B")); // the bottom's outline too
    const auto state = kelvo::test::StateOf(board);
    QImage image(page, QImage::Format_RGB32);
    QPainter p(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    PageCaption caption;
    caption.folder = QStringLiteral("/boards/x");
    PaintBoardPage(p, QRectF(QPointF(0, 0), QSizeF(page)), *state, twoSides, false, caption, font, nullptr);
    p.end();
    // The outline's edges are long runs of its (antialiased) ink across
    // and down; the legend's small rings are none. The drawn area is what
    // those runs span, both panes together in the two-side view.
    auto ink = [&](int x, int y) {
      const QColor c = image.pixelColor(x, y);
      return c.red() > 150 && c.red() - c.green() > 50 && c.red() - c.blue() > 50;
    };
    constexpr int kEdge = 40;
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0, run = 0; x < page.width(); ++x)
        if ((run = ink(x, y) ? run + 1 : 0) >= kEdge)
          left = std::min(left, x - run + 1), right = std::max(right, x), top = std::min(top, y),
          bottom = std::max(bottom, y);
    for (int x = 0; x < page.width(); ++x)
      for (int y = 0, run = 0; y < page.height(); ++y)
        if ((run = ink(x, y) ? run + 1 : 0) >= kEdge)
          top = std::min(top, y - run + 1), bottom = std::max(bottom, y), left = std::min(left, x),
          right = std::max(right, x);
    QVERIFY(right > left && bottom > top);
    const double across = double(right - left + 1) / page.width(), down = double(bottom - top + 1) / page.height();
    QVERIFY2(across >= 0.7 || down >= 0.7, qPrintable(QStringLiteral("%1 across, %2 down").arg(across).arg(down)));
  }

  // The scale bar speaks the board's unit once the user has said it.
  void theScaleBarIsInTheBoardsUnit_data() {
    QTest::addColumn<double>("units");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("not known") << 1000.0 << ""
                               << "1000 units";
    QTest::newRow("mm") << 5.0 << "mm"
                        << "5 mm";
    QTest::newRow("mil") << 200.0 << "mil"
                         << "200 mil";
    QTest::newRow("mil past an inch") << 2000.0 << "mil"
                                      << "2 in";
    QTest::newRow("micrometres") << 500.0 << "um" << QStringLiteral("500 \u00B5m");
    QTest::newRow("micrometres past a millimetre") << 2000.0 << "um"
                                                   << "2 mm";
    QTest::newRow("a fraction") << 0.5 << "mm"
                                << "0.5 mm";
  }

  void theScaleBarIsInTheBoardsUnit() {
    QFETCH(double, units);
    QFETCH(QString, unit);
    QFETCH(QString, text);
    QCOMPARE(ScaleBarText(units, unit), text);
  }

  // With more rows than the caption block holds, it lists what fits and says
  // how many more there are.
  void aLongListOfRowsEndsWithHowManyMore() {
    Start();
    QString text;
    for (int i = 1; i <= 200; ++i)
      text += QStringLiteral("R%1 ").arg(100 + i);
    Find(text);
    const std::string pdf = dir->File("many.pdf");
    QString error;
    QVERIFY2(form->Pictures().ExportTo(pdf, error), qPrintable(error));
    const QString said = PdfText(pdf);
    QVERIFY2(said.contains(QStringLiteral("R101") + kDot), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("R300") + kDot), qPrintable(said));
    static const QRegularExpression kMore(QStringLiteral("and (\\d+) more"));
    const QRegularExpressionMatch m = kMore.match(said);
    QVERIFY2(m.hasMatch(), qPrintable(said));
    // Every row is either listed or counted.
    int listed = 0;
    for (int i = 1; i <= 200; ++i)
      listed += said.contains(QStringLiteral("R%1").arg(100 + i) + kDot) ? 1 : 0;
    QCOMPARE(listed + m.captured(1).toInt(), 200);
  }

  void anSvgPageIsWellFormedVectorWithItsText() {
    Start();
    Find(QStringLiteral("U1.2"));
    const std::string svg = dir->File("page.svg");
    QString error;
    QVERIFY2(form->Pictures().ExportTo(svg, error), qPrintable(error));
    QFile file(QString::fromStdString(svg));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int elements = 0, images = 0;
    QString texts;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement()) {
        ++elements;
        images += xml.name() == QLatin1String("image") ? 1 : 0;
        if (xml.name() == QLatin1String("text"))
          texts += xml.readElementText(QXmlStreamReader::IncludeChildElements) + QLatin1Char('\n');
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(elements > 20);
    QCOMPARE(images, 0);
    QVERIFY2(texts.contains(QStringLiteral("Found:")) && texts.contains(QStringLiteral("U1.2 pin")), qPrintable(texts));
  }

  // Ctrl+S writes by the name's extension, in either case; any other is
  // refused with the reason, and nothing is written.
  void picturesAreWrittenByTheirExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("png") << "a.png" << QByteArray("\x89PNG");
    QTest::newRow("PNG") << "b.PNG" << QByteArray("\x89PNG");
    QTest::newRow("pdf") << "c.pdf" << QByteArray("%PDF");
    QTest::newRow("svg") << "d.Svg" << QByteArray("<?xm");
    QTest::newRow("jpg") << "e.jpg" << QByteArray();
    QTest::newRow("no extension") << "f" << QByteArray();
    QTest::newRow("a dotted folder") << "g.png/h" << QByteArray();
  }

  void picturesAreWrittenByTheirExtension() {
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    Start();
    const std::string path = dir->File(name.toStdString());
    if (name.contains(QLatin1Char('/')))
      std::filesystem::create_directory(dir->File(name.section(QLatin1Char('/'), 0, 0).toStdString()));
    QString error;
    const bool written = form->Pictures().ExportTo(path, error);
    QCOMPARE(written, !magic.isEmpty());
    if (written) {
      QCOMPARE(Head(path, 4), magic);
    } else {
      QVERIFY2(error.contains(QStringLiteral("PNG, PDF or SVG")), qPrintable(error));
      QVERIFY(!std::filesystem::exists(path));
    }
  }

  // The PNG's strip holds, under the caption, a line of the legend and one
  // of the found rows, each row's ring in its colour.
  void thePngStripCarriesTheLegendAndTheFoundRows() {
    Start();
    Find(QStringLiteral("U1.1 U1.2"));
    const std::string path = dir->File("strip.png");
    QString error;
    QVERIFY2(form->Pictures().ExportTo(path, error), qPrintable(error));
    const QImage png = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    const DrawArea area = form->Canvas().BoardArea();
    QCOMPARE(png.size(), QSize(area.width, area.height + 3 * kCaptionHeight));
    const QRect found(0, area.height + 2 * kCaptionHeight, area.width, kCaptionHeight);
    for (const std::size_t row : {0, 1})
      QVERIFY(Count(png, found, QtSurface::ToQColor(FoundColor(row))) > 4);
    QVERIFY(Count(png, QRect(0, area.height + kCaptionHeight, area.width, kCaptionHeight), QColor(230, 230, 230)) >
            20); // the legend's words
  }

  // The dialog starts in the pictures folder, then where the last picture
  // went; the status bar says where the picture was saved.
  void aSaveIsConfirmedAndTheNextStartsWhereItWent() {
    Start();
    const std::string folder = dir->File("out");
    std::filesystem::create_directory(folder);
    QString started;
    auto answer = [&](const std::string &path) {
      const auto poll = WhenModal([&started, path](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY(dialog);
        started = dialog->directory().absolutePath();
        dialog->setDirectory(QFileInfo(QString::fromStdString(path)).absolutePath());
        // Typed, as a user does: a name only selected can be put back by
        // the folder's listing as it comes in.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QFileInfo(QString::fromStdString(path)).fileName());
        static_cast<QDialog *>(dialog)->accept();
      });
      QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    };
    answer(folder + "/first.pdf");
    QVERIFY(std::filesystem::exists(folder + "/first.pdf"));
    QCOMPARE(form->StatusMessage(), QStringLiteral("Saved ") + QString::fromStdString(folder) + "/first.pdf");
    QVERIFY(started != QString::fromStdString(folder));
    answer(folder + "/second.png");
    QCOMPARE(started, QString::fromStdString(folder));
    QVERIFY2(form->StatusMessage().endsWith(QStringLiteral("/second.png")), qPrintable(form->StatusMessage()));
  }

  // kelvo FOLDER --export OUT with a report: each row printed after the
  // path, the exit status 3 when something is not on the board, the file
  // written by its extension all the same; 2 for a report or a name that
  // cannot be used.
  void theHeadlessExportMarksWhatAReportNames_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QByteArray>("magic");
    const QString pin = QStringLiteral("U1.1 pin") + kDot + QStringLiteral("1 pin") + kDot + QStringLiteral("top");
    const QString missing = QStringLiteral("R999") + kDot + QStringLiteral("not on this board");
    QTest::newRow("--find, all found") << QStringList{"--find", "U1.1"} << QByteArray() << 0 << QStringList{pin}
                                       << QByteArray("\x89PNG");
    QTest::newRow("--find, one missing, PDF") << QStringList{"--find", "U1.1 R999", "--export-name", "out.pdf"}
                                              << QByteArray() << 3 << QStringList{pin, missing} << QByteArray("%PDF");
    QTest::newRow("a report on standard input, SVG")
        << QStringList{"--report", "-", "--export-name", "out.svg"}
        << QByteArray("STEP 0001  U1.1  10.02K  FAIL\nSTEP 0002  U1 pin 7 short to GND\n") << 3
        << QStringList{pin, QStringLiteral("U1 pin 7 pin") + kDot + QStringLiteral("U1 has no pin 7"),
                       QStringLiteral("GND net, in the text") + kDot + QStringLiteral("1 pin") + kDot +
                           QStringLiteral("top")}
        << QByteArray("<?xm");
    QTest::newRow("a report file") << QStringList{"--report", "@report"} << QByteArray() << 0 << QStringList{pin}
                                   << QByteArray("\x89PNG");
    QTest::newRow("a board file for its folder") << QStringList{"--find", "U1.1", "--folder", "board/Pins.pos"}
                                                 << QByteArray() << 0 << QStringList{pin} << QByteArray("\x89PNG");
    QTest::newRow("a report not there") << QStringList{"--report", "@nothing"} << QByteArray() << 2 << QStringList{}
                                        << QByteArray();
    QTest::newRow("an extension not known") << QStringList{"--find", "U1.1", "--export-name", "out.jpg"} << QByteArray()
                                            << 2 << QStringList{} << QByteArray();
  }

  void theHeadlessExportMarksWhatAReportNames() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, magic);
    TempDir work;
    WriteBoard(work.File("board"), Board());
    {
      std::ofstream report(work.File("report"));
      report << "STEP 12 U1.1 FAIL 3.3V\n";
    }
    // The table's shorthands: the output's name, the folder, a file of the
    // work folder.
    QString name = QStringLiteral("out.png"), folder = QStringLiteral("board");
    QStringList args;
    for (int i = 0; i < options.size(); ++i) {
      if (options[i] == QLatin1String("--export-name"))
        name = options[++i];
      else if (options[i] == QLatin1String("--folder"))
        folder = options[++i];
      else if (options[i].startsWith(QLatin1Char('@')))
        args << QString::fromStdString(work.File(options[i].mid(1).toStdString()));
      else
        args << options[i];
    }
    const std::string out = work.File(name.toStdString());
    args << QString::fromStdString(work.File(folder.toStdString())) << QStringLiteral("--export")
         << QString::fromStdString(out);
    const Headless h = RunProgram(args, input);
    QVERIFY2(h.status == status, qPrintable(QString::number(h.status) + QLatin1Char(' ') + h.err));
    if (magic.isEmpty()) {
      QVERIFY(!std::filesystem::exists(out));
      QVERIFY(h.out.isEmpty());
      QVERIFY2(!h.err.isEmpty(), "the reason is told");
      return;
    }
    QCOMPARE(Head(out, 4), magic);
    QCOMPARE(h.out, QStringList{QString::fromStdString(out)} + rows);
    QVERIFY2(h.err.isEmpty(), qPrintable(h.err));
  }

  // What was found is fitted, in its row's colour; --fit board fits the
  // whole board instead.
  void theHeadlessExportFitsWhatWasFound() {
    TempDir work;
    WriteBoard(work.Path(), Board());
    const QColor ring = QtSurface::ToQColor(FoundColor(0));
    auto exported = [&](const QStringList &more) {
      const std::string out = work.File("fit.png");
      const Headless h =
          RunProgram(QStringList{QString::fromStdString(work.Path()), QStringLiteral("--export"),
                                 QString::fromStdString(out), QStringLiteral("--size"), QStringLiteral("800x600")} +
                     more);
      return h.status == 0 ? QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32) : QImage();
    };
    const int boardHeight = 600 - 3 * kCaptionHeight; // caption, legend, found rows
    const QImage found = exported({QStringLiteral("--find"), QStringLiteral("U1.1")});
    QVERIFY(!found.isNull());
    // The pin's ring about the middle of the board's part of the picture,
    // and the outline out of sight.
    int left = found.width(), right = -1, top = boardHeight, bottom = -1;
    for (int y = 0; y < boardHeight; ++y)
      for (int x = 0; x < found.width(); ++x)
        if (found.pixelColor(x, y) == ring)
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    QVERIFY(right > left);
    QVERIFY2(std::abs((left + right) / 2 - 400) < 40 && std::abs((top + bottom) / 2 - boardHeight / 2) < 40,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(left).arg(top).arg(right).arg(bottom)));
    const int outlineFound = Count(found, QRect(0, 0, 800, boardHeight), QColor(255, 0, 0));

    const QImage board =
        exported({QStringLiteral("--find"), QStringLiteral("U1.1"), QStringLiteral("--fit"), QStringLiteral("board")});
    QVERIFY(!board.isNull());
    const int outlineBoard = Count(board, QRect(0, 0, 800, boardHeight), QColor(255, 0, 0));
    // Closer in, most of the outline is out of sight.
    QVERIFY2(outlineBoard > 500 && outlineFound < outlineBoard / 3,
             qPrintable(QStringLiteral("%1 %2").arg(outlineFound).arg(outlineBoard)));
    QVERIFY(Count(board, QRect(0, 0, 800, boardHeight), ring) > 0);
  }
};

QTEST_MAIN(PaperTest)
#include "paper_test.moc"
