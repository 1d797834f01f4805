#include "search/Find.h"

#include <algorithm>

#include "view/Drawing.h"

namespace kelvo {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r'; }

// The words of a text, read as they are needed: a list of every word of a
// paste of a hundred megabytes would take more room than the paste. The word
// in hand and the two after it can be looked at ("U9 pin 42").
class WordReader {
public:
  explicit WordReader(std::string_view text) : text_(text) {}

  // The word `k` places on (0: the word in hand, up to 2); empty past the end.
  std::string_view Ahead(std::size_t k) {
    while (held_ <= k && held_ < kHeld && Read(words_[(first_ + held_) % kHeld]))
      ++held_;
    return k < held_ ? words_[(first_ + k) % kHeld] : std::string_view();
  }
  bool AtEnd() { return Ahead(0).empty(); }
  // Goes on by `n` words (at most the ones looked at).
  void Skip(std::size_t n) {
    Ahead(n - 1);
    n = std::min(n, held_);
    first_ = (first_ + n) % kHeld;
    held_ -= n;
  }

private:
  static constexpr std::size_t kHeld = 3;

  bool Read(std::string_view &word) {
    while (at_ < text_.size() && IsSeparator(text_[at_]))
      ++at_;
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsSeparator(text_[at_]))
      ++at_;
    word = text_.substr(start, at_ - start);
    return at_ > start;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string_view words_[kHeld];
  std::size_t first_ = 0;
  std::size_t held_ = 0;
};

// The most digits a whole number is written with (leading zeros included).
constexpr std::size_t kMostDigits = 20;

// The longest part a pin or a designator is read with: longer than any
// name a board holds, for designators of other boards' reports.
constexpr std::size_t kLongestPartWord = 8;

// No word longer than this can name an item: a net name at its longest, a
// part and a pin ("U9.42", "U9pin42", with zeros before the pin), a probe
// ("#163").
constexpr std::size_t kLongestItemWord =
    std::max({NetStr::Capacity, kLongestPartWord + 3 + kMostDigits, 1 + kMostDigits});

// Decimal digits worth at most 32 bits.
bool WholeNumber(std::string_view s, std::uint32_t &value) {
  if (s.empty() || s.size() > kMostDigits)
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

bool AllDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit); }

// "#163", or a number without "#" where one may stand bare.
bool ProbeNumber(std::string_view word, bool bare, std::uint32_t &value) {
  if (!word.empty() && word.front() == '#')
    return WholeNumber(word.substr(1), value);
  return bare && WholeNumber(word, value);
}

bool IsPinSeparator(char c) { return c == '.' || c == '-' || c == ':' || c == '/'; }

// `w` is `lower` (a word in lower case) in any case.
bool IsWord(std::string_view w, std::string_view lower) {
  if (w.size() != lower.size())
    return false;
  for (std::size_t i = 0; i < w.size(); ++i)
    if ((w[i] >= 'A' && w[i] <= 'Z' ? static_cast<char>(w[i] | 0x20) : w[i]) != lower[i])
      return false;
  return true;
}

// The second word of "U9 pin42" or "U9 p42": "pin" in any case, or a small
// "p" (a capital P and digits is a connector's name), then a number of 16
// bits.
bool PinWord(std::string_view w, std::uint32_t &pinNo) {
  std::size_t at = 0;
  if (w.size() > 3 && IsWord(w.substr(0, 3), "pin"))
    at = 3;
  else if (w.size() > 1 && w[0] == 'p')
    at = 1;
  else
    return false;
  return WholeNumber(w.substr(at), pinNo) && pinNo <= 0xFFFF;
}

} // namespace

bool DesignatorShaped(std::string_view w) {
  std::size_t i = 0;
  while (i < w.size() && IsCapital(w[i]))
    ++i;
  const std::size_t letters = i;
  while (i < w.size() && IsDigit(w[i]))
    ++i;
  const std::size_t digits = i - letters;
  if (i < w.size() && IsCapital(w[i]))
    ++i;
  return i == w.size() && letters >= 1 && letters <= 3 && digits >= 1 && digits <= 4;
}

