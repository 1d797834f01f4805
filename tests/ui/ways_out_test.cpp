// Pictures out: Ctrl+S, print to a PDF, and the headless --export.
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "board/BoardFiles.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "view/Mapping.h"

using namespace kelvo;
using kelvo::test::AnswerMessageBox;
using kelvo::test::Count;
using kelvo::test::CountNear;
using kelvo::test::LitNear;
using kelvo::test::SeenBox;
using kelvo::test::TempDir;
using kelvo::test::WhenModal;

namespace {

const QColor kOutlineRed(255, 0, 0);

BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 10240;
  b.Pins = {MakePin("U1", 1, 3000, 3000, "T", "GND", 1, 13)};
  b.Nails = {MakeNail(1, 4000, 3000, "T")};
  b.Parts = {MakePart("U1", 2500, 2500, 3500, 3500, "T")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

QStringList FilesIn(const std::string &folder) {
  return QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class WaysOutTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start() {
    MakeWindow(Board(), false, "board");
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1000, 700));
    form->Run(CommandId::Redraw);
  }

private slots:
  void cleanup() { CloseWindow(); }

  void exportedPictureIsTheBoardAsShownWithItsCaption() {
    Start();
    // A pick, so that "as shown" includes its marker.
    const QPoint pin(ToScreen(*state, 3000), ToScreen(*state, 3000));
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, pin + QPoint(1, -1));
    const std::string path = dir->File("out.png");
    QString error;
    QVERIFY2(form->Pictures().ExportTo(path, error), qPrintable(error));
    const QImage png(QString::fromStdString(path));
    const DrawArea area = form->Canvas().BoardArea();
    QCOMPARE(png.size(), QSize(area.width, area.height + kCaptionHeight));
    const QImage shown = form->Surface().Image().copy(area.left, area.top, area.width, area.height);
    QCOMPARE(png.copy(0, 0, area.width, area.height).convertToFormat(QImage::Format_RGB32),
             shown.convertToFormat(QImage::Format_RGB32));
    QVERIFY(Count(png, QRect(0, 0, area.width, area.height), QColor(0, 255, 0)) > 0); // the pick
    // The caption strip: dark, with light text in it.
    const QRect strip(0, area.height, area.width, kCaptionHeight);
    QVERIFY(Count(png, strip, QColor(32, 32, 32)) > area.width * 10);
    QVERIFY(Count(png, strip, QColor(230, 230, 230)) > 20);
    QVERIFY(FilesIn(dir->Path()) == QStringList{QStringLiteral("out.png")}); // no leftovers beside it
  }

  void captionAndDefaultNameSayWhichBoardSideAndDay() {
    Start();
    form->Run(CommandId::Turn);
    form->Run(CommandId::Flip);
    const QDateTime when(QDate(2026, 12, 14), QTime(13, 45, 7));
    QCOMPARE(CaptionText(*state, when, false),
             QString::fromStdString(dir->Path()) + QStringLiteral("/board \u00B7 Bottom \u00B7 Rotation 90 \u00B7 "
                                                                  "2026-12-14 13:45:07"));
    QVERIFY(CaptionText(*state, when, true).contains(QStringLiteral(" \u00B7 Top and bottom \u00B7 ")));
    QCOMPARE(DefaultExportName(*state, when.date(), false), QStringLiteral("board-bottom-2026-12-14.png"));
    QCOMPARE(DefaultExportName(*state, when.date(), true), QStringLiteral("board-both-2026-12-14.png"));
    state->DataDir = "/x/<b>odd\nname\xff/";
    QCOMPARE(DefaultExportName(*state, when.date(), false), QStringLiteral("_b_odd_name_-bottom-2026-12-14.png"));
  }

  void ctrlSAsksWhereAndSaves() {
    Start();
    const std::string path = dir->File("picked");
    QString offered;
    WhenModal([&](QWidget *w) {
      auto *dialog = qobject_cast<QFileDialog *>(w);
      QVERIFY(dialog);
      offered = dialog->selectedFiles().value(0);
      dialog->selectFile(QString::fromStdString(path));
      static_cast<QDialog *>(dialog)->accept();
    });
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(offered.endsWith(DefaultExportName(*state, QDate::currentDate(), false)));
    QVERIFY(!QImage(QString::fromStdString(path + ".png")).isNull()); // the suffix is added
  }

  // Written as an unprivileged user, since root writes anywhere.
  void exportToAFolderThatCannotBeWrittenSaysSoAndWritesNothing() {
    Start();
    const std::string locked = dir->Path() + "/locked";
    std::filesystem::create_directory(locked);
    ::chmod(dir->Path().c_str(), 0755);
    ::chmod(locked.c_str(), 0555);
    const QImage picture = form->Surface().Image().copy();
    if (::geteuid() == 0) {
      const std::string result = kelvo::test::RunInChild(
          [&] {
            QString error;
            return WritePng(picture, locked + "/out.png", error) ? std::string("written") : error.toStdString();
          },
          true);
      QCOMPARE(QString::fromStdString(result), QStringLiteral("Permission denied"));
    } else {
      QString error;
      QVERIFY(!form->Pictures().ExportTo(locked + "/out.png", error));
      QCOMPARE(error, QStringLiteral("Permission denied"));
    }
    QVERIFY(FilesIn(locked).isEmpty());
    QString error;
    QVERIFY(!form->Pictures().ExportTo(dir->Path() + "/gone/out.png", error));
    QCOMPARE(error, QStringLiteral("No such file or directory"));
  }

  void printingToAFileGivesAPdfWithTheBoardOnThePage() {
    Start();
    const std::string pdf = dir->File("board.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageOrientation(QPageLayout::Landscape);
    QVERIFY(form->Pictures().PrintTo(printer));
    QVERIFY(std::filesystem::file_size(pdf) > 1000);
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-singlefile"),
                  QString::fromStdString(pdf), QString::fromStdString(dir->File("page"))});
    QVERIFY2(raster.waitForFinished(60000) && raster.exitCode() == 0, raster.readAllStandardError().constData());
    const QImage page(QString::fromStdString(dir->File("page.png")));
    QVERIFY(!page.isNull());
    QVERIFY(page.width() > page.height()); // landscape
    // The outline in red (softened by the small raster), and black board
    // around it, fill most of the page.
    int reddish = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        reddish += c.red() > 100 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
      }
    QVERIFY2(reddish > 2000, qPrintable(QString::number(reddish)));
    QVERIFY(Count(page, page.rect(), Qt::black) > page.width() * page.height() / 2);
  }

  // --export needs no window and no display at all.
  void headlessExportWritesTheFittedBoardWithoutADisplay_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("defaults") << QStringList{} << QSize(1920, 1080) << false;
    QTest::newRow("bottom, 800x600") << QStringList{"--side", "B", "--size", "800x600"} << QSize(800, 600) << true;
  }

  void headlessExportWritesTheFittedBoardWithoutADisplay() {
    QFETCH(QStringList, options);
    QFETCH(QSize, size);
    QFETCH(bool, bottom);
    TempDir work;
    BoardDescription b = Board();
    b.Outline[1] = MakeOutlinePoint(2000, 2000, "B");
    for (auto [x, y] : {std::pair{8000, 2000}, {8000, 5000}, {2000, 5000}, {2000, 2000}})
      b.Outline.push_back(MakeOutlinePoint(x, y, "B"));
    WriteBoard(work.Path(), b);
    const QString out = QString::fromStdString(work.File("out.png"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("KELVO_BIN"),
            QStringList{QString::fromStdString(work.Path()), QStringLiteral("--export"), out} + options);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(p.readAllStandardError().isEmpty(), "nothing to say on success");
    const QImage png(out);
    QCOMPARE(png.size(), size);
    // Fitted: the outline's corners sit a margin inside the picture.
    const int boardHeight = size.height() - kCaptionHeight;
    int left = png.width(), right = -1, top = boardHeight, bottomRow = -1;
    for (int y = 0; y < boardHeight; ++y)
      for (int x = 0; x < png.width(); ++x)
        if (png.pixelColor(x, y) == kOutlineRed) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottomRow = std::max(bottomRow, y);
        }
    QVERIFY(right > left && bottomRow > top);
    QVERIFY(left >= 8 && right <= png.width() - 8 && top >= 8 && bottomRow <= boardHeight - 8);
    QVERIFY(right - left > png.width() / 2 || bottomRow - top > boardHeight / 2);
    // The bottom outline is 6000 x 3000, the top one 8000 x 5000: a wider
    // picture of the bottom would be taller in proportion.
    const double aspect = double(right - left) / (bottomRow - top);
    QVERIFY2(std::abs(aspect - (bottom ? 2.0 : 1.6)) < 0.05, qPrintable(QString::number(aspect)));
    QVERIFY(Count(png, QRect(0, boardHeight, png.width(), kCaptionHeight), QColor(32, 32, 32)) > 0);
  }

  void headlessExportOfAFailedLoadSaysWhyAndEndsWithOne() {
    TempDir work;
    WriteBoard(work.Path(), Board());
    std::filesystem::remove(work.File("Pins.pos"));
    QProcess p;
    p.start(qEnvironmentVariable("KELVO_BIN"), {QString::fromStdString(work.Path()), QStringLiteral("--export"),
                                                QString::fromStdString(work.File("out.png"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("Files not find!")) && err.contains(QStringLiteral("Pins.pos: missing")),
             qPrintable(err));
    QVERIFY(!std::filesystem::exists(work.File("out.png")));
  }
};

QTEST_MAIN(WaysOutTest)
#include "ways_out_test.moc"
