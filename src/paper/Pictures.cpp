#include "paper/Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>
#include <memory>

#include "board/BoardFiles.h"
#include "paper/PngWriter.h"
#include "platform/AtomicFile.h"
#include "platform/XmlText.h"
#include "render/BoardPanes.h"
#include "render/DevicePixels.h"
#include "render/QtSurface.h"
#include "view/Drawing.h"
#include "view/Navigation.h"
#include "view/Pointer.h"

namespace kelvo {

namespace {

void DrawEntries(QPainter &p, double top, double width, const QString &title, const std::vector<LegendEntry> &entries);

// The caption strip: light text on dark grey across the picture's width,
// from device row `top` to the end, drawn at the picture's device pixel
// ratio: the caption, then the legend and the found rows when there are any.
void DrawCaption(QImage &image, int top, const StripContent &c, const QFont &font) {
  const double ratio = image.devicePixelRatio();
  const double logicalTop = top / ratio, width = image.width() / ratio, height = image.height() / ratio - logicalTop;
  QPainter p(&image);
  p.fillRect(QRectF(0, logicalTop, width, height), QColor(32, 32, 32));
  p.setPen(QColor(230, 230, 230));
  p.setFont(font);
  const QRectF text(8, logicalTop, width - 16, kCaptionHeight);
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
             p.fontMetrics().elidedText(c.caption, Qt::ElideMiddle, static_cast<int>(text.width())));
  double line = logicalTop + kCaptionHeight;
  if (!c.legend.empty()) {
    DrawEntries(p, line, width, QStringLiteral("Legend:"), c.legend);
    line += kCaptionHeight;
  }
  if (!c.found.empty())
    DrawEntries(p, line, width, QStringLiteral("Found:"), c.found);
}

// A line of entries in the strip: a ring of each colour, its meaning beside
// it; as many as fit the width, then how many more.
void DrawEntries(QPainter &p, double top, double width, const QString &title, const std::vector<LegendEntry> &entries) {
  const QFontMetricsF m(p.font());
  const double ring = m.height() * 0.7, middle = top + kCaptionHeight / 2.0;
  double x = 8;
  p.setPen(QColor(230, 230, 230));
  p.drawText(QPointF(x, middle + (m.ascent() - m.descent()) / 2), title);
  x += m.horizontalAdvance(title) + 10;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const LegendEntry &e = entries[i];
    const QString more = QStringLiteral("and %1 more").arg(entries.size() - i);
    const double swatch = e.ringed ? ring + 4 : 0;
    const double need = swatch + m.horizontalAdvance(e.meaning) + 14;
    const double reserve = i + 1 < entries.size() ? m.horizontalAdvance(more) + 8 : 0;
    if (x + need + reserve > width - 8) {
      p.setPen(QColor(230, 230, 230));
      p.drawText(QPointF(x, middle + (m.ascent() - m.descent()) / 2), more);
      return;
    }
    if (e.ringed) {
      p.setPen(QPen(QColor(e.colour & 0xFF, (e.colour >> 8) & 0xFF, (e.colour >> 16) & 0xFF), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(x, middle - ring / 2, ring, ring));
    }
    x += swatch;
    p.setPen(QColor(230, 230, 230));
    p.drawText(QPointF(x, middle + (m.ascent() - m.descent()) / 2), e.meaning);
    x += m.horizontalAdvance(e.meaning) + 14;
  }
}

// The lines of a strip.
int StripLines(const StripContent &c) { return 1 + (c.legend.empty() ? 0 : 1) + (c.found.empty() ? 0 : 1); }

// The device rows of the caption strip at a ratio.
int CaptionRows(const StripContent &c, double ratio) {
  return static_cast<int>(device::Edge(kCaptionHeight * StripLines(c), ratio));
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

QImage PictureAsShown(const QImage &shown, const QString &caption, const QFont &font) {
  return PictureAsShown(shown, StripContent{caption, {}, {}}, font);
}

QImage PictureAsShown(const QImage &shown, const StripContent &caption, const QFont &font) {
  const double ratio = device::Usable(shown.devicePixelRatio());
  QImage picture(shown.width(), shown.height() + CaptionRows(caption, ratio), QImage::Format_RGB32);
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

QImage FittedPicture(const BoardState &s, QSize size, const SideStr &side, const StripContent &caption,
                     const QFont &font, bool twoSides, bool bottomFromBelow, double ratio, const FoundItems *focus) {
  auto copy = std::make_unique<BoardState>(s);
  return FittedPictureOf(*copy, size, side, caption, font, twoSides, bottomFromBelow, ratio, focus);
}

QImage FittedPictureOf(BoardState &board, QSize size, const SideStr &side, const StripContent &caption,
                       const QFont &font, bool twoSides, bool bottomFromBelow, double ratio, const FoundItems *focus) {
  ratio = device::Usable(ratio);
  board.CurSide = side;
  board.Dragging = false;
  // The board is drawn into an image of the picture's whole size and fitted
  // above the caption strip, which then goes over the last rows: the image
  // drawn is the picture, and no second one of its size is made.
  QtSurface window;
  BoardPanes view(board, window);
  view.SetDevicePixelRatio(ratio);
  view.SetFont(font);
  view.SetTwoSides(twoSides);
  view.SetBottomFromBelow(bottomFromBelow);
  view.Resize(size);
  view.PrepareSurfaces();
  const int strip = kCaptionHeight * StripLines(caption);
  FitForPicture(board, view.Area(0, strip), twoSides ? Sides::Both : Sides::Viewed, focus);
  view.Draw(true);
  view.Flush();
  QImage picture = view.TakePicture();
  picture.setDevicePixelRatio(ratio);
  DrawCaption(picture, static_cast<int>(device::Edge(std::max(0, size.height() - strip), ratio)), caption, font);
  return picture;
}

namespace {

// Pages are laid out at 150 units an inch, as large on paper as on a
// screen, and drawn as vectors at whatever resolution the device has.
constexpr double kPageUnitsPerInch = 150;

void PaintOn(QPainter &p, double resolution, const BoardState &s, const PageCaption &caption, const QFont &font,
             bool twoSides, bool bottomFromBelow, QRectF deviceRect, const FoundItems *focus = nullptr) {
  const double scale = resolution / kPageUnitsPerInch;
  p.translate(deviceRect.topLeft());
  p.scale(scale, scale);
  PaintBoardPage(p, QRectF(0, 0, deviceRect.width() / scale, deviceRect.height() / scale), s, twoSides, bottomFromBelow,
                 caption, font, focus);
}

} // namespace

bool PrintBoard(QPrinter &printer, const BoardState &s, const PageCaption &caption, const QFont &font, bool twoSides,
                bool bottomFromBelow) {
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  if (page.isEmpty())
    return false;
  QPainter p;
  if (!p.begin(&printer))
    return false;
  PaintOn(p, printer.resolution(), s, caption, font, twoSides, bottomFromBelow,
          QRectF(0, 0, page.width(), page.height()));
  return p.end();
}

bool PdfPage(const BoardState &s, const PageCaption &caption, const QFont &font, bool twoSides, bool bottomFromBelow,
             QByteArray &pdf, QString &error, const FoundItems *focus) {
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageOrientation(QPageLayout::Landscape);
  writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  writer.setResolution(1200);
  // The title goes into the document's XML metadata too.
  writer.setTitle(XmlSafe(caption.folder));
  writer.setCreator(XmlSafe(caption.version));
  QPainter p;
  if (!p.begin(&writer)) {
    error = QStringLiteral("the PDF document could not be started");
    return false;
  }
  const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
  PaintOn(p, writer.resolution(), s, caption, font, twoSides, bottomFromBelow,
          QRectF(0, 0, page.width(), page.height()), focus);
  if (!p.end()) {
    error = QStringLiteral("the PDF document could not be finished");
    return false;
  }
  return true;
}

namespace {

// The generator writes its title and description as they are, unescaped:
// it is given these marks, which read the same escaped or not, and
// FinishSvg puts the texts in their place.
constexpr char kTitleMark[] = "kelvo-svg-title", kDescriptionMark[] = "kelvo-svg-description";

// The drawing made well-formed and checked: the title and description put in
// as escaped text, the characters XML cannot hold (a control character in a
// part name or a report's row) replaced, and the whole parsed. A drawing that
// does not parse is not written.
bool FinishSvg(QByteArray &svg, const QString &title, const QString &description, QString &error) {
  auto put = [&svg](const QByteArray &element, const char *mark, const QString &text) {
    const QByteArray marked = '<' + element + '>' + mark + "</" + element + '>';
    const qsizetype at = svg.indexOf(marked); // the first: the head comes before anything drawn
    if (at < 0)
      return false;
    svg.replace(at, marked.size(), '<' + element + '>' + XmlEscaped(text).toUtf8() + "</" + element + '>');
    return true;
  };
  if (!put("title", kTitleMark, title) || !put("desc", kDescriptionMark, description)) {
    error = QStringLiteral("the SVG drawing was not made as expected");
    return false;
  }
  ReplaceNonXmlBytes(svg);
  QString why;
  if (!WellFormedXml(svg, why)) {
    error = QStringLiteral("the SVG drawing could not be made well-formed (%1)").arg(why);
    return false;
  }
  return true;
}

} // namespace

bool SvgPage(const BoardState &s, const PageCaption &caption, const QFont &font, bool twoSides, bool bottomFromBelow,
             QByteArray &svg, QString &error, const FoundItems *focus) {
  QBuffer buffer(&svg);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  // A4 landscape at the page's own units: 297 x 210 mm.
  const QSize size(static_cast<int>(297 / 25.4 * kPageUnitsPerInch), static_cast<int>(210 / 25.4 * kPageUnitsPerInch));
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setResolution(static_cast<int>(kPageUnitsPerInch));
  generator.setTitle(QLatin1String(kTitleMark));
  generator.setDescription(QLatin1String(kDescriptionMark));
  QPainter p;
  if (!p.begin(&generator)) {
    error = QStringLiteral("the SVG drawing could not be started");
    return false;
  }
  PaintOn(p, kPageUnitsPerInch, s, caption, font, twoSides, bottomFromBelow, QRectF(QPointF(0, 0), size), focus);
  if (!p.end()) {
    error = QStringLiteral("the SVG drawing could not be finished");
    return false;
  }
  buffer.close();
  return FinishSvg(svg, caption.folder, caption.version, error);
}

std::optional<PictureFormat> FormatOf(const std::string &path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return std::nullopt;
  const QString ext = QString::fromLatin1(path.substr(dot + 1).c_str()).toLower();
  if (ext == QLatin1String("png"))
    return PictureFormat::Png;
  if (ext == QLatin1String("pdf"))
    return PictureFormat::Pdf;
  if (ext == QLatin1String("svg"))
    return PictureFormat::Svg;
  return std::nullopt;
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

namespace {

// The toolkit's writer, for the pictures ours does not take (more than 8
// bits a channel, a colour space or texts to carry).
bool EncodePngWithQt(const QImage &image, QByteArray &png, QString &error) {
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setQuality(80); // zlib's fastest level
  if (!writer.write(image)) {
    error = writer.errorString();
    return false;
  }
  return true;
}

} // namespace

bool EncodePng(const QImage &image, QByteArray &png, QString &error) {
  png.clear();
  if (!OwnPngEncoderTakes(image))
    return EncodePngWithQt(image, png, error);
  return WritePngTo(
      image,
      [&png](const char *data, std::size_t size) {
        png.append(data, static_cast<qsizetype>(size));
        return true;
      },
      error);
}

bool WritePng(const QImage &image, const std::string &path, QString &error) {
  if (!OwnPngEncoderTakes(image)) {
    QByteArray png;
    return EncodePngWithQt(image, png, error) && WriteFileAtomically(path, png, error);
  }
  // Packed straight into the file: the PNG is never held whole.
  return WriteFileAtomically(
      path, [&image](const FileBytesWriter &write, QString &why) { return WritePngTo(image, write, why); }, error);
}

} // namespace kelvo
