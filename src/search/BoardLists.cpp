/*
 * Builds the part, net and probe lists of a loaded board and orders and filters them for display.
 * The constructor reads pins, then part boxes, then nails, grouping each into rows by name or
 * probe number in the order keys first appear. A second pass over the pins counts the distinct
 * probes on each part and net. The free functions work on row indexes only: SortRows gives an
 * order, and FilterRows narrows that order while keeping it.
 */
#include "search/BoardLists.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace kelvo {
namespace {

// Any side other than kTop or kBottom gives 0, so it adds nothing to sides, top or bottom.
std::uint8_t SideBit(const SideStr &side) {
  if (side == kTop)
    return kSideTop;
  if (side == kBottom)
    return kSideBottom;
  return 0;
}

// Adds 0x20 to A-Z and to bytes 0xC0-0xDE except 0xD7; all other bytes compare as they are,
// unsigned.
unsigned char Folded(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? static_cast<unsigned char>(c + 0x20) : c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole of `name` against a pattern with "*" and "?", letters folded.
bool GlobMatch(std::string_view name, std::string_view pattern) {
  // star is the last '*' seen and resume the name position it matches from; on a mismatch the star
  // takes one more character and matching restarts after it. For "R10" against "R*0", '0' fails on
  // '1', the star takes it, and '0' then matches.
  std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  // Stars left at the pattern's end match an empty tail.
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

// Accumulates the rows of one kind by key, in the order keys first appear.
template <typename Key> class Grouper {
public:
  ListRow &Row(const Key &key) {
    // A new key is given rows_.size() before the push, which is exactly the index of the row
    // appended next.
    const auto [it, fresh] = index_.try_emplace(key, rows_.size());
    if (fresh)
      rows_.emplace_back();
    return rows_[it->second];
  }
  std::vector<ListRow> Take() { return std::move(rows_); }

private:
  std::unordered_map<Key, std::size_t> index_;
  std::vector<ListRow> rows_;
};

} // namespace

BoardLists::BoardLists(const BoardState &s) {
  // Distinct probes per part and per net: pairs of row and probe.
  std::unordered_set<std::uint64_t> partProbes, netProbes;
  Grouper<std::string> parts, nets;
  Grouper<std::uint32_t> probes;
  // Records run from index 1 through the count inclusive.
  for (std::uint32_t i = 1; i <= s.PinCount; ++i) {
    const Pin &p = s.Pins[i];
    const std::uint8_t side = SideBit(p.Side);
    if (!p.Part.Empty()) {
      ListRow &row = parts.Row(p.Part.Str());
      // A new row's name is empty, and only the first sighting sets it.
      if (row.name.empty())
        row.name = p.Part.Str();
      ++row.pins;
      // A part's sides collects its pins' sides, whereas nets and probes count pins per side.
      row.sides |= side;
    }
    if (!p.Net.Empty()) {
      ListRow &row = nets.Row(p.Net.Str());
      if (row.name.empty())
        row.name = p.Net.Str();
      ++row.pins;
      row.top += side == kSideTop ? 1 : 0;
      row.bottom += side == kSideBottom ? 1 : 0;
    }
    if (p.Probe != 0) {
      ListRow &row = probes.Row(p.Probe);
      row.number = p.Probe;
      ++row.pins;
      row.top += side == kSideTop ? 1 : 0;
      row.bottom += side == kSideBottom ? 1 : 0;
    }
  }
  // Part boxes may add parts that have no pins (pins 0), and they add their own side.
  for (std::uint32_t i = 1; i <= s.PartCount; ++i) {
    const PartBox &b = s.Parts[i];
    if (b.Name.Empty())
      continue;
    ListRow &row = parts.Row(b.Name.Str());
    if (row.name.empty())
      row.name = b.Name.Str();
    row.sides |= SideBit(b.Side);
  }
  for (std::uint32_t i = 1; i <= s.NailCount; ++i) {
    ListRow &row = probes.Row(s.Nails[i].Number);
    row.number = s.Nails[i].Number;
    row.sides |= SideBit(s.Nails[i].Side);
  }
  rows_[static_cast<std::size_t>(ListKind::Parts)] = parts.Take();
  rows_[static_cast<std::size_t>(ListKind::Nets)] = nets.Take();
  rows_[static_cast<std::size_t>(ListKind::Probes)] = probes.Take();
  // Decimal names let the name filter work on probe rows too.
  for (ListRow &row : rows_[static_cast<std::size_t>(ListKind::Probes)])
    row.name = std::to_string(row.number);

  // The different probes on each part and net.
  std::unordered_map<std::string, std::size_t> partRow, netRow;
  auto &partRows = rows_[static_cast<std::size_t>(ListKind::Parts)];
  auto &netRows = rows_[static_cast<std::size_t>(ListKind::Nets)];
  for (std::size_t k = 0; k < partRows.size(); ++k)
    partRow.emplace(partRows[k].name, k);
  for (std::size_t k = 0; k < netRows.size(); ++k)
    netRow.emplace(netRows[k].name, k);
  for (std::uint32_t i = 1; i <= s.PinCount; ++i) {
    const Pin &p = s.Pins[i];
    if (p.Probe == 0)
      continue;
    if (!p.Part.Empty()) {
      // The first loop gave a row to every pin with a non-empty part or net, so at() finds it.
      const std::size_t k = partRow.at(p.Part.Str());
      // The key holds the row index in its high 32 bits and the probe in its low ones. A net whose
      // pins carry probes 7, 7 and 9 counts 2.
      if (partProbes.insert((std::uint64_t{k} << 32) | p.Probe).second)
        ++partRows[k].probes;
    }
    if (!p.Net.Empty()) {
      const std::size_t k = netRow.at(p.Net.Str());
      if (netProbes.insert((std::uint64_t{k} << 32) | p.Probe).second)
        ++netRows[k].probes;
    }
  }
}

const char *SidesText(std::uint8_t sides) {
  // Only the two side bits are read, and other bits are ignored.
  switch (sides & (kSideTop | kSideBottom)) {
  case kSideTop:
    return "T";
  case kSideBottom:
    return "B";
  case kSideTop | kSideBottom:
    return "T+B";
  default:
    return "";
  }
}

bool MatchesFilter(std::string_view name, std::string_view filter) {
  if (filter.empty())
    return true;
  // Any wildcard makes it a whole-name match; otherwise the filter is searched for as a folded
  // substring at each position.
  if (filter.find_first_of("*?") != std::string_view::npos)
    return GlobMatch(name, filter);
  if (filter.size() > name.size())
    return false;
  for (std::size_t at = 0; at + filter.size() <= name.size(); ++at) {
    std::size_t k = 0;
    while (k < filter.size() && Folded(name[at + k]) == Folded(filter[k]))
      ++k;
    if (k == filter.size())
      return true;
  }
  return false;
}

bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // "R2" against "R10": the 'R's are equal, then the runs "2" and "10" have lengths 1 and 2, so
    // "R2" comes first.
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Compare the runs by value: without leading zeros, the longer is the
      // larger; as long, the first differing digit decides.
      std::size_t ie = i, je = j;
      while (ie < a.size() && IsDigit(a[ie]))
        ++ie;
      while (je < b.size() && IsDigit(b[je]))
        ++je;
      std::size_t is = i, js = j;
      // The "+ 1" keeps at least one digit, so "000" compares as "0".
      while (is + 1 < ie && a[is] == '0')
        ++is;
      while (js + 1 < je && b[js] == '0')
        ++js;
      if (ie - is != je - js)
        return ie - is < je - js;
      const int c = a.substr(is, ie - is).compare(b.substr(js, je - js));
      if (c != 0)
        return c < 0;
      i = ie;
      j = je;
      continue;
    }
    const unsigned char x = Folded(a[i]), y = Folded(b[j]);
    if (x != y)
      return x < y;
    ++i;
    ++j;
  }
  // When one name is a prefix of the other, the shorter remainder comes first.
  if (a.size() - i != b.size() - j)
    return a.size() - i < b.size() - j;
  // "R007" and "R7" are equal up to this point, so byte order puts "R007" first.
  return a < b; // alike but for case or leading zeros: a fixed order all the same
}

