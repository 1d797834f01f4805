// What is drawn of a result's rows, and where a row goes to.
#include <algorithm>

#include "search/Find.h"
#include "view/Drawing.h"

namespace kelvo {

// A value outside the four kinds gives an empty string.
const char *KindName(FindKind kind) {
  switch (kind) {
  case FindKind::Part:
    return "part";
  case FindKind::Pin:
    return "pin";
  case FindKind::Net:
    return "net";
  case FindKind::Probe:
    return "probe";
  }
  return "";
}

const char *StateName(FindState state) {
  switch (state) {
  case FindState::Found:
    return "found";
  case FindState::Passed:
    return "passed";
  case FindState::Context:
    return "context";
  case FindState::NotOnBoard:
    return "not-on-board";
  }
  return "";
}

// Context rows and passed rows start unticked; every other row starts ticked.
bool TickedByDefault(const FindRow &row) { return !row.context && row.state != FindState::Passed; }

// Picks the item to go to on the given side, skipping items whose side is unknown or different.
// Net rows never pick anything.
std::optional<ItemRef> RowPick(const BoardState &s, const FindRow &row, const SideStr &side) {
  auto firstOn = [&](const std::vector<std::uint32_t> &items, bool pins) -> std::optional<ItemRef> {
    for (std::uint32_t i : items) {
      const ItemRef item{pins, i};
      if (const SideStr *on = ItemSide(s, item); on && *on == side)
        return item;
    }
    return std::nullopt;
  };
  switch (row.kind) {
  case FindKind::Pin:
    return firstOn(row.found.pins, true);
  // For a probe row, a nail on that side is preferred over a pin.
  case FindKind::Probe:
    if (std::optional<ItemRef> nail = firstOn(row.found.nails, false))
      return nail;
    return firstOn(row.found.pins, true);
  case FindKind::Part: {
    // Its first pin: the lowest number, the lowest slot of that number.
    std::optional<ItemRef> first;
    for (std::uint32_t i : row.found.pins) {
      const ItemRef item{true, i};
      const SideStr *on = ItemSide(s, item);
      // Only a strictly lower pin number replaces the current pick, so among equal numbers the
      // first one listed stays.
      if (on && *on == side && (!first || s.Pins[i].PinNo < s.Pins[first->index].PinNo))
        first = item;
    }
    return first;
  }
  case FindKind::Net:
    break;
  }
  return std::nullopt;
}

namespace {

// A rank used to order the drawn groups: net rows come first and pin rows last.
int Narrowness(FindKind kind) {
  switch (kind) {
  case FindKind::Net:
    return 0;
  case FindKind::Part:
    return 1;
  case FindKind::Probe:
    return 2;
  case FindKind::Pin:
    return 3;
  }
  return 0;
}

} // namespace

// Colours go only to rows that found something, counted in row order. For example, rows found,
// empty, found get FoundColor(0), 0 and FoundColor(1).
std::vector<Color> RowColors(const FindResult &result) {
  std::vector<Color> colors;
  colors.reserve(result.rows.size());
  std::size_t coloured = 0;
  for (const FindRow &row : result.rows)
    colors.push_back(row.found.Empty() ? 0 : FoundColor(coloured++));
  return colors;
}

// Rows past the end of ticked use their default tick. The stable sort keeps row order within each
// rank, and each group carries its 1-based row number.
std::vector<MarkGroup> FoundGroups(const FindResult &result, const std::vector<Color> &colors,
                                   const std::vector<bool> &ticked) {
  const std::vector<FindRow> &rows = result.rows;
  std::vector<std::size_t> drawn;
  for (std::size_t k = 0; k < rows.size() && k < colors.size(); ++k)
    if (!rows[k].found.Empty() && (k < ticked.size() ? ticked[k] : TickedByDefault(rows[k])))
      drawn.push_back(k);
  std::stable_sort(drawn.begin(), drawn.end(), [&rows](std::size_t a, std::size_t b) {
    return Narrowness(rows[a].kind) < Narrowness(rows[b].kind);
  });
  std::vector<MarkGroup> groups;
  groups.reserve(drawn.size());
  for (std::size_t k : drawn)
    groups.push_back(
        {colors[k], rows[k].found.pins, rows[k].found.nails, rows[k].found.boxes, static_cast<std::uint32_t>(k + 1)});
  return groups;
}

} // namespace kelvo
