#include "search/Find.h"

#include <algorithm>
#include <unordered_set>

namespace kelvo {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r'; }

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i]))
      ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i]))
      ++i;
    if (i > start)
      words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Decimal digits worth at most 32 bits.
bool WholeNumber(std::string_view s, std::uint32_t &value) {
  if (s.empty() || s.size() > 20)
    return false;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9')
      return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > 0xFFFFFFFFull)
      return false;
  }
  value = static_cast<std::uint32_t>(v);
  return true;
}

bool ProbeNumber(std::string_view word, std::uint32_t &value) {
  if (!word.empty() && word.front() == '#')
    word.remove_prefix(1);
  return WholeNumber(word, value);
}

bool IsPinSeparator(char c) { return c == '.' || c == '-' || c == ':'; }

// "U9.42" as part "U9" and pin 42: a name of up to six characters without a
// separator of its own, then one separator and a whole number of 16 bits.
bool PinForm(std::string_view word, std::string_view &part, std::uint32_t &pinNo) {
  const std::size_t at = word.find_last_of(".-:");
  if (at == std::string_view::npos || at == 0 || at > NameStr::Capacity)
    return false;
  part = word.substr(0, at);
  if (std::any_of(part.begin(), part.end(), IsPinSeparator))
    return false;
  return WholeNumber(word.substr(at + 1), pinNo) && pinNo <= 0xFFFF;
}

