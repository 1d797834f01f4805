#include "ui/Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "board/BoardFiles.h"
#include "ui/AtomicFile.h"
#include "ui/BoardView.h"
#include "ui/DevicePixels.h"
#include "ui/QtSurface.h"
#include "view/Drawing.h"
#include "view/Navigation.h"
#include "view/Pointer.h"

namespace kelvo {

namespace {

// The caption strip: light text on dark grey across the picture's width,
// from device row `top` to the end, drawn at the picture's device pixel ratio.
void DrawCaption(QImage &image, int top, const QString &caption, const QFont &font) {
  const double ratio = image.devicePixelRatio();
  const double logicalTop = top / ratio, width = image.width() / ratio, height = image.height() / ratio - logicalTop;
  QPainter p(&image);
  p.fillRect(QRectF(0, logicalTop, width, height), QColor(32, 32, 32));
  p.setPen(QColor(230, 230, 230));
  p.setFont(font);
  const QRectF text(8, logicalTop, width - 16, height);
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
             p.fontMetrics().elidedText(caption, Qt::ElideMiddle, static_cast<int>(text.width())));
}

// The device rows of the caption strip at a ratio.
int CaptionRows(double ratio) { return static_cast<int>(device::Edge(kCaptionHeight, ratio)); }

} // namespace

QString CaptionText(const BoardState &s, const QDateTime &when, bool twoSides) {
  const std::string folder = FolderPath(s.DataDir);
  static const char *const kTurns[] = {"0", "90", "180", "270"};
  const QString dot = QStringLiteral(" \u00B7 ");
  return QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size())) + dot +
         (twoSides            ? QStringLiteral("Top and bottom")
          : s.CurSide == kTop ? QStringLiteral("Top")
                              : QStringLiteral("Bottom")) +
         dot + QStringLiteral("Rotation ") + QString::fromLatin1(kTurns[s.Rotation % 4]) + dot +
         when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QImage PictureAsShown(const QImage &shown, const QString &caption, const QFont &font) {
  const double ratio = device::Usable(shown.devicePixelRatio());
  QImage picture(shown.width(), shown.height() + CaptionRows(ratio), QImage::Format_RGB32);
  picture.fill(Qt::black);
  {
    // Before the ratio is set: pixel for pixel.
    QPainter p(&picture);
    p.drawImage(QRectF(shown.rect()), shown, QRectF(shown.rect()));
  }
  picture.setDevicePixelRatio(ratio);
  DrawCaption(picture, shown.height(), caption, font);
  return picture;
}

QImage PictureAsShown(const QImage &window, const QRect &area, const QString &caption, const QFont &font) {
  const double ratio = device::Usable(window.devicePixelRatio());
  QImage shown = window.copy(device::ToDevice(area, ratio).intersected(window.rect()));
  shown.setDevicePixelRatio(ratio);
  return PictureAsShown(shown, caption, font);
}

QImage FittedPicture(const BoardState &s, QSize size, const SideStr &side, const QString &caption, const QFont &font,
                     bool twoSides, bool bottomFromBelow, double ratio) {
  ratio = device::Usable(ratio);
  auto copy = std::make_unique<BoardState>(s);
  copy->CurSide = side;
  copy->Dragging = false;
  // The board is drawn into an image of the picture's whole size and fitted
  // above the caption strip, which then goes over the last rows: the image
  // drawn is the picture, and no second one of its size is made.
  QtSurface window;
  BoardView view(*copy, window);
  view.SetDevicePixelRatio(ratio);
  view.SetFont(font);
  view.SetTwoSides(twoSides);
  view.SetBottomFromBelow(bottomFromBelow);
  view.Resize(size);
  view.PrepareSurfaces();
  FitView(*copy, view.Area(0, kCaptionHeight), twoSides ? Sides::Both : Sides::Viewed);
  view.Draw(true);
  view.Flush();
  QImage picture = view.TakePicture();
  picture.setDevicePixelRatio(ratio);
  DrawCaption(picture, static_cast<int>(device::Edge(std::max(0, size.height() - kCaptionHeight), ratio)), caption,
              font);
  return picture;
}

bool PrintBoard(QPrinter &printer, const BoardState &s, const QString &caption, const QFont &font, bool twoSides,
                bool bottomFromBelow, double screenRatio) {
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  if (page.isEmpty())
    return false;
  // Laid out at about 150 dots an inch (markers and labels as large on
  // paper as on a screen), drawn at twice that where the printer resolves it
  // and at least as sharp as the screen, then scaled to the page: sharp on
  // paper, and no picture of a hundred megapixels for a 1200 dpi printer.
  const double factor = std::min(1.0, 150.0 / printer.resolution());
  const QSize size(std::max(64, static_cast<int>(page.width() * factor)),
                   std::max(64, static_cast<int>(page.height() * factor)));
  const double ratio = std::max(device::Usable(screenRatio), printer.resolution() >= 300 ? 2.0 : 1.0);
  const QImage picture = FittedPicture(s, size, s.CurSide, caption, font, twoSides, bottomFromBelow, ratio);
  QPainter p;
  if (!p.begin(&printer))
    return false;
  p.drawImage(QRect(QPoint(0, 0), page.size()), picture);
  return p.end();
}

QString DefaultExportName(const BoardState &s, const QDate &date, bool twoSides) {
  const std::string folder = FolderName(s.DataDir);
  QString name = folder == "/" ? QString() : QString::fromUtf8(folder.c_str());
  // Only letters, digits and a few marks: the name must be good anywhere.
  for (QChar &c : name)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')))
      c = QLatin1Char('_');
  if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
    name.prepend(QStringLiteral("board"));
  return name.left(64) +
         (twoSides            ? QStringLiteral("-both-")
          : s.CurSide == kTop ? QStringLiteral("-top-")
                              : QStringLiteral("-bottom-")) +
         date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".png");
}

bool EncodePng(const QImage &image, QByteArray &png, QString &error) {
  png.clear();
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) {
    error = writer.errorString();
    return false;
  }
  return true;
}

bool WritePng(const QImage &image, const std::string &path, QString &error) {
  QByteArray png;
  return EncodePng(image, png, error) && WriteFileAtomically(path, png, error);
}

} // namespace kelvo
