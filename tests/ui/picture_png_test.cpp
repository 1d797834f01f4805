// PNG files of our own encoder read back as the very pixels written: by the
// toolkit's reader and, where it is installed, ImageMagick's; with each row
// filter and packing; pictures the encoder does not take still written by
// the toolkit's writer; and a picture packed straight into its file.
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "DemoBoard.h"
#include "paper/Pictures.h"
#include "paper/PngWriter.h"
#include "platform/AtomicFile.h"
#include "support/BoardInMemory.h"
#include "support/TempDir.h"
#include "view/StartView.h"

using namespace kelvo;
using kelvo::test::TempDir;

namespace {

QImage Gradient(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), (x ^ y) & 0xff));
  return image;
}

// Every colour of 24 bits once: red and green across each 256 x 256 tile,
// blue by the tile. Neighbours differ by every amount, so each filter's
// arithmetic wraps around somewhere.
QImage AllColours() {
  QImage image(4096, 4096, QImage::Format_RGB32);
  for (int y = 0; y < 4096; ++y) {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < 4096; ++x)
      row[x] = qRgb(x & 0xff, y & 0xff, (x >> 8) | ((y >> 8) << 4));
  }
  return image;
}

// Alpha from fully clear to opaque, colours under clear pixels included.
QImage WithAlpha(QImage::Format format) {
  QImage image(37, 41, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgba(x * 7, y * 6, 200, (x * 41 + y * 13) % 256));
  return image.convertToFormat(format);
}

QImage BoardPicture() {
  auto state = test::StateOf(MakeDemoBoard());
  SetStartingView(*state, 641);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  const StripContent strip{QStringLiteral("demo \u00B7 Top"), {}, {}};
  return FittedPicture(*state, QSize(641, 397), kTop, strip, font, false);
}

QByteArray Encoded(const QImage &image, const PngPacking &packing) {
  QByteArray png;
  QString error;
  const bool ok = WritePngTo(
      image,
      [&png](const char *data, std::size_t size) {
        png.append(data, static_cast<qsizetype>(size));
        return true;
      },
      error, packing);
  return ok ? png : QByteArray();
}

QImage Decoded(const QByteArray &png) {
  QBuffer buffer;
  buffer.setData(png);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  return reader.read();
}

// The first pixel where `got` differs from `want` (compared as 8-bit ARGB,
// not premultiplied: what a PNG file holds), or an empty text when none does.
QString FirstDifference(const QImage &wanted, const QImage &read) {
  const QImage want = wanted.hasAlphaChannel() ? wanted.convertToFormat(QImage::Format_ARGB32) : wanted;
  const QImage got = read.hasAlphaChannel() ? read.convertToFormat(QImage::Format_ARGB32) : read;
  if (got.size() != want.size())
    return QStringLiteral("size %1x%2").arg(got.width()).arg(got.height());
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (want.pixel(x, y) != got.pixel(x, y))
        return QStringLiteral("(%1, %2): %3 instead of %4")
            .arg(x)
            .arg(y)
            .arg(got.pixel(x, y), 8, 16, QLatin1Char('0'))
            .arg(want.pixel(x, y), 8, 16, QLatin1Char('0'));
  return QString();
}

// ImageMagick's reading of `png` as raw 8-bit RGBA, or nothing when it is
// not installed or failed.
std::optional<QByteArray> ReadByImageMagick(const QByteArray &png) {
  if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
    return std::nullopt;
  QProcess p;
  p.start(QStringLiteral("convert"),
          {QStringLiteral("png:-"), QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-")});
  p.write(png);
  p.closeWriteChannel();
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return std::nullopt;
  return p.readAllStandardOutput();
}

QByteArray RgbaBytes(const QImage &image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  QByteArray bytes;
  for (int y = 0; y < rgba.height(); ++y)
    bytes.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), rgba.width() * 4);
  return bytes;
}

} // namespace