bool PinForm(std::string_view word, std::string_view &part, std::uint32_t &pinNo) {
  std::size_t at = 0, after = 0;
  const std::size_t mark = word.find_last_of(".-:/");
  if (mark != std::string_view::npos) {
    at = mark;
    after = mark + 1;
  } else {
    // "U9pin42": the digits at the end, "pin" before them.
    std::size_t digits = word.size();
    while (digits > 0 && IsDigit(word[digits - 1]))
      --digits;
    if (digits == word.size() || digits < 3 || !IsWord(word.substr(digits - 3, 3), "pin"))
      return false;
    at = digits - 3;
    after = digits;
  }
  if (at == 0 || at > kLongestPartWord)
    return false;
  part = word.substr(0, at);
  if (std::any_of(part.begin(), part.end(), IsPinSeparator))
    return false;
  return WholeNumber(word.substr(after), pinNo) && pinNo <= 0xFFFF;
}

namespace {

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

namespace {

void FoldInto(std::string &out, std::string_view s) {
  out.assign(s);
  for (char &ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
      ch = static_cast<char>(c + 0x20);
  }
}

// The words of a text seen so far, each with what it turned out to be: an
// open-addressed table of word numbers, so that a report of a hundred
// thousand words costs no allocation per word. It grows with the words that
// differ, not with the text: a report repeats itself a great deal.
class SeenWords {
public:
  // What an entry turned out to be: an item, or a word that names nothing,
  // listed at that place of FindResult::others or not listed.
  static constexpr std::uint32_t kItem = 0xFFFFFFFF;
  static constexpr std::uint32_t kUnlisted = 0xFFFFFFFE;

  // The number of `w`'s entry, and whether it is new (then an entry that
  // names nothing and is not listed yet).
  std::pair<std::size_t, bool> Insert(std::string_view w) {
    if (2 * (keys_.size() + 1) > table_.size())
      Grow();
    std::size_t k = Slot(w);
    for (;; k = (k + 1) & (table_.size() - 1)) {
      const std::uint32_t e = table_[k];
      if (e == 0)
        break;
      if (keys_[e - 1] == w)
        return {e - 1, false};
    }
    keys_.push_back(w);
    what_.push_back(kUnlisted);
    table_[k] = static_cast<std::uint32_t>(keys_.size());
    return {keys_.size() - 1, true};
  }
  std::uint32_t What(std::size_t entry) const { return what_[entry]; }
  void SetWhat(std::size_t entry, std::uint32_t what) { what_[entry] = what; }

private:
  std::size_t Slot(std::string_view w) const { return std::hash<std::string_view>{}(w) & (table_.size() - 1); }

  void Grow() {
    table_.assign(std::max<std::size_t>(64, 2 * table_.size()), 0);
    for (std::size_t e = 0; e < keys_.size(); ++e) {
      std::size_t k = Slot(keys_[e]);
      while (table_[k] != 0)
        k = (k + 1) & (table_.size() - 1);
      table_[k] = static_cast<std::uint32_t>(e + 1);
    }
  }

