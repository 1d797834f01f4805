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
#include "ui/QtSurface.h"
#include "view/Drawing.h"
#include "view/Navigation.h"
#include "view/Pointer.h"

namespace kelvo {

namespace {

// The caption strip: light text on dark grey across the picture's width.
void DrawCaption(QImage &image, int top, const QString &caption, const QFont &font) {
  QPainter p(&image);
  p.fillRect(QRect(0, top, image.width(), kCaptionHeight), QColor(32, 32, 32));
  p.setPen(QColor(230, 230, 230));
  p.setFont(font);
  const QRect text(8, top, image.width() - 16, kCaptionHeight);
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
             p.fontMetrics().elidedText(caption, Qt::ElideMiddle, text.width()));
}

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

QImage PictureAsShown(const QImage &window, const QRect &area, const QString &caption, const QFont &font) {
  const QRect shown = area.intersected(window.rect());
  QImage picture(shown.width(), shown.height() + kCaptionHeight, QImage::Format_RGB32);
  picture.fill(Qt::black);
  {
    QPainter p(&picture);
    p.drawImage(0, 0, window, shown.x(), shown.y(), shown.width(), shown.height());
  }
  DrawCaption(picture, shown.height(), caption, font);
  return picture;
}

QImage FittedPicture(const BoardState &s, QSize size, const SideStr &side, const QString &caption, const QFont &font,
                     bool twoSides, bool bottomFromBelow) {
  auto copy = std::make_unique<BoardState>(s);
  copy->CurSide = side;
  copy->Dragging = false;
  const int boardHeight = std::max(1, size.height() - kCaptionHeight);
  QtSurface window;
  BoardView view(*copy, window);
  view.SetFont(font);
  view.SetTwoSides(twoSides);
  view.SetBottomFromBelow(bottomFromBelow);
  view.Resize(QSize(size.width(), boardHeight));
  view.PrepareSurfaces();
  FitView(*copy, view.Area(0, 0), twoSides ? Sides::Both : Sides::Viewed);
  view.Draw(true);
  view.Flush();
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::black);
  {
    QPainter p(&picture);
    p.drawImage(0, 0, view.Picture());
  }
  DrawCaption(picture, boardHeight, caption, font);
  return picture;
}

bool PrintBoard(QPrinter &printer, const BoardState &s, const QString &caption, const QFont &font, bool twoSides,
                bool bottomFromBelow) {
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  if (page.isEmpty())
    return false;
  // Drawn at about 150 dots an inch and scaled to the page: sharp enough on
  // paper, and no picture of a hundred megapixels for a 1200 dpi printer.
  const double factor = std::min(1.0, 150.0 / printer.resolution());
  const QSize size(std::max(64, static_cast<int>(page.width() * factor)),
                   std::max(64, static_cast<int>(page.height() * factor)));
  const QImage picture = FittedPicture(s, size, s.CurSide, caption, font, twoSides, bottomFromBelow);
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

bool WritePng(const QImage &image, const std::string &path, QString &error) {
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
      error = writer.errorString();
      return false;
    }
  }
  return WriteFileAtomically(path, png, error);
}

} // namespace kelvo
