// What the two halves of the fixture check share: how a finding is added
// and filled. Not for callers of the check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/FixtureCheck.h"

namespace kelvo::fixture {

// Counts one finding of `kind` and tells whether it is still listed.
inline bool Listed(CheckResult &r, CheckKind kind) {
  return ++r.totals[static_cast<std::size_t>(kind)] <= kMostFindingsPerKind;
}

// Sorts `slots`, drops repeats, and keeps the lowest kMostListed; returns how
// many different slots there were.
std::uint32_t Keep(std::vector<std::uint32_t> slots, std::vector<std::uint32_t> &into);
inline void SetPins(Finding &f, std::vector<std::uint32_t> slots) { f.pinCount = Keep(std::move(slots), f.items.pins); }
inline void SetNails(Finding &f, std::vector<std::uint32_t> slots) {
  f.nailCount = Keep(std::move(slots), f.items.nails);
}
inline void SetBoxes(Finding &f, std::vector<std::uint32_t> slots) {
  f.boxCount = Keep(std::move(slots), f.items.boxes);
}
void SetProbes(Finding &f, std::vector<std::uint32_t> probes);
// Net names, repeats dropped, in natural order.
void SetNets(Finding &f, std::vector<std::string> nets);

// A name from the files for a line of text: control characters as spaces.
std::string Shown(std::string_view name);
// "1 pin", "3 pins".
std::string Count(std::size_t n, const char *one, const char *many);
// "3 pins, 1 nail and 2 boxes"; parts that are 0 left out.
std::string ItemCounts(std::uint32_t pins, std::uint32_t nails, std::uint32_t boxes);
const char *SideWord(const SideStr &side); // "top", "bottom"

// Where the items lie: outlines, nails on top of each other, parts on both
// sides, boxes away from their pins, items of no side.
void CheckPlaces(const BoardState &s, CheckResult &r);

} // namespace kelvo::fixture
