#include "search/Marking.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "view/Transforms.h"

namespace kelvo {

// Appended rather than prepended: GCC 12 at -O2 warns falsely (-Wrestrict)
// when a one-character literal is put in front of a temporary string.
ConvertError::ConvertError(std::string_view item)
    : std::runtime_error(std::string("'").append(item).append("' is not a valid integer value")) {}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads "digits" to the end of `t` into a value no larger than `limit`; false
// on an empty run, a stray character or a value past the limit.
bool ReadDigits(std::string_view t, unsigned base, std::uint64_t limit, std::uint64_t &value) {
  if (t.empty())
    return false;
  value = 0;
  for (char c : t) {
    int d = HexDigit(c);
    if (d < 0 || static_cast<unsigned>(d) >= base)
      return false;
    value = value * base + static_cast<unsigned>(d);
    if (value > limit)
      return false;
  }
  return true;
}

// Comma cutting shared by both searches: the item before the first comma, or
// the whole rest when there is none. `rest` loses the item and its comma.
struct Cut {
  std::string_view item;
  bool hadComma = false;
};

Cut NextItem(std::string_view &rest) {
  std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) {
    Cut c{rest, false};
    rest = {};
    return c;
  }
  Cut c{rest.substr(0, comma), true};
  rest.remove_prefix(comma + 1);
  return c;
}

// Record indices sorted by a key, ties in index order, so that the matches of
// one key come out exactly as an index-order scan would find them. Built once
// per call: a probe wired to thousands of pins, or a list of a thousand
// numbers, would otherwise cost a full scan per match.
template <typename Key> class KeyIndex {
public:
  void Add(Key key, std::uint32_t index) { entries_.emplace_back(key, index); }
  void Sort() { std::sort(entries_.begin(), entries_.end()); }

  // Indices whose key equals `key`, ascending.
  template <typename F> void ForEach(const Key &key, F &&f) const {
    auto lo = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry &e, const Key &k) { return e.first < k; });
    for (; lo != entries_.end() && lo->first == key; ++lo)
      f(lo->second);
  }

private:
  using Entry = std::pair<Key, std::uint32_t>;
  std::vector<Entry> entries_;
};

// A stored name packed into one number: its length and its characters, so that
// equal keys mean equal names (length and bytes). Sorting and comparing
// these is far cheaper than comparing strings.
std::uint64_t NameKey(const NameStr &name) {
  static_assert(NameStr::Capacity <= 7, "a length byte and the characters must fit 64 bits");
  const std::string_view v = name.View();
  std::uint64_t key = v.size();
  for (std::size_t i = 0; i < v.size(); ++i)
    key |= std::uint64_t{static_cast<unsigned char>(v[i])} << (8 * (i + 1));
  return key;
}

KeyIndex<std::uint32_t> NailsByNumber(const BoardState &s) {
  KeyIndex<std::uint32_t> idx;
  for (std::uint32_t k = 1; k <= s.NailCount; ++k)
    idx.Add(s.Nails[k].Number, k);
  idx.Sort();
  return idx;
}

} // namespace

namespace {

struct Number {
  std::int64_t typed; // as written: signed decimal, unsigned hexadecimal
  std::int32_t value; // as an int32 (a hexadecimal pattern reads back signed)
};

Number ParseNumber(std::string_view text) {
  // Only spaces count as leading blanks; a tab is a stray character.
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ')
    t.remove_prefix(1);

  std::uint64_t value = 0;
  unsigned base = 10;
  if (!t.empty() && t.front() == '$') {
    t.remove_prefix(1);
    base = 16;
  } else if (!t.empty() && (t.front() == 'x' || t.front() == 'X')) {
    t.remove_prefix(1);
    base = 16;
  } else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    t.remove_prefix(2);
    base = 16;
  }

  if (base == 16) {
    // Up to 32 bits, read back as the signed pattern ($FFFFFFFF is -1).
    if (!ReadDigits(t, 16, std::numeric_limits<std::uint32_t>::max(), value))
      throw ConvertError(text);
    return {static_cast<std::int64_t>(value), static_cast<std::int32_t>(static_cast<std::uint32_t>(value))};
  }

  // A sign belongs to decimal numbers only: "-$1F" is not a number.
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (!ReadDigits(t, 10, limit, value))
    throw ConvertError(text);
  const std::int64_t v = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  return {v, static_cast<std::int32_t>(v)};
}

} // namespace

std::int32_t StrToInt(std::string_view text) { return ParseNumber(text).value; }

std::int64_t TypedNumber(std::string_view text) { return ParseNumber(text).typed; }

void ResetHighlights(BoardState &s) {
  for (std::uint32_t i = 1; i <= s.NailCount; ++i)
    s.Nails[i].Color = kCodeUnmarkedItem;
  for (std::uint32_t i = 1; i <= s.PinCount; ++i)
    s.Pins[i].Color = kCodeUnmarkedItem;
  for (std::uint32_t j = 1; j <= s.PartCount; ++j)
    s.Parts[j].Color = kCodeUnmarkedBox;
}

