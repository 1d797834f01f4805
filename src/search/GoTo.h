// Going to a found item: which side shows, how close the view comes, what is
// picked. One rule for a row of the find panel, of a list, of the notes and
// of a traced net.
#pragma once

#include <optional>

#include "board/BoardState.h"
#include "search/Find.h"
#include "view/Navigation.h"
#include "view/Pointer.h"

namespace kelvo {

struct GoToPlace {
  std::optional<ItemRef> pick; // the item to pick on the side shown
  Bounds shown;                // what was gone to, in world units: the pick's
                               // point, the part's box, the net's pins
};

// `items` with the box of every part that one of its pins belongs to (of
// the pin's side), so that a fit to what was found shows whole parts and
// never cuts one at the edge.
FoundItems WithTheirParts(const BoardState &s, const FoundItems &items);

// Goes to what `row` found. The side most of it lies on shows (a probe's
// nails before the pins wired to it); then
//   - a row that picks a pin or nail (RowPick: a pin, a probe) is centred on
//     it at ItemScale (the whole view fitted into `area`, four times closer);
//   - a part row has its boxes there centred at BoxScale (its pins when it
//     has no box there), and picks its first pin;
//   - a net row is fitted as Show fits (kFoundMargin).
// Something of one point is centred at ItemScale, its marker's middle in the
// area's middle. `sides` tells what the fit
// of the board takes (both sides in the two-side view). Nothing changes, and
// nothing is returned, when the row found nothing on either side.
std::optional<GoToPlace> GoToRow(BoardState &s, const FindIndex &index, const FindRow &row, const DrawArea &area,
                                 Sides sides);

} // namespace kelvo
