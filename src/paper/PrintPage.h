// A page of the board for paper and vector files: the board (one side, or
// both side by side) fitted above a caption block that says what the page
// shows: the board's folder, the side or sides and how the bottom is seen,
// when, the program's version, a scale bar in the board's units, a legend of
// every colour on the page, the found rows with their colours (as many as
// fit, then how many more), the picked item and the traced net. Drawn in the
// print theme (white ground, dark inks) as vector calls only.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

#include "board/BoardState.h"
#include "search/Find.h"
#include "view/Navigation.h"

namespace kelvo {

// A colour on the page and what it stands for; the colour is the screen's,
// and is inked for paper where it is drawn.
struct LegendEntry {
  Color colour = 0;
  QString meaning;
  bool ringed = true; // false: a line without a colour (a row that found nothing)
  bool operator==(const LegendEntry &) const = default;
};

// What the page says besides the board.
struct PageCaption {
  QString folder;
  QString when;
  QString version;
  std::vector<LegendEntry> found; // each found row: its text and its colour
  QString picked;                 // the picked item, as its tooltip says it
  QString traced;                 // the traced net's line
  QString boardUnit;              // what a unit of the board is: "mm", "mil", "um", or empty
};

// The scale bar's label for `units` of the board: in the board's own unit
// when it is known ("5 mm", "200 mil", "500 \u00B5m", "2 mm" for 2000
// \u00B5m), else in board units ("1000 units").
QString ScaleBarText(double units, const QString &boardUnit);

// The colours of the board as drawn on the given sides, with what each
// means: the outline, unmarked pins and nails and boxes, each search line and
// any other colour code the data holds, the pick, the traced net, the found
// items' colours (from `found`), the notes' flags. Only colours that appear.
std::vector<LegendEntry> LegendOf(const BoardState &s, bool bothSides, const std::vector<LegendEntry> &found);

// How many units of the board a bar about `pixels` long stands for at
// `scale`, rounded to 1, 2 or 5 times a power of ten.
double ScaleBarUnits(std::int32_t scale, double pixels);

// Fits a fresh drawing into `area`: the items of `focus` that the view
// shows, with the margin Show leaves, or, without them (no focus, or none of
// it on the sides drawn), the whole board of those sides.
void FitForPicture(BoardState &s, const DrawArea &area, Sides sides, const FoundItems *focus);

// Paints the page into `page` (logical units of `p`, about 150 a inch): the
// board of `s` on its viewed side, or both with `twoSides`, the bottom seen
// from below with `bottomFromBelow`, fitted (see FitForPicture) above the
// caption block.
void PaintBoardPage(QPainter &p, const QRectF &page, const BoardState &s, bool twoSides, bool bottomFromBelow,
                    const PageCaption &caption, const QFont &font, const FoundItems *focus = nullptr);

} // namespace kelvo
