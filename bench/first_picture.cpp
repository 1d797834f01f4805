// Time from starting the program to its first picture of a board, and the
// program's resident memory once that picture is shown.
//
// Run inside an X server (Xvfb): first_picture PROGRAM [TIMEOUT_MS]. The
// program must find a board beside itself. This starts it, then reads a band
// of the screen every few milliseconds until the band shows unmarked pins and
// nails (pure blue) in numbers only a drawn board gives. The time counts
// everything the user waits for: process start, Qt and fonts, the window, the
// load, the drawing pass, the paint, and the server's copy of the frame. It
// errs long by at most one poll (a grab of the band takes about a millisecond).
// Prints "first_picture_ms <ms>" and "resident_kb <kB>" (VmRSS after the
// picture and a quiet half second).
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <cstdio>

namespace {

// Enough blue pixels in the band that no tool button or icon can supply them.
constexpr int kBlueNeeded = 200;

int BluePixels(const QImage &band) {
  int n = 0;
  for (int y = 0; y < band.height(); ++y) {
    const auto *row = reinterpret_cast<const QRgb *>(band.constScanLine(y));
    for (int x = 0; x < band.width(); ++x)
      n += (row[x] & 0xFFFFFF) == 0x0000FF ? 1 : 0;
  }
  return n;
}

long ResidentKb(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

} // namespace

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [TIMEOUT_MS]\n", argv[0]);
    return 2;
  }
  const QString program = QString::fromLocal8Bit(argv[1]);
  const qint64 timeoutMs = argc > 2 ? std::atol(argv[2]) : 10000;
  QScreen *screen = QGuiApplication::primaryScreen();
  if (!screen) {
    std::fprintf(stderr, "no screen\n");
    return 2;
  }
  // A band across the middle of the screen, where the board lies at its
  // starting view, below the tool strip and above the status bar.
  const QRect geometry = screen->geometry();
  const QRect band(0, geometry.height() / 3, geometry.width(), 48);

  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  QElapsedTimer clock;
  clock.start();
  process.start(program, {});
  if (!process.waitForStarted(5000)) {
    std::fprintf(stderr, "could not start %s\n", argv[1]);
    return 1;
  }
  qint64 shownAt = -1;
  while (clock.elapsed() < timeoutMs && process.state() == QProcess::Running) {
    const QImage img = screen->grabWindow(0, band.x(), band.y(), band.width(), band.height()).toImage();
    if (BluePixels(img.convertToFormat(QImage::Format_RGB32)) >= kBlueNeeded) {
      shownAt = clock.nsecsElapsed();
      break;
    }
    QThread::msleep(2);
  }
  long rss = -1;
  if (shownAt >= 0) {
    QThread::msleep(500);
    rss = ResidentKb(process.processId());
  }
  process.kill();
  process.waitForFinished(5000);
  if (shownAt < 0) {
    std::fprintf(stderr, "no picture within %lld ms\n", static_cast<long long>(timeoutMs));
    return 1;
  }
  std::printf("first_picture_ms %.1f\nresident_kb %ld\n", static_cast<double>(shownAt) / 1e6, rss);
  return 0;
}