  std::vector<std::uint32_t> table_; // entry number + 1; 0 is empty
  std::vector<std::string_view> keys_;
  std::vector<std::uint32_t> what_;
};

// The side code of slot `i` in `sides`; a slot the board does not have is on
// neither side. Found lists of another board must not read past this one's.
std::uint8_t SideAt(const std::vector<std::uint8_t> &sides, std::uint32_t i) {
  return i < sides.size() ? sides[i] : static_cast<std::uint8_t>(FindIndex::kOnNeither);
}

} // namespace

std::string FoldCase(std::string_view s) {
  std::string out;
  FoldInto(out, s);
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
    groups.emplace(std::move(entries[k].first), r);
    k = end;
  }
  return groups;
}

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
  for (bool folded : {false, true}) {
    Map<PartRanges> &parts = folded ? foldedParts_ : parts_;
    for (auto &[key, r] : names(boxName, s.PartCount, folded))
      parts[key].boxes = r;
    for (auto &[key, r] : names(pinPart, s.PinCount, folded))
      parts[key].pins = r;
    Map<Range> &nets = folded ? foldedNets_ : nets_;
    for (auto &[key, r] : names(pinNet, s.PinCount, folded))
      nets.emplace(key, r);
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> numbers;
  for (std::uint32_t i = 1; i <= s.NailCount; ++i)
    numbers.emplace_back(s.Nails[i].Number, i);
  nailsByNumber_ = Group(numbers);
  numbers.clear();
  for (std::uint32_t i = 1; i <= s.PinCount; ++i)
    numbers.emplace_back(s.Pins[i].Probe, i);
  pinsByProbe_ = Group(numbers);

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

const FindIndex::PartRanges *FindIndex::Part(std::string_view key, bool folded) const {
  const Map<PartRanges> &map = folded ? foldedParts_ : parts_;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

const FindIndex::Range *FindIndex::Net(std::string_view key, bool folded) const {
  const Map<Range> &map = folded ? foldedNets_ : nets_;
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
  if (folded) {
    SortUnique(row.found.boxes);
    SortUnique(row.found.pins);
  }
  return true;
}

void FindIndex::PinOfPart(const PartRanges *part, std::uint32_t pinNo, FindRow &row) const {
  row.kind = FindKind::Pin;
  row.found = {};
  if (!part)
    return;
  for (std::uint32_t k = part->pins.begin; k < part->pins.end; ++k)
    if (pinNo_[slots_[k]] == pinNo)
      row.found.pins.push_back(slots_[k]);
  SortUnique(row.found.pins);
}

bool FindIndex::AsPin(std::string_view key, bool folded, FindRow &row) const {
  std::string_view part;
  std::uint32_t pinNo = 0;
  if (!PinForm(key, part, pinNo))
    return false;
  PinOfPart(Part(part, folded), pinNo, row);
  return !row.found.Empty();
}

bool FindIndex::AsNet(std::string_view key, bool folded, FindRow &row) const {
  const Range *net = Net(key, folded);
  if (!net)
    return false;
  row.kind = FindKind::Net;
  row.found = {};
  row.found.pins = Copy(*net);
  if (folded)
    SortUnique(row.found.pins);
  return true;
}

void FindIndex::Probe(std::uint32_t number, FindRow &row) const {
  row.kind = FindKind::Probe;
  row.found = {};
  if (number <= 0xFFFF)
    if (const auto it = nailsByNumber_.find(number); it != nailsByNumber_.end())
      row.found.nails = Copy(it->second);
  if (const auto it = pinsByProbe_.find(number); it != pinsByProbe_.end())
    row.found.pins = Copy(it->second);
}

FindRow FindIndex::Exactly(FindKind kind, std::string_view name) const {
  FindRow row;
  row.written = std::string(name);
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
    if (WholeNumber(name, number))
      Probe(number, row);
    break;
  }
  row.kind = kind;
  return row;
}

const FindIndex::PartRanges *FindIndex::AnyCasePart(std::string_view name) const {
  if (const PartRanges *part = Part(name, false))
    return part;
  return Part(FoldCase(name), true);
}

// Exact first, in the order part, pin, net, probe; then without regard to
// case; then the forms that are items even when this board lacks them.
// `alone`: the word is the whole text. `folded` is scratch room, kept by the
// caller across words.
bool FindIndex::Classify(std::string_view word, bool alone, std::string &folded, FindRow &row) const {
  // In a report a number is a step, a value, a limit or a date.
  if (!alone && AllDigits(word))
    return false;
  std::uint32_t probe = 0;
  const bool isProbe = ProbeNumber(word, alone, probe);
  if (AsPart(word, false, row) || AsPin(word, false, row) || AsNet(word, false, row))
    return true;
  if (isProbe) {
    Probe(probe, row);
    if (!row.found.Empty())
      return true;
  }
  FoldInto(folded, word);
  if (AsPart(folded, true, row) || AsPin(folded, true, row) || AsNet(folded, true, row))
    return true;
  row.found = {};
  std::string_view part;
  std::uint32_t pinNo = 0;
  if (PinForm(word, part, pinNo)) {
    const bool here = AnyCasePart(part) != nullptr;
    if (here || DesignatorShaped(part)) {
      row.kind = FindKind::Pin;
      if (here)
        row.pinOf = std::string(part);
      row.pinNo = static_cast<std::uint16_t>(pinNo);
      return true;
    }
  }
  if (isProbe) {
    row.kind = FindKind::Probe;
    return true;
  }
  if (DesignatorShaped(word)) {
    row.kind = FindKind::Part;
    return true;
  }
  return false;
}

namespace {

// The key under which a row is listed once, whatever its spelling: the kind,
// then the part and the pin's number, the probe's number, or the name as
// written.
std::string RowKey(const FindRow &row, std::string_view name, std::uint32_t number) {
  switch (row.kind) {
  case FindKind::Pin:
    return "I" + std::string(name) + "." + std::to_string(number);
  case FindKind::Probe:
    return "#" + std::to_string(number);
  case FindKind::Net:
    return "N" + std::string(name);
  case FindKind::Part:
    break;
  }
  return "P" + std::string(name);
}

// The words from `first` to the end of `last`, as they stand in the text.
std::string_view Span(std::string_view first, std::string_view last) {
  return {first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data())};
}

} // namespace