void MarkProbes(BoardState &s, std::string text, std::uint8_t code) {
  if (text.empty())
    return;

  const KeyIndex<std::uint32_t> nails = NailsByNumber(s);
  KeyIndex<std::uint32_t> pins;
  for (std::uint32_t i = 1; i <= s.PinCount; ++i)
    pins.Add(s.Pins[i].Probe, i);
  pins.Sort();
  KeyIndex<std::uint64_t> boxes; // by name, built at the first matching pin
  bool boxesBuilt = false;

  std::vector<std::uint64_t> partNames; // of this item's pins, reused
  std::string_view rest = text;
  for (;;) {
    const Cut cut = NextItem(rest);
    const std::int64_t n = TypedNumber(cut.item);

    // Nails, then pins, each in index order: CurSide ends on the last of them.
    if (n >= 0 && n <= std::numeric_limits<std::uint16_t>::max()) {
      nails.ForEach(static_cast<std::uint32_t>(n), [&](std::uint32_t i) {
        s.Nails[i].Color = code;
        s.CurSide = s.Nails[i].Side;
      });
    }
    partNames.clear();
    if (n >= 0 && n <= std::numeric_limits<std::uint32_t>::max()) {
      pins.ForEach(static_cast<std::uint32_t>(n), [&](std::uint32_t i) {
        s.Pins[i].Color = code;
        s.CurSide = s.Pins[i].Side;
        partNames.push_back(NameKey(s.Pins[i].Part));
      });
    }

    // Every box named like a matching pin's part takes this item's code; one
    // visit per name gives the same result as a box scan per pin.
    if (!partNames.empty() && !boxesBuilt) {
      for (std::uint32_t j = 1; j <= s.PartCount; ++j)
        boxes.Add(NameKey(s.Parts[j].Name), j);
      boxes.Sort();
      boxesBuilt = true;
    }
    std::sort(partNames.begin(), partNames.end());
    partNames.erase(std::unique(partNames.begin(), partNames.end()), partNames.end());
    for (std::uint64_t name : partNames)
      boxes.ForEach(name, [&](std::uint32_t j) { s.Parts[j].Color = code; });

    // A comma at the very end closes the list without an empty item.
    if (rest.empty())
      return;
  }
}

void MarkComponentPins(BoardState &s, std::string text, std::uint8_t code) {
  // The typed name is compared whole: one longer than a stored name's six
  // characters matches nothing.
  auto markBoxes = [&s, code](std::string_view name) {
    for (std::uint32_t j = 1; j <= s.PartCount; ++j)
      if (s.Parts[j].Name == name) {
        s.Parts[j].Color = code;
        s.CurSide = s.Parts[j].Side;
      }
  };

  std::string_view rest = text;
  const Cut head = NextItem(rest);
  const std::string_view component = head.item;
  if (!head.hadComma) {
    markBoxes(component);
    return;
  }
  if (rest.empty())
    return;

  KeyIndex<std::uint32_t> pinsByNo; // this component's pins only
  for (std::uint32_t i = 1; i <= s.PinCount; ++i)
    if (s.Pins[i].Part == component)
      pinsByNo.Add(s.Pins[i].PinNo, i);
  pinsByNo.Sort();

  KeyIndex<std::uint32_t> nails;
  bool nailsBuilt = false;
  bool boxesMarked = false;
  for (;;) {
    const Cut cut = NextItem(rest);
    const auto pinNo = static_cast<std::uint16_t>(StrToInt(cut.item));

    pinsByNo.ForEach(pinNo, [&](std::uint32_t i) {
      s.Pins[i].Color = code;
      if (!nailsBuilt) {
        nails = NailsByNumber(s);
        nailsBuilt = true;
      }
      nails.ForEach(s.Pins[i].Probe, [&](std::uint32_t k) { s.Nails[k].Color = code; });
    });

    // The box step runs after every item, but with one name and one code per
    // line each run leaves the same colours and CurSide as the first.
    if (!boxesMarked) {
      markBoxes(component);
      boxesMarked = true;
    }

    // A comma always announces another item, even an empty one.
    if (!cut.hadComma)
      return;
  }
}

std::optional<std::string> RunHighlightSearch(BoardState &s, const std::array<std::string, 3> &lines, MarkLine mark,
                                              const std::function<void()> &showHomeView) {
  HomeView(s);
  showHomeView();
  ResetHighlights(s);
  try {
    for (std::size_t line = 0; line < lines.size(); ++line)
      if (!lines[line].empty())
        mark(s, lines[line], kLineCodes[line]);
  } catch (const ConvertError &e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

} // namespace kelvo