template <typename T> void SortUnique(std::vector<T> &v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

std::uint8_t SideCode(const SideStr &side) {
  if (side == kTop)
    return FindIndex::kOnTop;
  if (side == kBottom)
    return FindIndex::kOnBottom;
  return FindIndex::kOnNeither;
}

std::string Count(std::size_t n, const char *one, const char *many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string FoldCase(std::string_view s) {
  std::string out(s);
  for (char &ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
      ch = static_cast<char>(c + 0x20);
  }
  return out;
}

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

FindIndex::FindIndex(const BoardState &s) {
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  auto build = [&](Map &exact, Map &folded, auto &&keyOf, std::uint32_t count) {
    entries.clear();
    for (std::uint32_t i = 1; i <= count; ++i)
      entries.emplace_back(keyOf(i), i);
    auto foldedEntries = entries;
    for (auto &e : foldedEntries)
      e.first = FoldCase(e.first);
    Build(exact, entries);
    Build(folded, foldedEntries);
  };
  build(
      partBoxes_, foldedPartBoxes_, [&](std::uint32_t i) { return s.Parts[i].Name.Str(); }, s.PartCount);
  build(
      partPins_, foldedPartPins_, [&](std::uint32_t i) { return s.Pins[i].Part.Str(); }, s.PinCount);
  build(
      nets_, foldedNets_, [&](std::uint32_t i) { return s.Pins[i].Net.Str(); }, s.PinCount);

  auto byNumber = [this](std::unordered_map<std::uint32_t, Range> &map, auto &&numberOf, std::uint32_t count) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> list;
    list.reserve(count);
    for (std::uint32_t i = 1; i <= count; ++i)
      list.emplace_back(numberOf(i), i);
    std::sort(list.begin(), list.end());
    map.reserve(list.size());
    for (std::size_t k = 0; k < list.size();) {
      const std::uint32_t key = list[k].first;
      Range r{static_cast<std::uint32_t>(slots_.size()), 0};
      for (; k < list.size() && list[k].first == key; ++k)
        slots_.push_back(list[k].second);
      r.end = static_cast<std::uint32_t>(slots_.size());
      map.emplace(key, r);
    }
  };
  byNumber(
      nailsByNumber_, [&](std::uint32_t i) { return std::uint32_t{s.Nails[i].Number}; }, s.NailCount);
  byNumber(
      pinsByProbe_, [&](std::uint32_t i) { return s.Pins[i].Probe; }, s.PinCount);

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
  slots_.shrink_to_fit();
}

void FindIndex::Build(Map &map, std::vector<std::pair<std::string, std::uint32_t>> &entries) {
  std::sort(entries.begin(), entries.end());
  map.reserve(entries.size());
  for (std::size_t k = 0; k < entries.size();) {
    const std::string &key = entries[k].first;
    Range r{static_cast<std::uint32_t>(slots_.size()), 0};
    std::size_t end = k;
    for (; end < entries.size() && entries[end].first == key; ++end)
      slots_.push_back(entries[end].second);
    r.end = static_cast<std::uint32_t>(slots_.size());
    map.emplace(key, r);
    k = end;
  }
}

std::vector<std::uint32_t> FindIndex::Slots(const Map &map, std::string_view key) const {
  const auto it = map.find(std::string(key));
  if (it == map.end())
    return {};
  return {slots_.begin() + it->second.begin, slots_.begin() + it->second.end};
}

bool FindIndex::AsPart(std::string_view word, bool folded, FindRow &row) const {
  const std::string key = folded ? FoldCase(word) : std::string(word);
  row.found.boxes = Slots(folded ? foldedPartBoxes_ : partBoxes_, key);
  row.found.pins = Slots(folded ? foldedPartPins_ : partPins_, key);
  row.kind = FindKind::Part;
  if (folded) { // several names may fold alike
    SortUnique(row.found.boxes);
    SortUnique(row.found.pins);
  }
  return !row.found.Empty();
}

void FindIndex::PinOfPart(std::string_view part, bool folded, std::uint32_t pinNo, FindRow &row) const {
  row.kind = FindKind::Pin;
  row.found = {};
  for (std::uint32_t i : Slots(folded ? foldedPartPins_ : partPins_, folded ? FoldCase(part) : std::string(part)))
    if (pinNo_[i] == pinNo)
      row.found.pins.push_back(i);
  SortUnique(row.found.pins);
}

bool FindIndex::AsPin(std::string_view word, bool folded, FindRow &row) const {
  std::string_view part;
  std::uint32_t pinNo = 0;
  if (!PinForm(word, part, pinNo))
    return false;
  PinOfPart(part, folded, pinNo, row);
  return !row.found.Empty();
}

bool FindIndex::AsNet(std::string_view word, bool folded, FindRow &row) const {
  row.kind = FindKind::Net;
  row.found = {};
  row.found.pins = Slots(folded ? foldedNets_ : nets_, folded ? FoldCase(word) : std::string(word));
  if (folded)
    SortUnique(row.found.pins);
  return !row.found.Empty();
}

void FindIndex::Probe(std::uint32_t number, FindRow &row) const {
  row.kind = FindKind::Probe;
  row.found = {};
  if (number <= 0xFFFF)
    if (const auto it = nailsByNumber_.find(number); it != nailsByNumber_.end())
      row.found.nails.assign(slots_.begin() + it->second.begin, slots_.begin() + it->second.end);
  if (const auto it = pinsByProbe_.find(number); it != pinsByProbe_.end())
    row.found.pins.assign(slots_.begin() + it->second.begin, slots_.begin() + it->second.end);
}

// Exact first, in the order part, pin, net, probe; then without regard to
// case; then the forms that are items even when this board lacks them.
bool FindIndex::Classify(std::string_view word, FindRow &row) const {
  std::uint32_t probe = 0;
  const bool isProbe = ProbeNumber(word, probe);
  if (AsPart(word, false, row) || AsPin(word, false, row) || AsNet(word, false, row))
    return true;
  if (isProbe) {
    Probe(probe, row);
    if (!row.found.Empty())
      return true;
  }
  if (AsPart(word, true, row) || AsPin(word, true, row) || AsNet(word, true, row))
    return true;
  std::string_view part;
  std::uint32_t pinNo = 0;
  if (PinForm(word, part, pinNo) || isProbe) {
    row.kind = isProbe ? FindKind::Probe : FindKind::Pin;
    row.found = {};
    return true;
  }
  return false;
}

FindResult FindIndex::Find(std::string_view text) const {
  FindResult result;
  const std::vector<std::string_view> words = Words(text);
  std::unordered_set<std::string> listed;
  auto add = [&](FindRow &&row) {
    if (listed.insert(row.written).second)
      result.rows.push_back(std::move(row));
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    FindRow row;
    // "U9 pin 42": a part of this board, the word "pin" and a number.
    std::uint32_t pinNo = 0;
    if (i + 2 < words.size() && FoldCase(words[i + 1]) == "pin" && WholeNumber(words[i + 2], pinNo) &&
        pinNo <= 0xFFFF) {
      FindRow part;
      const bool exact = AsPart(words[i], false, part);
      if (exact || AsPart(words[i], true, part)) {
        PinOfPart(words[i], !exact, pinNo, row);
        row.written = std::string(words[i]) + " pin " + std::string(words[i + 2]);
        add(std::move(row));
        i += 2;
        continue;
      }
    }
    if (Classify(words[i], row)) {
      row.written = std::string(words[i]);
      add(std::move(row));
    } else {
      ++result.otherWords;
    }
  }
  for (const FindRow &row : result.rows) {
    result.all.pins.insert(result.all.pins.end(), row.found.pins.begin(), row.found.pins.end());
    result.all.nails.insert(result.all.nails.end(), row.found.nails.begin(), row.found.nails.end());
    result.all.boxes.insert(result.all.boxes.end(), row.found.boxes.begin(), row.found.boxes.end());
  }
  SortUnique(result.all.pins);
  SortUnique(result.all.nails);
  SortUnique(result.all.boxes);
  return result;
}

std::vector<std::uint32_t> FindIndex::NetPins(std::string_view net) const { return Slots(nets_, net); }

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
  auto look = [&](const std::vector<std::uint32_t> &slots, const std::vector<std::uint8_t> &sides) {
    for (std::uint32_t i : slots) {
      top = top || sides[i] == kOnTop;
      bottom = bottom || sides[i] == kOnBottom;
    }
  };
  look(found.pins, pinSide_);
  look(found.nails, nailSide_);
  look(found.boxes, boxSide_);
  if (top || bottom)
    text += std::string(" \xB7 ") + (top && bottom ? "top and bottom" : top ? "top" : "bottom");
  return text;
}

std::string FindIndex::TraceLine(std::string_view net, const std::vector<std::uint32_t> &pins) const {
  std::size_t top = 0, bottom = 0;
  for (std::uint32_t i : pins) {
    top += pinSide_[i] == kOnTop;
    bottom += pinSide_[i] == kOnBottom;
  }
  return "net " + std::string(net) + ": " + Count(pins.size(), "pin", "pins") + " (" + std::to_string(top) + " top, " +
         std::to_string(bottom) + " bottom)";
}

SideStr FindIndex::MostlyOn(const FoundItems &found, const SideStr &preferred) const {
  std::size_t top = 0, bottom = 0;
  auto count = [&](const std::vector<std::uint32_t> &slots, const std::vector<std::uint8_t> &sides) {
    for (std::uint32_t i : slots) {
      top += sides[i] == kOnTop;
      bottom += sides[i] == kOnBottom;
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