FindResult FindIndex::Find(std::string_view text) const {
  FindResult result;
  // Rows by their key: a spelling met again adds nothing.
  std::unordered_map<std::string, std::size_t> rowOf;
  auto addRow = [&](FindRow &row, const std::string &key) {
    if (rowOf.emplace(key, result.rows.size()).second)
      result.rows.push_back(std::move(row));
  };
  // What each word turned out to be the first time: a row, or nothing. A
  // report repeats itself a great deal, and a word is classified once.
  SeenWords seen;
  std::string folded;
  WordReader words(text);
  const bool alone = words.Ahead(1).empty();
  while (!words.AtEnd()) {
    const std::string_view w0 = words.Ahead(0), w1 = words.Ahead(1);
    std::uint32_t number = 0;
    // "probe 163", "probe #163", "nail 163".
    if ((IsWord(w0, "probe") || IsWord(w0, "nail")) && ProbeNumber(w1, true, number)) {
      FindRow row;
      Probe(number, row);
      row.written = std::string(Span(w0, w1));
      addRow(row, RowKey(row, w0, number));
      words.Skip(2);
      continue;
    }
    // "U9 pin 42", "U9 pin42", "U9 p42": a part of this board, or a word
    // shaped like one, then its pin.
    std::size_t taken = 0;
    if (!w1.empty() && w0.size() <= kLongestPartWord) {
      if (IsWord(w1, "pin") && WholeNumber(words.Ahead(2), number) && number <= 0xFFFF)
        taken = 3;
      else if (PinWord(w1, number) && !Part(w1, false))
        taken = 2;
    }
    if (taken > 0) {
      const PartRanges *part = AnyCasePart(w0);
      if (part || DesignatorShaped(w0)) {
        FindRow row;
        PinOfPart(part, number, row);
        row.written = std::string(Span(w0, words.Ahead(taken - 1)));
        if (part)
          row.pinOf = std::string(w0);
        row.pinNo = static_cast<std::uint16_t>(number);
        const std::string key = RowKey(row, w0, number);
        addRow(row, key);
        words.Skip(taken);
        continue;
      }
    }
    words.Skip(1);
    // A word too long to name anything is not kept to be known again.
    if (w0.size() > kLongestItemWord) {
      ++result.otherWords;
      continue;
    }
    const auto [entry, fresh] = seen.Insert(w0);
    if (fresh) {
      FindRow row;
      if (Classify(w0, alone, folded, row)) {
        seen.SetWhat(entry, SeenWords::kItem);
        row.written = std::string(w0);
        row.context = row.kind == FindKind::Net && !alone;
        // Spellings of one pin or probe share its key.
        std::string_view key = w0;
        std::uint32_t n = 0;
        if (row.kind == FindKind::Pin && PinForm(w0, key, n)) {
          row.pinNo = static_cast<std::uint16_t>(n);
          if (!row.found.Empty())
            row.pinOf = std::string(key);
        } else if (row.kind == FindKind::Probe) {
          ProbeNumber(w0, true, n);
        }
        const std::string rowKey = RowKey(row, key, n);
        addRow(row, rowKey);
      } else if (result.others.size() < kMostOtherWordsListed) {
        seen.SetWhat(entry, static_cast<std::uint32_t>(result.others.size()));
        result.others.push_back({std::string(w0), 0});
      }
    }
    const std::uint32_t what = seen.What(entry);
    if (what == SeenWords::kItem)
      continue;
    ++result.otherWords;
    if (what != SeenWords::kUnlisted)
      ++result.others[what].times;
  }
  for (const FindRow &row : result.rows) {
    if (row.context)
      continue;
    result.all.pins.insert(result.all.pins.end(), row.found.pins.begin(), row.found.pins.end());
    result.all.nails.insert(result.all.nails.end(), row.found.nails.begin(), row.found.nails.end());
    result.all.boxes.insert(result.all.boxes.end(), row.found.boxes.begin(), row.found.boxes.end());
  }
  SortUnique(result.all.pins);
  SortUnique(result.all.nails);
  SortUnique(result.all.boxes);
  return result;
}

