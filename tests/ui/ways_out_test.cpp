// Pictures out: Ctrl+S, print to a PDF, and the headless --export.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <memory>
#include <random>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "paper/Pictures.h"
#include "support/ChildProcess.h"
#include "support/PathState.h"
#include "support/TempDir.h"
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

// The outline's colour in exported pictures; the headless tests find the board's edges by counting
// exactly this colour.
const QColor kOutlineRed(255, 0, 0);

// A tiny fixture: one pin (net GND, probe 1) inside one part, one nail beside it, and an outline.
// The first two outline points are one start point per side; only the top side gets corners, a
// rectangle from 1000 to 9000 across and 1000 to 6000 down.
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

// umask() can only be read by setting it, so it is set to 0 and the old mask is put straight back
// before it is returned.
mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

QStringList FilesIn(const std::string &folder) {
  // Hidden files are listed too, so a leftover temporary file whose name starts with a dot still
  // fails a check that only the picture is there.
  return QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden);
}

// Thin wrapper so that descriptions compare as QStrings in QCOMPARE.
QString Describe(const std::string &path) { return QString::fromStdString(kelvo::test::DescribePath(path)); }

// Every entry of a folder, hidden ones too, each described.
QStringList Entries(const std::string &folder) {
  QStringList all;
  // Each entry becomes "name: description", so a comparison before and after a write catches a
  // change of type or mode as well as an added or removed name.
  for (const QString &name : QDir(QString::fromStdString(folder))
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    all << name + QStringLiteral(": ") + Describe(folder + "/" + name.toStdString());
  return all;
}

// A picture whose PNG is some hundreds of kilobytes: noise does not compress.
QImage Noise() {
  QImage image(300, 300, QImage::Format_RGB32);
  // A fixed seed makes the picture the same on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, random() & 0xFFFFFF);
  return image;
}

// A Unix socket bound at `path`, left there when the descriptor closes.
bool MakeSocket(const std::string &path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must fit in sun_path with its terminating NUL, so a path of exactly sizeof sun_path
  // bytes is refused.
  if (fd < 0 || path.size() >= sizeof address.sun_path)
    return false;
  // The + 1 copies the NUL as well.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Binding creates the socket file on disk; closing the descriptor leaves that file at the path,
  // which is all the tests need.
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

} // namespace

// Each test calls Start() (or makes its own TempDir) and cleanup() closes the window after each
// one; form, state and dir come from WindowOnBoard.
class WaysOutTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start() {
    // The folder name "board" reappears as the last part of the caption's path and as the stem of
    // the default export name.
    MakeWindow(Board(), false, "board");
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1000, 700));
    // Redrawing first makes the surface image current, so the exported picture can be compared
    // pixel by pixel with it.
    form->Run(CommandId::Redraw);
  }

