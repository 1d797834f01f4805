// Pictures of the board for files and paper: the window's picture as shown,
// or the board drawn afresh, fitted to a size; both with a caption strip that
// says which board, which side, which turn and when.
#pragma once

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardState.h"
#include "paper/PrintPage.h"

class QPrinter;

namespace kelvo {

// The height of the caption strip, in logical pixels.
inline constexpr int kCaptionHeight = 26;

// "/path/of/board · Top · Rotation 90 · 2026-12-14 13:45:07", "Top and
// bottom" for the two-side view; a folder name that is not UTF-8 shows
// replacement characters.
QString CaptionText(const BoardState &s, const QDateTime &when, bool twoSides);

// What the caption strip under a picture says: the caption line, then, when
// there are any, a line of the legend (each colour with its meaning) and one of
// the found rows (as many as fit, then how many more). Each line is
// kCaptionHeight high.
struct StripContent {
  QString caption;
  std::vector<LegendEntry> legend;
  std::vector<LegendEntry> found;
};

// A picture as shown with the caption strip under it, at the picture's own
// device pixel ratio (every pixel of it kept).
QImage PictureAsShown(const QImage &shown, const QString &caption, const QFont &font);
QImage PictureAsShown(const QImage &shown, const StripContent &caption, const QFont &font);
// The part `area` (logical pixels) of the window's picture, likewise.
QImage PictureAsShown(const QImage &window, const QRect &area, const QString &caption, const QFont &font);

// The board drawn afresh on `side`, or on both sides side by side, fitted
// into `size` (logical pixels) less the caption strip under it, with what is
// marked, found and picked; the bottom seen from below when `bottomFromBelow`,
// as the window shows it; at `ratio` device pixels to a logical one: the
// picture is `size` times `ratio` pixels.
// With `focus`, what of it the sides drawn show is fitted instead of the
// board (see FitForPicture).
QImage FittedPicture(const BoardState &s, QSize size, const SideStr &side, const StripContent &caption,
                     const QFont &font, bool twoSides, bool bottomFromBelow = false, double ratio = 1,
                     const FoundItems *focus = nullptr);
// The same drawn from `board` itself, whose view and side are left as the
// picture has them: for a caller done with the board's view, no copy of the
// board (megabytes at full capacity) is made.
QImage FittedPictureOf(BoardState &board, QSize size, const SideStr &side, const StripContent &caption,
                       const QFont &font, bool twoSides, bool bottomFromBelow = false, double ratio = 1,
                       const FoundItems *focus = nullptr);

// Prints the board as a page (see PrintPage.h) fitted to the printer's page:
// vector drawing on a white ground, sharp at any zoom. False when the printer
// cannot be drawn on.
bool PrintBoard(QPrinter &printer, const BoardState &s, const PageCaption &caption, const QFont &font, bool twoSides,
                bool bottomFromBelow = false);

// The same page as the bytes of a PDF document (A4, landscape) or of an SVG
// drawing; vector only. False, with the reason, when it cannot be made.
bool PdfPage(const BoardState &s, const PageCaption &caption, const QFont &font, bool twoSides, bool bottomFromBelow,
             QByteArray &pdf, QString &error, const FoundItems *focus = nullptr);
bool SvgPage(const BoardState &s, const PageCaption &caption, const QFont &font, bool twoSides, bool bottomFromBelow,
             QByteArray &svg, QString &error, const FoundItems *focus = nullptr);

// What a file's name asks for: PNG, PDF or SVG by its extension, in either
// case; nothing for any other.
enum class PictureFormat { Png, Pdf, Svg };
std::optional<PictureFormat> FormatOf(const std::string &path);

// A file name to offer: "<folder name>-top-2026-12-14.png" ("-both-" for
// the two-side view), made of characters any file system takes.
QString DefaultExportName(const BoardState &s, const QDate &date, bool twoSides);

// `image` as the bytes of a PNG file. False, with the reason, when it cannot
// be encoded.
bool EncodePng(const QImage &image, QByteArray &png, QString &error);

// Writes `image` as PNG to `path` (bytes), all at once, and only over an
// ordinary file (see AtomicFile.h): a picture that cannot be written
// completely leaves nothing behind. False, with the reason.
bool WritePng(const QImage &image, const std::string &path, QString &error);

} // namespace kelvo