class PicturePngTest : public QObject {
  Q_OBJECT

private slots:
  void readsBackTheSamePixels_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("alpha");
    struct Row {
      const char *name;
      QImage image;
    };
    const std::vector<Row> rows = {
        {"one pixel", Gradient(1, 1, QImage::Format_RGB32)},
        {"one column", Gradient(1, 9, QImage::Format_RGB32)},
        {"one row of odd width", Gradient(13, 1, QImage::Format_RGB32)},
        {"odd width 3", Gradient(3, 5, QImage::Format_RGB32)},
        {"odd width 1021", Gradient(1021, 7, QImage::Format_RGB32)},
        {"a board picture", BoardPicture()},
        {"every colour", AllColours()},
        // Formats of their own, converted a few rows at a time: more rows
        // than one batch of them.
        {"RGB888", Gradient(31, 70, QImage::Format_RGB888)},
        {"RGB16", Gradient(17, 70, QImage::Format_RGB16)},
        {"grey", Gradient(19, 70, QImage::Format_Grayscale8)},
        {"indexed", Gradient(23, 70, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8)},
        {"alpha", WithAlpha(QImage::Format_ARGB32)},
        {"premultiplied alpha", WithAlpha(QImage::Format_ARGB32_Premultiplied)},
        {"RGBA8888", WithAlpha(QImage::Format_RGBA8888)},
    };
    for (const Row &row : rows)
      QTest::newRow(row.name) << row.image << row.image.hasAlphaChannel();
  }
  void readsBackTheSamePixels() {
    QFETCH(QImage, image);
    QFETCH(bool, alpha);
    QVERIFY(OwnPngEncoderTakes(image));
    image.setDotsPerMeterX(5906); // 150 dots an inch
    image.setDotsPerMeterY(3780);
    const PngPacking packings[] = {{PngFilter::None, 1, 0},
                                   {PngFilter::Sub, 1, 0},
                                   {PngFilter::Up, 1, 0},
                                   {PngFilter::Up, 1, 3},
                                   {PngFilter::Sub, 6, 0}};
    for (const PngPacking &packing : packings) {
      const QString which = QStringLiteral("filter %1, level %2, strategy %3")
                                .arg(static_cast<int>(packing.filter))
                                .arg(packing.level)
                                .arg(packing.strategy);
      const QByteArray png = Encoded(image, packing);
      QVERIFY2(!png.isEmpty(), qPrintable(which));
      const QImage back = Decoded(png);
      QVERIFY2(!back.isNull(), qPrintable(which));
      QCOMPARE(back.hasAlphaChannel(), alpha);
      QVERIFY2(FirstDifference(image, back).isEmpty(),
               qPrintable(which + QStringLiteral(": ") + FirstDifference(image, back)));
      QCOMPARE(back.dotsPerMeterX(), 5906);
      QCOMPARE(back.dotsPerMeterY(), 3780);
    }
    // A second reader, written apart from the toolkit's, of what is written.
    if (image.width() * image.height() > 1 << 20)
      return; // the large one once is enough, and slow through a pipe
    const QByteArray png = Encoded(image, {});
    if (const std::optional<QByteArray> read = ReadByImageMagick(png))
      QVERIFY(*read == RgbaBytes(image));
  }

  // What our encoder does not take (16 bits a channel) is still written
  // whole, by the toolkit's writer.
  void deepPicturesKeepTheirSixteenBits() {
    QImage image(5, 3, QImage::Format_RGBA64);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        image.setPixelColor(x, y, QColor::fromRgba64(qRgba64(x * 4097 + 3, y * 20001 + 1, 65535 - x, 30000 + y)));
    QVERIFY(!OwnPngEncoderTakes(image));
    QByteArray png;
    QString error;
    QVERIFY2(EncodePng(image, png, error), qPrintable(error));
    const QImage back = Decoded(png).convertToFormat(QImage::Format_RGBA64);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        QCOMPARE(back.pixelColor(x, y).rgba64(), image.pixelColor(x, y).rgba64());
  }

  void anEmptyPictureIsRefused() {
    QString error;
    bool wrote = false;
    QVERIFY(!WritePngTo(
        QImage(),
        [&wrote](const char *, std::size_t) {
          wrote = true;
          return true;
        },
        error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!wrote);
  }

  // Packed straight into the file; a write that cannot go on leaves the
  // file as it was and nothing beside it.
  void aPictureIsPackedIntoItsFile() {
    TempDir dir;
    const std::string path = dir.File("board.png");
    const QImage image = BoardPicture();
    QString error;
    QVERIFY2(WritePng(image, path, error), qPrintable(error));
    const QImage back(QString::fromStdString(path));
    QVERIFY(FirstDifference(image, back).isEmpty());

    { std::ofstream(path, std::ios::trunc) << "before"; }
    int pieces = 0;
    const bool written = WriteFileAtomically(
        path,
        [&](const FileBytesWriter &write, QString &) {
          ++pieces;
          return write("half", 4) && false; // the bytes stop being made
        },
        error);
    QVERIFY(!written);
    QCOMPARE(pieces, 1);
    QVERIFY(!error.isEmpty());
    std::ifstream in(path);
    std::string kept;
    in >> kept;
    QCOMPARE(QString::fromStdString(kept), QStringLiteral("before"));
    QCOMPARE(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  }
};

QTEST_MAIN(PicturePngTest)
#include "picture_png_test.moc"