std::vector<std::uint32_t> FindIndex::NetPins(std::string_view net) const {
  const Range *r = Net(net, false);
  return r ? Copy(*r) : std::vector<std::uint32_t>();
}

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
  if (!row.found.Empty() || row.kind == FindKind::Pin)
    line += std::string(" ") + KindName(row.kind);
  if (row.context)
    line += ", in the text";
  return line + " \xB7 " + Describe(row);
}

std::string FindIndex::TraceLine(std::string_view net, const std::vector<std::uint32_t> &pins) const {
  std::size_t top = 0, bottom = 0;
  for (std::uint32_t i : pins) {
    top += SideAt(pinSide_, i) == kOnTop;
    bottom += SideAt(pinSide_, i) == kOnBottom;
  }
  return "net " + std::string(net) + ": " + Count(pins.size(), "pin", "pins") + " (" + std::to_string(top) + " top, " +
         std::to_string(bottom) + " bottom)";
}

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

std::vector<Color> RowColors(const FindResult &result) {
  std::vector<Color> colors;
  colors.reserve(result.rows.size());
  std::size_t coloured = 0;
  for (const FindRow &row : result.rows)
    colors.push_back(row.found.Empty() ? 0 : FoundColor(coloured++));
  return colors;
}

std::vector<MarkGroup> FoundGroups(const FindResult &result, const std::vector<Color> &colors,
                                   const std::vector<bool> &ticked) {
  const std::vector<FindRow> &rows = result.rows;
  std::vector<std::size_t> drawn;
  for (std::size_t k = 0; k < rows.size() && k < colors.size(); ++k)
    if (!rows[k].found.Empty() && (k < ticked.size() ? ticked[k] : !rows[k].context))
      drawn.push_back(k);
  std::stable_sort(drawn.begin(), drawn.end(), [&rows](std::size_t a, std::size_t b) {
    return Narrowness(rows[a].kind) < Narrowness(rows[b].kind);
  });
  std::vector<MarkGroup> groups;
  groups.reserve(drawn.size());
  for (std::size_t k : drawn)
    groups.push_back({colors[k], rows[k].found.pins, rows[k].found.nails, rows[k].found.boxes});
  return groups;
}

} // namespace kelvo
