// The look-ups of one board, and what a row found in words.
#include <algorithm>

#include "search/Find.h"
#include "search/Spelling.h"

namespace kelvo {

using namespace spelling;

namespace {

// Any side string other than kTop or kBottom, the empty one included, maps to kOnNeither.
std::uint8_t SideCode(const SideStr &side) {
  if (side == kTop)
    return FindIndex::kOnTop;
  if (side == kBottom)
    return FindIndex::kOnBottom;
  return FindIndex::kOnNeither;
}

// Zero takes the plural form: Count(0, "pin", "pins") gives "0 pins", and Count(1, ...) gives "1
// pin".
std::string Count(std::size_t n, const char *one, const char *many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The side code of slot `i` in `sides`; a slot the board does not have is on
// neither side. Found lists of another board must not read past this one's.
std::uint8_t SideAt(const std::vector<std::uint8_t> &sides, std::uint32_t i) {
  return i < sides.size() ? sides[i] : static_cast<std::uint8_t>(FindIndex::kOnNeither);
}

// Only these six characters act as separators in RowLine; all other punctuation is kept as
// written.
bool IsSeparator(char c) { return c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

// Sorts the (key, slot) pairs, then appends each run of equal keys to the shared slots_ array and
// maps the key to that run's [begin, end) range. Sorting whole pairs leaves each run in ascending
// slot order. Example: ("R1",4), ("C2",7), ("R1",2) with slots_ empty gives C2 → [0,1) and R1 →
// [1,3) over slots 7, 2, 4. entries is left sorted and its keys are moved out.
template <typename Key>
std::unordered_map<Key, FindIndex::Range> FindIndex::Group(std::vector<std::pair<Key, std::uint32_t>> &entries) {
  std::sort(entries.begin(), entries.end());
  std::unordered_map<Key, Range> groups;
  groups.reserve(entries.size());
  for (std::size_t k = 0; k < entries.size();) {
    Range r{static_cast<std::uint32_t>(slots_.size()), 0};
    std::size_t end = k;
    for (; end < entries.size() && entries[end].first == entries[k].first; ++end)
      slots_.push_back(entries[end].second);
    r.end = static_cast<std::uint32_t>(slots_.size());
    // The key can be moved out here because the inner loop has already finished comparing against
    // it, and k skips past the whole run.
    groups.emplace(std::move(entries[k].first), r);
    k = end;
  }
  return groups;
}

// Slots are 1-based: every loop runs from 1 to the count, so slot 0 is never listed and stays
// kOnNeither in the side tables. All ranges index the one slots_ array, filled by the successive
// Group calls.
FindIndex::FindIndex(const BoardState &s) {
  // Names, exactly and folded: keys to slot lists.
  auto names = [&](auto &&keyOf, std::uint32_t count, bool folded) {
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    entries.reserve(count);
    for (std::uint32_t i = 1; i <= count; ++i)
      entries.emplace_back(folded ? FoldCase(keyOf(i)) : std::string(keyOf(i)), i);
    return Group(entries);
  };
  auto boxName = [&](std::uint32_t i) { return s.Parts[i].Name.View(); };
  auto pinPart = [&](std::uint32_t i) { return s.Pins[i].Part.View(); };
  auto pinNet = [&](std::uint32_t i) { return s.Pins[i].Net.View(); };
  // The first pass fills the exact maps and the second fills the folded ones. Box names and pin
  // part names are merged under the same part key.
  for (bool folded : {false, true}) {
    Map<PartRanges> &parts = folded ? foldedParts_ : parts_;
    for (auto &[key, r] : names(boxName, s.PartCount, folded)) {
      PartRanges &part = parts[key];
      part.boxes = r;
      // The part's name is the spelling of its lowest box slot, so a folded key still shows one
      // real spelling.
      part.name = std::string(boxName(slots_[r.begin]));
    }
    for (auto &[key, r] : names(pinPart, s.PinCount, folded)) {
      PartRanges &part = parts[key];
      part.pins = r;
      // A part that has boxes keeps the box spelling; only a part known from its pins alone takes
      // a pin's spelling.
      if (part.boxes.Empty())
        part.name = std::string(pinPart(slots_[r.begin]));
    }
    Map<NetRange> &nets = folded ? foldedNets_ : nets_;
    for (auto &[key, r] : names(pinNet, s.PinCount, folded))
      nets.emplace(key, NetRange{r, std::string(pinNet(slots_[r.begin]))});
  }
  // Nails are keyed by their number and pins by their probe number, so Probe can find both with
  // the same value.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> numbers;
  for (std::uint32_t i = 1; i <= s.NailCount; ++i)
    numbers.emplace_back(s.Nails[i].Number, i);
  nailsByNumber_ = Group(numbers);
  numbers.clear();
  for (std::uint32_t i = 1; i <= s.PinCount; ++i)
    numbers.emplace_back(s.Pins[i].Probe, i);
  pinsByProbe_ = Group(numbers);

  // Sized count + 1 so that a slot indexes each table directly.
  pinNo_.assign(s.PinCount + 1u, 0);
  pinSide_.assign(s.PinCount + 1u, kOnNeither);
  nailSide_.assign(s.NailCount + 1u, kOnNeither);
  boxSide_.assign(s.PartCount + 1u, kOnNeither);
  for (std::uint32_t i = 1; i <= s.PinCount; ++i) {
    pinNo_[i] = s.Pins[i].PinNo;
    pinSide_[i] = SideCode(s.Pins[i].Side);
  }
  for (std::uint32_t i = 1; i <= s.NailCount; ++i)
    nailSide_[i] = SideCode(s.Nails[i].Side);
  for (std::uint32_t i = 1; i <= s.PartCount; ++i)
    boxSide_[i] = SideCode(s.Parts[i].Side);
  // All Group calls are done by this point, so slots_ will not grow again.
  slots_.shrink_to_fit();
}

// When folded is true, the key must already be folded; AnyCasePart does this. The returned pointer
// is into the index's own map.
const FindIndex::PartRanges *FindIndex::Part(std::string_view key, bool folded) const {
  const Map<PartRanges> &map = folded ? foldedParts_ : parts_;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

const FindIndex::NetRange *FindIndex::Net(std::string_view key, bool folded) const {
  const Map<NetRange> &map = folded ? foldedNets_ : nets_;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// Names that fold alike may list a slot twice; an exact list never does.
bool FindIndex::AsPart(std::string_view key, bool folded, FindRow &row) const {
  const PartRanges *part = Part(key, folded);
  if (!part)
    return false;
  row.kind = FindKind::Part;
  row.found = {};
  row.found.boxes = Copy(part->boxes);
  row.found.pins = Copy(part->pins);
  row.item = part->name;
  if (folded) {
    SortUnique(row.found.boxes);
    SortUnique(row.found.pins);
  }
  return true;
}

// Even with no part, the row becomes a pin row carrying the number and an empty found list.
// Otherwise the part's pin range is scanned for slots with that pin number; for example, U9 with
// pins numbered 1, 2 and 42 yields the slot of 42 and the item "U9.42".
void FindIndex::PinOfPart(const PartRanges *part, std::uint32_t pinNo, FindRow &row) const {
  row.kind = FindKind::Pin;
  row.found = {};
  row.pinNo = static_cast<std::uint16_t>(pinNo);
  if (!part)
    return;
  row.item = part->name + "." + std::to_string(pinNo);
  for (std::uint32_t k = part->pins.begin; k < part->pins.end; ++k)
    if (pinNo_[slots_[k]] == pinNo)
      row.found.pins.push_back(slots_[k]);
  SortUnique(row.found.pins);
}

// Runs the same scan as PinOfPart but stops at the first match; a null part gives false.
bool FindIndex::HasPin(const PartRanges *part, std::uint32_t pinNo) const {
  if (!part)
    return false;
  for (std::uint32_t k = part->pins.begin; k < part->pins.end; ++k)
    if (pinNo_[slots_[k]] == pinNo)
      return true;
  return false;
}

// False when the key is not in part-and-number form, or when the part has no such pin; in the
// second case the row is still left filled as a pin row.
bool FindIndex::AsPin(std::string_view key, bool folded, FindRow &row) const {
  std::string_view part;
  std::uint32_t pinNo = 0;
  if (!PinForm(key, part, pinNo))
    return false;
  PinOfPart(Part(part, folded), pinNo, row);
  return !row.found.Empty();
}

bool FindIndex::AsNet(std::string_view key, bool folded, FindRow &row) const {
  const NetRange *net = Net(key, folded);
  if (!net)
    return false;
  row.kind = FindKind::Net;
  row.found = {};
  row.found.pins = Copy(net->pins);
  row.item = net->name;
  if (folded)
    SortUnique(row.found.pins);
  return true;
}

// Only numbers up to 0xFFFF are looked up among nails, while pins are looked up by probe with any
// number. A single number can find both nails and pins.
void FindIndex::Probe(std::uint32_t number, FindRow &row) const {
  row.kind = FindKind::Probe;
  row.found = {};
  row.item = std::to_string(number);
  if (number <= 0xFFFF)
    if (const auto it = nailsByNumber_.find(number); it != nailsByNumber_.end())
      row.found.nails = Copy(it->second);
  if (const auto it = pinsByProbe_.find(number); it != pinsByProbe_.end())
    row.found.pins = Copy(it->second);
}

// Matches the name as one kind with exact spelling only. item starts as the written text, and a
// successful lookup replaces it with the board's spelling.
FindRow FindIndex::Exactly(FindKind kind, std::string_view name) const {
  FindRow row;
  row.written = std::string(name);
  row.item = row.written;
  row.kind = kind;
  std::uint32_t number = 0;
  switch (kind) {
  case FindKind::Part:
    AsPart(name, false, row);
    break;
  case FindKind::Pin:
    AsPin(name, false, row);
    break;
  case FindKind::Net:
    AsNet(name, false, row);
    break;
  case FindKind::Probe:
    // Text that is not a whole number finds nothing, so the row ends up NotOnBoard.
    if (WholeNumber(name, number))
      Probe(number, row);
    break;
  }
  // The kind is set again so the row reports the kind that was asked for, whatever the lookup
  // calls left in it.
  row.kind = kind;
  row.state = row.found.Empty() ? FindState::NotOnBoard : FindState::Found;
  return row;
}

// Exact spelling wins; for example, "u9" reaches "U9" through folding only if no part is spelled
// "u9".
const FindIndex::PartRanges *FindIndex::AnyCasePart(std::string_view name) const {
  if (const PartRanges *part = Part(name, false))
    return part;
  return Part(FoldCase(name), true);
}

// Uses the exact spelling only. An unknown net gives an empty list.
std::vector<std::uint32_t> FindIndex::NetPins(std::string_view net) const {
  const NetRange *r = Net(net, false);
  return r ? Copy(r->pins) : std::vector<std::uint32_t>();
}

// Counts are listed in a fixed order (pins, nails, boxes) and zero counts are skipped. A side word
// follows only if some item has a side; for example, three top pins and one box of neither side
// give "3 pins, 1 box", the separator, then "top".
std::string FindIndex::Summary(const FoundItems &found) const {
  if (found.Empty())
    return "not on this board";
  std::string text;
  auto part = [&text](std::size_t n, const char *one, const char *many) {
    if (n == 0)
      return;
    text += (text.empty() ? "" : ", ") + Count(n, one, many);
  };
  part(found.pins.size(), "pin", "pins");
  part(found.nails.size(), "nail", "nails");
  part(found.boxes.size(), "box", "boxes");
  bool top = false, bottom = false;
  // SideAt makes slots past this board's tables count as being on neither side.
  auto look = [&](const std::vector<std::uint32_t> &slots, const std::vector<std::uint8_t> &sides) {
    for (std::uint32_t i : slots) {
      top = top || SideAt(sides, i) == kOnTop;
      bottom = bottom || SideAt(sides, i) == kOnBottom;
    }
  };
  look(found.pins, pinSide_);
  look(found.nails, nailSide_);
  look(found.boxes, boxSide_);
  if (top || bottom)
    text += std::string(" \xB7 ") + (top && bottom ? "top and bottom" : top ? "top" : "bottom");
  return text;
}

// For a pin row that found nothing but names its part, e.g. pinOf "U9" and pinNo 42, the text is
// "U9 has no pin 42".
std::string FindIndex::Describe(const FindRow &row) const {
  if (row.found.Empty() && row.kind == FindKind::Pin && !row.pinOf.empty())
    return row.pinOf + " has no pin " + std::to_string(row.pinNo);
  return Summary(row.found);
}

std::string FindIndex::RowLine(const FindRow &row) const {
  // As written, but on one line: "U9   pin\t42" reads "U9 pin 42".
  std::string line;
  for (char c : row.written)
    if (!IsSeparator(c))
      line += c;
    else if (!line.empty() && line.back() != ' ')
      line += ' ';
  // Rows that found nothing get no kind word, except pin rows. A context row shows only ", in the
  // text", even if it is also passed.
  if (!row.found.Empty() || row.kind == FindKind::Pin)
    line += std::string(" ") + KindName(row.kind);
  if (row.context)
    line += ", in the text";
  else if (row.state == FindState::Passed)
    line += ", passed";
  return line + " \xB7 " + Describe(row);
}

// Example: net GND with 5 pins, 3 on top and 1 on bottom, gives "net GND: 5 pins (3 top, 1
// bottom)". Pins on neither side count only in the total.
std::string FindIndex::TraceLine(std::string_view net, const std::vector<std::uint32_t> &pins) const {
  std::size_t top = 0, bottom = 0;
  for (std::uint32_t i : pins) {
    top += SideAt(pinSide_, i) == kOnTop;
    bottom += SideAt(pinSide_, i) == kOnBottom;
  }
  return "net " + std::string(net) + ": " + Count(pins.size(), "pin", "pins") + " (" + std::to_string(top) + " top, " +
         std::to_string(bottom) + " bottom)";
}

// Counts pins, nails and boxes together. On a tie, including when nothing was found, the result is
// bottom only if bottom is preferred and top otherwise.
SideStr FindIndex::MostlyOn(const FoundItems &found, const SideStr &preferred) const {
  std::size_t top = 0, bottom = 0;
  auto count = [&](const std::vector<std::uint32_t> &slots, const std::vector<std::uint8_t> &sides) {
    for (std::uint32_t i : slots) {
      top += SideAt(sides, i) == kOnTop;
      bottom += SideAt(sides, i) == kOnBottom;
    }
  };
  count(found.pins, pinSide_);
  count(found.nails, nailSide_);
  count(found.boxes, boxSide_);
  if (top == bottom)
    return preferred == kBottom ? kBottom : kTop;
  return top > bottom ? kTop : kBottom;
}

} // namespace kelvo