std::vector<std::uint32_t> FilterRows(const std::vector<ListRow> &rows, const std::vector<std::uint32_t> &order,
                                      std::string_view filter) {
  std::vector<std::uint32_t> shown;
  shown.reserve(order.size());
  // Indexes at or past rows.size() are dropped.
  for (std::uint32_t k : order)
    if (k < rows.size() && MatchesFilter(rows[k].name, filter))
      shown.push_back(k);
  return shown;
}

std::vector<std::uint32_t> SortRows(const std::vector<ListRow> &rows, ListKind kind, int column, bool descending) {
  std::vector<std::uint32_t> order(rows.size());
  for (std::uint32_t k = 0; k < order.size(); ++k)
    order[k] = k;
  auto byName = [&](std::uint32_t a, std::uint32_t b) {
    // Probes sort by their number rather than by the text of their name.
    if (kind == ListKind::Probes)
      return rows[a].number < rows[b].number;
    return NaturalLess(rows[a].name, rows[b].name);
  };
  // The count a column shows; the name breaks ties.
  auto count = [&](const ListRow &r) -> std::uint64_t {
    switch (kind) {
    case ListKind::Parts:
      // The sides column sorts by its bit value: T is 1, B is 2, T+B is 3.
      return column == 1 ? r.pins : column == 2 ? r.sides : r.probes;
    case ListKind::Nets:
      return column == 1 ? r.pins : column == 2 ? r.top : column == 3 ? r.bottom : r.probes;
    case ListKind::Probes:
      return column == 1 ? r.sides : r.pins;
    }
    return 0;
  };
  auto less = [&](std::uint32_t a, std::uint32_t b) {
    if (column > 0 && count(rows[a]) != count(rows[b]))
      return count(rows[a]) < count(rows[b]);
    return byName(a, b);
  };
  // Descending swaps both arguments of less, so name ties reverse as well; stable_sort keeps rows
  // that compare equal in index order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return descending ? less(b, a) : less(a, b); });
  return order;
}

} // namespace kelvo