private slots:
  void cleanup() { CloseWindow(); }

  void exportedPictureIsTheBoardAsShownWithItsCaption() {
    Start();
    // A pick, so that "as shown" includes its marker.
    const QPoint pin(ToScreen(*state, 3000), ToScreen(*state, 3000));
    // The click lands one pixel off the pin's centre, right and up.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, pin + QPoint(1, -1));
    const std::string path = dir->File("out.png");
    QString error;
    QVERIFY2(form->Pictures().ExportTo(path, error), qPrintable(error));
    const QImage png(QString::fromStdString(path));
    const DrawArea area = form->Canvas().BoardArea();
    // The caption's line, then the legend's (nothing was found).
    QCOMPARE(png.size(), QSize(area.width, area.height + 2 * kCaptionHeight));
    const QImage shown = form->Surface().Image().copy(area.left, area.top, area.width, area.height);
    // Both sides are converted to one format, so only the pixels are compared and not the way they
    // are stored.
    QCOMPARE(png.copy(0, 0, area.width, area.height).convertToFormat(QImage::Format_RGB32),
             shown.convertToFormat(QImage::Format_RGB32));
    QVERIFY(Count(png, QRect(0, 0, area.width, area.height), QColor(0, 255, 0)) > 0); // the pick
    // The caption strip: dark, with light text in it.
    const QRect strip(0, area.height, area.width, kCaptionHeight);
    // More than ten full rows of dark pixels, so the strip is mostly background and not a stray
    // line.
    QVERIFY(Count(png, strip, QColor(32, 32, 32)) > area.width * 10);
    QVERIFY(Count(png, strip, QColor(230, 230, 230)) > 20);
    // Only the picture may remain beside the export: no partial or temporary file.
    QVERIFY(FilesIn(dir->Path()) == QStringList{QStringLiteral("out.png")}); // no leftovers beside it
  }

  void captionAndDefaultNameSayWhichBoardSideAndDay() {
    Start();
    form->Run(CommandId::Turn);
    form->Run(CommandId::Flip);
    const QDateTime when(QDate(2026, 12, 14), QTime(13, 45, 7));
    // After Turn and Flip the caption reads the data folder, the shown side, the rotation in
    // degrees and the full timestamp, each part separated by a middle dot.
    QCOMPARE(CaptionText(*state, when, false),
             QString::fromStdString(dir->Path()) + QStringLiteral("/board \u00B7 Bottom \u00B7 Rotation 90 \u00B7 "
                                                                  "2026-12-14 13:45:07"));
    // With the both-sides flag the side part becomes "Top and bottom".
    QVERIFY(CaptionText(*state, when, true).contains(QStringLiteral(" \u00B7 Top and bottom \u00B7 ")));
    // The default name holds the folder's last name, the side in lower case (or "both") and only
    // the day, never the time.
    QCOMPARE(DefaultExportName(*state, when.date(), false), QStringLiteral("board-bottom-2026-12-14.png"));
    QCOMPARE(DefaultExportName(*state, when.date(), true), QStringLiteral("board-both-2026-12-14.png"));
    // Each character unfit for a file name becomes one underscore and the trailing slash is
    // dropped: "<b>odd", a newline, "name" and an invalid byte give "_b_odd_name_".
    state->DataDir = "/x/<b>odd\nname\xff/";
    QCOMPARE(DefaultExportName(*state, when.date(), false), QStringLiteral("_b_odd_name_-bottom-2026-12-14.png"));
  }

  void ctrlSAsksWhereAndSaves() {
    Start();
    const std::string path = dir->File("picked");
    QString offered;
    // The handler runs once the file dialog opens modally; it records the name first offered and
    // then answers as a user would.
    const auto answer = WhenModal([&](QWidget *w) {
      auto *dialog = qobject_cast<QFileDialog *>(w);
      QVERIFY(dialog);
      // The dialog's preselected file, checked below against the default export name.
      offered = dialog->selectedFiles().value(0);
      dialog->setDirectory(QFileInfo(QString::fromStdString(path)).absolutePath());
      // Typed, as a user does: a name only selected can be put back by the
      // folder's listing as it comes in.
      auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      name->setText(QFileInfo(QString::fromStdString(path)).fileName());
      // Accepting through the QDialog base finishes the dialog at once, with no confirmation step
      // of QFileDialog's own.
      static_cast<QDialog *>(dialog)->accept();
    });
    // The key press blocks inside the modal dialog until the handler above accepts it.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(offered.endsWith(DefaultExportName(*state, QDate::currentDate(), false)));
    // The typed name had no suffix, so the picture must exist under the name with ".png" added.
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
    // Root is not bound by a folder's mode, so under root the write runs through RunInChild with
    // its flag set, and the same refusal text is expected.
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
    // Neither branch may leave anything in the locked folder.
    QVERIFY(FilesIn(locked).isEmpty());
    QString error;
    // A missing parent folder is reported with the system's own error text.
    QVERIFY(!form->Pictures().ExportTo(dir->Path() + "/gone/out.png", error));
    QCOMPARE(error, QStringLiteral("No such file or directory"));
  }

  // A picture goes only where an ordinary file is, or none is: anything else
  // at the path is refused and left exactly as it was. Run as root, a
  // picture renamed over the path once turned /dev/null into a PNG file.
  // Every write runs in a child of its own, where a full disk or a limit on
  // file sizes can be set up for it alone.
  void aPictureReplacesOnlyAnOrdinaryFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("refusal"); // empty: written
    QTest::newRow("nothing there") << "absent"
                                   << "";
    QTest::newRow("an ordinary file") << "file"
                                      << "";
    QTest::newRow("a read-only file") << "read-only"
                                      << "it is read-only";
    QTest::newRow("a folder") << "folder"
                              << "it is a folder, not an ordinary file";
    QTest::newRow("a FIFO") << "fifo"
                            << "it is a named pipe (FIFO), not an ordinary file";
    QTest::newRow("a socket") << "socket"
                              << "it is a socket, not an ordinary file";
    QTest::newRow("a symbolic link to a file") << "link"
                                               << "it is a symbolic link, not an ordinary file";
    QTest::newRow("a dangling symbolic link") << "dangling"
                                              << "it is a symbolic link, not an ordinary file";
    QTest::newRow("a device like /dev/null") << "null"
                                             << "it is a device, not an ordinary file";
    QTest::newRow("a device like /dev/full") << "full"
                                             << "it is a device, not an ordinary file";
    QTest::newRow("a full disk (a small tmpfs)") << "tmpfs"
                                                 << "No space left on device";
    QTest::newRow("a limit on file sizes") << "fsize"
                                           << "File too large";
  }

  void aPictureReplacesOnlyAnOrdinaryFile() {
    QFETCH(QString, target);
    QFETCH(QString, refusal);
    // A fresh folder per row, so one row's target never meets another's.
    TempDir work;
    const std::string folder = work.File("pictures"), path = folder + "/out.png";
    std::filesystem::create_directory(folder);
    const std::string kept = work.File("kept.txt");
    // A file outside the picture folder: the link row points at it, and every refusal must leave
    // it unchanged.
    WriteBytes(kept, {'k', 'e', 'p', 't'});
    bool made = true;
    if (target == QLatin1String("file") || target == QLatin1String("read-only")) {
      WriteBytes(path, {'o', 'l', 'd'});
      // The ordinary file gets 0640 so the test can check that the new picture keeps that mode
      // instead of a default one.
      made = ::chmod(path.c_str(), target == QLatin1String("file") ? 0640 : 0444) == 0;
    } else if (target == QLatin1String("folder")) {
      made = ::mkdir(path.c_str(), 0755) == 0;
    } else if (target == QLatin1String("fifo")) {
      made = ::mkfifo(path.c_str(), 0644) == 0;
    } else if (target == QLatin1String("socket")) {
      made = MakeSocket(path);
    } else if (target == QLatin1String("link")) {
      made = ::symlink(kept.c_str(), path.c_str()) == 0;
    } else if (target == QLatin1String("dangling")) {
      made = ::symlink(work.File("nowhere.png").c_str(), path.c_str()) == 0;
    } else if (target == QLatin1String("null") || target == QLatin1String("full")) {
      // The device numbers are chosen by the row's name; without root mknod fails and the row is
      // skipped.
      if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, target == QLatin1String("null") ? 3 : 7)) != 0)
        QSKIP("making a device needs root");
    }
    // Rows that need nothing made (absent, tmpfs, fsize) keep made at true.
    QVERIFY(made);
    // The folder and the kept file are described before the write; a refusal must leave both
    // exactly as they were.
    const QStringList before = Entries(folder);
    const QString keptBefore = Describe(kept);
    const QImage picture = Noise();

    // Every write runs in its own child, so a mount or a file-size limit set for it ends with it
    // and the test process keeps its own.
    const std::string result = kelvo::test::RunInChild(
        [&] {
          if (target == QLatin1String("tmpfs")) {
            // A mount of this child's own, gone when it ends.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
              return std::string("cannot mount");
          } else if (target == QLatin1String("fsize")) {
            // With SIGXFSZ ignored, a write past the 16 KiB limit fails with EFBIG instead of
            // killing the child, so the child can still report the error.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16384, 16384};
            ::setrlimit(RLIMIT_FSIZE, &limit);
          }
          QString error;
          const bool written = WritePng(picture, path, error);
          // The first line is the outcome, the rest the folder's entries as the child saw them
          // after the write.
          return (written ? std::string("written") : error.toStdString()) + "\n" +
                 Entries(folder).join(QLatin1Char('\n')).toStdString();
        },
        false);
    // Mounting needs privileges; without them this row is skipped and not failed.
    if (result == "cannot mount")
      QSKIP("mounting a small tmpfs needs root");
    QStringList lines = QString::fromStdString(result).split(QLatin1Char('\n'));
    const QString outcome = lines.takeFirst();
    // An empty folder joins to an empty string and splits into one empty line; that case becomes
    // an empty list so it compares equal to Entries() of an empty folder.
    const QStringList after = lines.join(QString()).isEmpty() ? QStringList() : lines;
    QCOMPARE(outcome, refusal.isEmpty() ? QStringLiteral("written") : refusal);
    if (refusal.isEmpty()) {
      // The picture, in the file's place and with its permissions, and
      // nothing beside it.
      QCOMPARE(after.size(), 1);
      const QImage png(QString::fromStdString(path));
      // PNG is lossless, so the decoded picture must match the noise pixel for pixel.
      QCOMPARE(png.convertToFormat(QImage::Format_RGB32), picture);
      // The first two words of the description: type and octal mode. A replaced file keeps its
      // 0640; a new one gets 0666 minus the umask, so with a umask of 022 "file 644".
      QCOMPARE(Describe(path).section(QLatin1Char(' '), 0, 1),
               QStringLiteral("file %1").arg(target == QLatin1String("file") ? 0640 : 0666 & ~Umask(), 0, 8));
    } else {
      QCOMPARE(after, before);
      QCOMPARE(Describe(kept), keptBefore);
      // The dangling link must not have been followed: no file may appear at its target.
      QVERIFY(!std::filesystem::exists(work.File("nowhere.png")));
    }
  }

  // The same rule on the two ways out: the Ctrl+S box and --export.
  void ctrlSOverAFifoSaysWhyAndLeavesIt() {
    Start();
    const std::string fifo = dir->File("board.png");
    QCOMPARE(::mkfifo(fifo.c_str(), 0644), 0);
    // The save dialog is replaced by a function that answers with the FIFO's path, so no dialog
    // opens.
    form->Pictures().SetSavePathQuestion([&](const QString &) { return QString::fromStdString(fifo); });
    SeenBox box;
    // Records the message box's text and answers it, so the test can read why the save failed.
    AnswerMessageBox(&box);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    // The message box may show after keyClick returns, so the check retries until it is seen.
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Cannot write %1: it is a named pipe (FIFO), not an ordinary file.")
                           .arg(QString::fromStdString(fifo)));
    // The FIFO is still a FIFO: nothing was written or renamed over it.
    QCOMPARE(Describe(fifo), QStringLiteral("fifo"));
  }

  void headlessExportRefusesWhatIsNoOrdinaryFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a FIFO") << "fifo"
                            << "it is a named pipe (FIFO), not an ordinary file";
    QTest::newRow("a symbolic link") << "link"
                                     << "it is a symbolic link, not an ordinary file";
    QTest::newRow("a device like /dev/null") << "null"
                                             << "it is a device, not an ordinary file";
  }

  void headlessExportRefusesWhatIsNoOrdinaryFile() {
    QFETCH(QString, target);
    QFETCH(QString, refusal);
    TempDir work;
    WriteBoard(work.Path(), Board());
    const std::string out = work.File("out.png"), kept = work.File("kept.txt");
    WriteBytes(kept, {'k'});
    if (target == QLatin1String("fifo"))
      QCOMPARE(::mkfifo(out.c_str(), 0644), 0);
    else if (target == QLatin1String("link"))
      QCOMPARE(::symlink(kept.c_str(), out.c_str()), 0);
    else if (::mknod(out.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
      QSKIP("making a device needs root");
    const QString before = Describe(out), keptBefore = Describe(kept);
    QProcess p;
    // The program under test is found through KELVO_BIN; it gets the board folder, then --export
    // and the output path.
    p.start(qEnvironmentVariable("KELVO_BIN"),
            {QString::fromStdString(work.Path()), QStringLiteral("--export"), QString::fromStdString(out)});
    QVERIFY(p.waitForFinished(30000));
    // A refused write ends the run with exit code 1 and one line on standard error, with the same
    // reason the window gives.
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()),
             QStringLiteral("kelvo: cannot write %1: %2\n").arg(QString::fromStdString(out), refusal));
    QCOMPARE(Describe(out), before);
    QCOMPARE(Describe(kept), keptBefore);
  }

  // "--export -": the picture on standard output, for a pipe; a write that
  // fails there fails the run.
  void headlessExportToADashWritesStandardOutput_data() {
    QTest::addColumn<bool>("full");
    QTest::newRow("a pipe") << false;
    QTest::newRow("/dev/full") << true;
  }

  void headlessExportToADashWritesStandardOutput() {
    QFETCH(bool, full);
    TempDir work;
    WriteBoard(work.Path(), Board());
    QProcess p;
    if (full)
      p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(qEnvironmentVariable("KELVO_BIN"),
            {QString::fromStdString(work.Path()), QStringLiteral("--export"), QStringLiteral("-"),
             QStringLiteral("--size"), QStringLiteral("640x480")});
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    if (full) {
      QCOMPARE(p.exitCode(), 1);
      QCOMPARE(err, QStringLiteral("kelvo: cannot write the picture to standard output: No space left on device\n"));
      return;
    }
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    // The whole of standard output must decode as one PNG of the requested size.
    const QImage png = QImage::fromData(p.readAllStandardOutput(), "PNG");
    QCOMPARE(png.size(), QSize(640, 480));
    QVERIFY(Count(png, png.rect(), kOutlineRed) > 100);
    // WriteBoard makes five files; a sixth would mean the dash was taken as a file name.
    QCOMPARE(FilesIn(work.Path()).size(), 5); // the board's files and nothing else
  }

  void printingToAFileGivesAPdfWithTheBoardOnThePage() {
    Start();
    const std::string pdf = dir->File("board.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageOrientation(QPageLayout::Landscape);
    QVERIFY(form->Pictures().PrintTo(printer));
    // A PDF of more than 1000 bytes rules out an empty or failed document before it is rasterised.
    QVERIFY(std::filesystem::file_size(pdf) > 1000);
    QProcess raster;
    // Rasterised at 150 dpi into one page.png, with no page-number suffix, so the page's pixels
    // can be checked.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-singlefile"),
                  QString::fromStdString(pdf), QString::fromStdString(dir->File("page"))});
    QVERIFY2(raster.waitForFinished(60000) && raster.exitCode() == 0, raster.readAllStandardError().constData());
    const QImage page(QString::fromStdString(dir->File("page.png")));
    QVERIFY(!page.isNull());
    QVERIFY(page.width() > page.height()); // landscape
    // On white paper: the outline in a dark ink spans most of the page's
    // width, and the ground is white.
    int left = page.width(), right = -1;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        // Lightness below 160 counts as ink; the leftmost and rightmost such pixels measure how
        // wide the drawing is on the page.
        if (c.lightness() < 160)
          left = std::min(left, x), right = std::max(right, x);
      }
    QVERIFY2(right - left > page.width() * 2 / 3, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    QVERIFY(Count(page, page.rect(), Qt::white) > page.width() * page.height() / 2);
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
    // Without DISPLAY and QT_QPA_PLATFORM the export has no display to use, so it must work
    // without one.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("KELVO_BIN"),
            QStringList{QString::fromStdString(work.Path()), QStringLiteral("--export"), out} + options);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    // A successful export writes nothing to standard error.
    QVERIFY2(p.readAllStandardError().isEmpty(), "nothing to say on success");
    const QImage png(out);
    QCOMPARE(png.size(), size);
    // Fitted: the outline's corners sit a margin inside the picture.
    const int boardHeight = size.height() - 2 * kCaptionHeight; // the caption's line and the legend's
    int left = png.width(), right = -1, top = boardHeight, bottomRow = -1;
    for (int y = 0; y < boardHeight; ++y)
      for (int x = 0; x < png.width(); ++x)
        if (png.pixelColor(x, y) == kOutlineRed) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottomRow = std::max(bottomRow, y);
        }
    QVERIFY(right > left && bottomRow > top);
    // Fitted with a margin: every outline pixel at least 8 pixels from each edge of the board
    // area.
    QVERIFY(left >= 8 && right <= png.width() - 8 && top >= 8 && bottomRow <= boardHeight - 8);
    // One dimension fills more than half, so the board is scaled up to fit and not drawn at its
    // first scale.
    QVERIFY(right - left > png.width() / 2 || bottomRow - top > boardHeight / 2);
    // The bottom outline is 6000 x 3000, the top one 8000 x 5000: a wider
    // picture of the bottom would be taller in proportion.
    const double aspect = double(right - left) / (bottomRow - top);
    // Bottom: 6000 / 3000 gives 2.0; top: 8000 / 5000 gives 1.6; a distortion of the mapping would
    // move the ratio beyond 0.05.
    QVERIFY2(std::abs(aspect - (bottom ? 2.0 : 1.6)) < 0.05, qPrintable(QString::number(aspect)));
    QVERIFY(Count(png, QRect(0, boardHeight, png.width(), kCaptionHeight), QColor(32, 32, 32)) > 0);
  }

  void headlessExportOfAFailedLoadSaysWhyAndEndsWithOne() {
    TempDir work;
    WriteBoard(work.Path(), Board());
    // With one data file gone the load must fail before any picture is drawn.
    std::filesystem::remove(work.File("Pins.pos"));
    QProcess p;
    p.start(qEnvironmentVariable("KELVO_BIN"), {QString::fromStdString(work.Path()), QStringLiteral("--export"),
                                                QString::fromStdString(work.File("out.png"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("Files not find!")) && err.contains(QStringLiteral("Pins.pos: missing")),
             qPrintable(err));
    // A failed load leaves no output file behind.
    QVERIFY(!std::filesystem::exists(work.File("out.png")));
  }
};

QTEST_MAIN(WaysOutTest)
#include "ways_out_test.moc"
