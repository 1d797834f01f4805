// The board as lists to browse: its parts, its nets and its probes, one row
// each with what a technician looks for first (how many pins, which side,
// which probes), a filter typed as a name, a piece of one or a pattern with
// wildcards, and the natural order of names ("R2" before "R10"). Built once
// per loaded board from its records; rows keep names as the files hold them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardState.h"

namespace kelvo {

enum class ListKind : std::uint8_t { Parts, Nets, Probes };

// Which sides something lies on.
enum : std::uint8_t { kSideTop = 1, kSideBottom = 2 };

struct ListRow {
  std::string name;         // a part's or net's name; a probe's number in decimal
  std::uint32_t number = 0; // a probe's number
  std::uint32_t pins = 0;   // pins of the part, on the net, wired to the probe
  std::uint32_t top = 0;    // of those, on the top side
  std::uint32_t bottom = 0; // and on the bottom side
  std::uint32_t probes = 0; // different probes wired to the part's or net's pins
  std::uint8_t sides = 0;   // where a part's box and pins lie; where a probe's nails stand
};

class BoardLists {
public:
  explicit BoardLists(const BoardState &s);
  const std::vector<ListRow> &Rows(ListKind kind) const { return rows_[static_cast<std::size_t>(kind)]; }

private:
  std::vector<ListRow> rows_[3];
};

// "T", "B", "T+B", or "" for none.
const char *SidesText(std::uint8_t sides);

// Whether a name answers a filter as typed: a filter without wildcards
// matches any name that holds it; with "*" (any run of characters) or "?"
// (any one) it must match the whole name. Letters without regard to case.
// An empty filter matches everything.
bool MatchesFilter(std::string_view name, std::string_view filter);

// Names in the order people expect: runs of digits by their value ("R2"
// before "R10"), letters without regard to case; equal so far, by bytes.
bool NaturalLess(std::string_view a, std::string_view b);

// Row numbers in `order` whose names answer `filter`, in that order.
std::vector<std::uint32_t> FilterRows(const std::vector<ListRow> &rows, const std::vector<std::uint32_t> &order,
                                      std::string_view filter);

// The rows' numbers ordered by a column: 0 the name (natural order; probes
// by number), then the counts as the kind's columns give them.
std::vector<std::uint32_t> SortRows(const std::vector<ListRow> &rows, ListKind kind, int column, bool descending);

} // namespace kelvo
