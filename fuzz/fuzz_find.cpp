// Free-text find fuzz target: a small board built from the input (see
// FindInput.h), then the rest of the input read as a pasted report, its rows
// summarised, what it found shown on a side and picked, and the nets of the
// board traced.
//
// Besides the sanitizers, every answer is compared with a plain reading of
// the rules: the words split again, each classified by scanning the board's
// records (exactly first, in the order part, pin, net, probe, then without
// regard to case), the summaries, sides, picks and trace lines counted out
// item by item. Slots that the board does not have are asked about too: they
// are on neither side.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FindInput.h"
#include "FuzzCheck.h"
#include "board/BoardState.h"
#include "search/Find.h"
#include "view/Pointer.h"

using namespace kelvo;

namespace {

bool Separator(char c) { return c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r'; }

struct Word {
  std::size_t at;
  std::string text;
};

std::vector<Word> SplitWords(const std::string &text) {
  std::vector<Word> words;
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || Separator(text[i])) {
      if (!word.empty())
        words.push_back({i - word.size(), word});
      word.clear();
    } else {
      word += text[i];
    }
  }
  return words;
}

// Letters to lower case: ASCII, and Latin-1's capitals but the times sign.
std::string Fold(const std::string &s) {
  std::string out = s;
  for (char &ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z')
      ch = static_cast<char>(c + 32);
    else if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
      ch = static_cast<char>(c + 32);
  }
  return out;
}

// 1 to 20 decimal digits worth at most 32 bits.
std::optional<std::uint32_t> Number(const std::string &s) {
  if (s.empty() || s.size() > 20)
    return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9')
      return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v > 0xFFFFFFFFull)
      return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

bool Digits(const std::string &s) {
  if (s.empty())
    return false;
  for (char c : s)
    if (c < '0' || c > '9')
      return false;
  return true;
}

// "#163", or digits where a bare number may stand.
std::optional<std::uint32_t> Probe(const std::string &word, bool bare) {
  if (!word.empty() && word[0] == '#')
    return Number(word.substr(1));
  return bare ? Number(word) : std::nullopt;
}

// ASCII letters to lower case only: "pin", "probe", "nail" in any case.
std::string Lower(const std::string &s) {
  std::string out = s;
  for (char &c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 32);
  return out;
}

bool Capital(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// 1 to 3 capitals, 1 to 4 digits, at most one more capital.
bool Designator(const std::string &w) {
  for (std::size_t letters = 1; letters <= 3; ++letters)
    for (std::size_t digits = 1; digits <= 4; ++digits)
      for (std::size_t last = 0; last <= 1; ++last) {
        if (w.size() != letters + digits + last)
          continue;
        bool ok = true;
        for (std::size_t i = 0; i < w.size(); ++i)
          ok = ok && (i < letters || i >= letters + digits ? Capital(w[i]) : Digit(w[i]));
        if (ok)
          return true;
      }
  return false;
}

bool PinMark(char c) { return c == '.' || c == '-' || c == ':' || c == '/'; }

// "U9.42" (the part before the last of ".-:/", holding none of them) or
// "U9pin42": a part of 1 to 8 characters, a number of 16 bits.
bool PinWord(const std::string &word, std::string &part, std::uint32_t &pin) {
  std::size_t at = std::string::npos, after = 0;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (PinMark(word[i]))
      at = i;
  if (at != std::string::npos) {
    after = at + 1;
  } else {
    std::size_t d = word.size();
    while (d > 0 && Digit(word[d - 1]))
      --d;
    if (d == word.size() || d < 3 || Lower(word.substr(d - 3, 3)) != "pin")
      return false;
    at = d - 3;
    after = d;
  }
  if (at == 0 || at > 8)
    return false;
  part = word.substr(0, at);
  for (char c : part)
    if (PinMark(c))
      return false;
  const std::optional<std::uint32_t> n = Number(word.substr(after));
  if (!n || *n > 0xFFFF)
    return false;
  pin = *n;
  return true;
}

// The second word of "U9 pin42", "U9 p42".
std::optional<std::uint32_t> PinAfterPart(const std::string &w) {
  std::optional<std::uint32_t> n;
  if (w.size() > 3 && Lower(w.substr(0, 3)) == "pin")
    n = Number(w.substr(3));
  else if (w.size() > 1 && w[0] == 'p')
    n = Number(w.substr(1));
  return n && *n <= 0xFFFF ? n : std::nullopt;
}

class Reference {
public:
  explicit Reference(const BoardState &s) : s_(s) {}

  bool Same(std::string_view a, const std::string &b, bool folded) const {
    return folded ? Fold(std::string(a)) == b : a == b;
  }

  bool PartExists(const std::string &key, bool folded) const {
    for (std::uint32_t i = 1; i <= s_.PartCount; ++i)
      if (Same(s_.Parts[i].Name.View(), key, folded))
        return true;
    for (std::uint32_t i = 1; i <= s_.PinCount; ++i)
      if (Same(s_.Pins[i].Part.View(), key, folded))
        return true;
    return false;
  }

  FoundItems Part(const std::string &key, bool folded) const {
    FoundItems f;
    for (std::uint32_t i = 1; i <= s_.PartCount; ++i)
      if (Same(s_.Parts[i].Name.View(), key, folded))
        f.boxes.push_back(i);
    for (std::uint32_t i = 1; i <= s_.PinCount; ++i)
      if (Same(s_.Pins[i].Part.View(), key, folded))
        f.pins.push_back(i);
    return f;
  }

  FoundItems PinOf(const std::string &part, std::uint32_t pin, bool folded) const {
    FoundItems f;
    for (std::uint32_t i = 1; i <= s_.PinCount; ++i)
      if (Same(s_.Pins[i].Part.View(), part, folded) && s_.Pins[i].PinNo == pin)
        f.pins.push_back(i);
    return f;
  }

  FoundItems Net(const std::string &key, bool folded) const {
    FoundItems f;
    for (std::uint32_t i = 1; i <= s_.PinCount; ++i)
      if (Same(s_.Pins[i].Net.View(), key, folded))
        f.pins.push_back(i);
    return f;
  }

  FoundItems ProbeItems(std::uint32_t n) const {
    FoundItems f;
    for (std::uint32_t i = 1; i <= s_.NailCount; ++i)
      if (n <= 0xFFFF && s_.Nails[i].Number == n)
        f.nails.push_back(i);
    for (std::uint32_t i = 1; i <= s_.PinCount; ++i)
      if (s_.Pins[i].Probe == n)
        f.pins.push_back(i);
    return f;
  }

  bool AnyCase(const std::string &part) const { return PartExists(part, false) || PartExists(Fold(part), true); }

  std::optional<FindRow> Classify(const std::string &word, bool alone) const {
    if (!alone && Digits(word))
      return std::nullopt;
    FindRow row;
    row.written = word;
    std::string part;
    std::uint32_t pin = 0;
    const std::optional<std::uint32_t> probe = Probe(word, alone);
    for (bool folded : {false, true}) {
      const std::string key = folded ? Fold(word) : word;
      if (PartExists(key, folded)) {
        row.kind = FindKind::Part;
        row.found = Part(key, folded);
        return row;
      }
      if (PinWord(key, part, pin)) {
        row.found = PinOf(part, pin, folded);
        if (!row.found.Empty()) {
          row.kind = FindKind::Pin;
          PinWord(word, part, pin);
          row.pinOf = part;
          row.pinNo = static_cast<std::uint16_t>(pin);
          return row;
        }
      }
      row.found = Net(key, folded);
      if (!row.found.Empty()) {
        row.kind = FindKind::Net;
        row.context = !alone;
        return row;
      }
      if (!folded && probe) {
        row.found = ProbeItems(*probe);
        if (!row.found.Empty()) {
          row.kind = FindKind::Probe;
          return row;
        }
      }
    }
    row.found = {};
    if (PinWord(word, part, pin) && (AnyCase(part) || Designator(part))) {
      row.kind = FindKind::Pin;
      row.pinOf = AnyCase(part) ? part : "";
      row.pinNo = static_cast<std::uint16_t>(pin);
      return row;
    }
    if (probe) {
      row.kind = FindKind::Probe;
      return row;
    }
    if (Designator(word)) {
      row.kind = FindKind::Part;
      return row;
    }
    return std::nullopt;
  }

  // The key a row is listed once under: kind, then part and pin, probe, or
  // the name as written.
  static std::string Key(const FindRow &row) {
    std::string part;
    std::uint32_t pin = 0;
    switch (row.kind) {
    case FindKind::Pin:
      if (!PinWord(row.written, part, pin)) {
        // "U9 pin 42", "U9 pin42", "U9 p42": the part is the first word.
        part = row.written.substr(0, row.written.find_first_of(" ,;\t\n\r"));
        pin = row.pinNo;
      }
      return "I" + part + "." + std::to_string(pin);
    case FindKind::Probe: {
      const std::string number = row.written.substr(row.written.find_last_of(" ,;\t\n\r") + 1);
      return "#" + std::to_string(*Probe(number, true));
    }
    case FindKind::Net:
      return "N" + row.written;
    case FindKind::Part:
      break;
    }
    return "P" + row.written;
  }

  FindResult Find(const std::string &text) const {
    FindResult r;
    const std::vector<Word> words = SplitWords(text);
    const bool alone = words.size() == 1;
    std::map<std::string, bool> keys;
    auto add = [&](const FindRow &row) {
      if (keys.emplace(Key(row), true).second)
        r.rows.push_back(row);
    };
    std::map<std::string, bool> seen;            // written -> names an item
    std::map<std::string, std::size_t> listedAt; // written -> place in others
    auto span = [&](std::size_t from, std::size_t to) {
      return text.substr(words[from].at, words[to].at + words[to].text.size() - words[from].at);
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string &w = words[i].text;
      if ((Lower(w) == "probe" || Lower(w) == "nail") && i + 1 < words.size() && Probe(words[i + 1].text, true)) {
        FindRow row;
        row.kind = FindKind::Probe;
        row.written = span(i, i + 1);
        row.found = ProbeItems(*Probe(words[i + 1].text, true));
        add(row);
        ++i;
        continue;
      }
      if (i + 1 < words.size() && w.size() <= 8) {
        std::size_t taken = 0;
        std::optional<std::uint32_t> pin;
        if (Lower(words[i + 1].text) == "pin" && i + 2 < words.size() && Number(words[i + 2].text) &&
            *Number(words[i + 2].text) <= 0xFFFF) {
          taken = 3;
          pin = Number(words[i + 2].text);
        } else if ((pin = PinAfterPart(words[i + 1].text)) && !PartExists(words[i + 1].text, false)) {
          taken = 2;
        }
        const bool exact = PartExists(w, false), any = exact || PartExists(Fold(w), true);
        if (taken > 0 && (any || Designator(w))) {
          FindRow row;
          row.kind = FindKind::Pin;
          row.written = span(i, i + taken - 1);
          if (any)
            row.found = PinOf(exact ? w : Fold(w), *pin, !exact);
          row.pinOf = any ? w : "";
          row.pinNo = static_cast<std::uint16_t>(*pin);
          if (keys.emplace("I" + w + "." + std::to_string(*pin), true).second)
            r.rows.push_back(row);
          i += taken - 1;
          continue;
        }
      }
      if (w.size() > 35) {
        ++r.otherWords;
        continue;
      }
      auto it = seen.find(w);
      if (it == seen.end()) {
        const std::optional<FindRow> row = Classify(w, alone);
        it = seen.emplace(w, row.has_value()).first;
        if (row)
          add(*row);
        else if (r.others.size() < kMostOtherWordsListed) {
          listedAt[w] = r.others.size();
          r.others.push_back({w, 0});
        }
      }
      if (!it->second) {
        ++r.otherWords;
        if (const auto at = listedAt.find(w); at != listedAt.end())
          ++r.others[at->second].times;
      }
    }
    for (const FindRow &row : r.rows) {
      if (row.context)
        continue;
      r.all.pins.insert(r.all.pins.end(), row.found.pins.begin(), row.found.pins.end());
      r.all.nails.insert(r.all.nails.end(), row.found.nails.begin(), row.found.nails.end());
      r.all.boxes.insert(r.all.boxes.end(), row.found.boxes.begin(), row.found.boxes.end());
    }
    for (auto *v : {&r.all.pins, &r.all.nails, &r.all.boxes}) {
      std::sort(v->begin(), v->end());
      v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    return r;
  }

  std::string Describe(const FindRow &row) const {
    if (row.found.Empty() && row.kind == FindKind::Pin && !row.pinOf.empty())
      return row.pinOf + " has no pin " + std::to_string(row.pinNo);
    return Summary(row.found);
  }

  // The side of a slot: "T" or "B" as the record says, else neither; a slot
  // past the count is on neither.
  int Side(const std::vector<std::uint32_t> &slots, std::size_t k, int what) const {
    const std::uint32_t i = slots[k];
    const SideStr *side = nullptr;
    if (what == 0 && i >= 1 && i <= s_.PinCount)
      side = &s_.Pins[i].Side;
    else if (what == 1 && i >= 1 && i <= s_.NailCount)
      side = &s_.Nails[i].Side;
    else if (what == 2 && i >= 1 && i <= s_.PartCount)
      side = &s_.Parts[i].Side;
    return !side ? 2 : *side == kTop ? 0 : *side == kBottom ? 1 : 2;
  }

  std::pair<std::size_t, std::size_t> TopAndBottom(const FoundItems &f) const {
    std::size_t top = 0, bottom = 0;
    int what = 0;
    for (const auto *v : {&f.pins, &f.nails, &f.boxes}) {
      for (std::size_t k = 0; k < v->size(); ++k) {
        const int side = Side(*v, k, what);
        top += side == 0;
        bottom += side == 1;
      }
      ++what;
    }
    return {top, bottom};
  }

  std::string Summary(const FoundItems &f) const {
    if (f.Empty())
      return "not on this board";
    std::vector<std::string> parts;
    auto count = [&parts](std::size_t n, const char *one, const char *many) {
      if (n > 0)
        parts.push_back(std::to_string(n) + " " + (n == 1 ? one : many));
    };
    count(f.pins.size(), "pin", "pins");
    count(f.nails.size(), "nail", "nails");
    count(f.boxes.size(), "box", "boxes");
    std::string text;
    for (const std::string &p : parts)
      text += (text.empty() ? "" : ", ") + p;
    const auto [top, bottom] = TopAndBottom(f);
    if (top > 0 && bottom > 0)
      text += " \xB7 top and bottom";
    else if (top > 0)
      text += " \xB7 top";
    else if (bottom > 0)
      text += " \xB7 bottom";
    return text;
  }

  std::optional<ItemRef> Pick(const FindRow &row, const SideStr &side) const {
    auto first = [&](const std::vector<std::uint32_t> &slots, bool pins) -> std::optional<ItemRef> {
      for (std::uint32_t i : slots) {
        const bool inside = i >= 1 && i <= (pins ? s_.PinCount : s_.NailCount);
        if (inside && (pins ? s_.Pins[i].Side : s_.Nails[i].Side) == side)
          return ItemRef{pins, i};
      }
      return std::nullopt;
    };
    if (row.kind == FindKind::Pin)
      return first(row.found.pins, true);
    if (row.kind == FindKind::Probe) {
      if (auto nail = first(row.found.nails, false))
        return nail;
      return first(row.found.pins, true);
    }
    if (row.kind == FindKind::Part) {
      // The lowest pin number there, the first slot of it.
      std::optional<ItemRef> best;
      for (std::uint32_t i : row.found.pins)
        if (i >= 1 && i <= s_.PinCount && s_.Pins[i].Side == side &&
            (!best || s_.Pins[i].PinNo < s_.Pins[best->index].PinNo))
          best = ItemRef{true, i};
      return best;
    }
    return std::nullopt;
  }

private:
  const BoardState &s_;
};

bool SameItems(const FoundItems &a, const FoundItems &b) {
  return a.pins == b.pins && a.nails == b.nails && a.boxes == b.boxes;
}

void CheckSide(const FindIndex &index, const Reference &ref, const FoundItems &f) {
  const auto [top, bottom] = ref.TopAndBottom(f);
  for (const SideStr &preferred : {kTop, kBottom, SideStr("X")}) {
    const SideStr expected = top == bottom ? (preferred == kBottom ? kBottom : kTop) : top > bottom ? kTop : kBottom;
    FUZZ_CHECK(index.MostlyOn(f, preferred) == expected);
  }
  FUZZ_CHECK(index.Summary(f) == ref.Summary(f));
}

std::unique_ptr<BoardState> g_board;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const fuzz::FindInput in = fuzz::DecodeFind(data, size);
  if (!g_board)
    g_board = std::make_unique<BoardState>();
  BoardState &s = *g_board;
  // A board of this input's own; the slots past the counts hold what the
  // input before left there, as after a load of a smaller board.
  for (std::size_t i = 0; i < in.pins.size(); ++i)
    s.Pins[i + 1] = in.pins[i];
  for (std::size_t i = 0; i < in.nails.size(); ++i)
    s.Nails[i + 1] = in.nails[i];
  for (std::size_t i = 0; i < in.boxes.size(); ++i)
    s.Parts[i + 1] = in.boxes[i];
  s.PinCount = static_cast<std::uint16_t>(in.pins.size());
  s.NailCount = static_cast<std::uint16_t>(in.nails.size());
  s.PartCount = static_cast<std::uint16_t>(in.boxes.size());

  const FindIndex index(s);
  const Reference ref(s);
  const FindResult got = index.Find(in.text);
  const FindResult want = ref.Find(in.text);

  FUZZ_CHECK(got.rows.size() == want.rows.size());
  for (std::size_t k = 0; k < got.rows.size(); ++k) {
    const FindRow &g = got.rows[k], &w = want.rows[k];
    FUZZ_CHECK(g.written == w.written);
    FUZZ_CHECK(g.kind == w.kind);
    FUZZ_CHECK(SameItems(g.found, w.found));
    FUZZ_CHECK(g.context == w.context);
    FUZZ_CHECK(g.pinOf == w.pinOf);
    FUZZ_CHECK(g.kind != FindKind::Pin || g.pinNo == w.pinNo);
    FUZZ_CHECK(index.Summary(g.found) == ref.Summary(w.found));
    FUZZ_CHECK(index.Describe(g) == ref.Describe(w));
    for (const SideStr &side : {kTop, kBottom}) {
      const std::optional<ItemRef> a = RowPick(s, g, side), b = ref.Pick(w, side);
      FUZZ_CHECK(a.has_value() == b.has_value());
      FUZZ_CHECK(!a || (a->isPin == b->isPin && a->index == b->index));
    }
  }
  FUZZ_CHECK(got.otherWords == want.otherWords);
  FUZZ_CHECK(got.others.size() == want.others.size());
  for (std::size_t k = 0; k < got.others.size() && k < want.others.size(); ++k)
    FUZZ_CHECK(got.others[k].word == want.others[k].word && got.others[k].times == want.others[k].times);
  FUZZ_CHECK(SameItems(got.all, want.all));
  CheckSide(index, ref, got.all);

  // Every net of the board traced: its pins exactly, counted by side.
  for (std::uint32_t i = 1; i <= s.PinCount; ++i) {
    const std::string net = s.Pins[i].Net.Str();
    const std::vector<std::uint32_t> pins = index.NetPins(net);
    FoundItems expected = ref.Net(net, false);
    FUZZ_CHECK(pins == expected.pins);
    const auto [top, bottom] = ref.TopAndBottom(expected);
    const std::size_t n = pins.size();
    FUZZ_CHECK(index.TraceLine(net, pins) == "net " + net + ": " + std::to_string(n) + (n == 1 ? " pin" : " pins") +
                                                 " (" + std::to_string(top) + " top, " + std::to_string(bottom) +
                                                 " bottom)");
  }

  // Slots taken from the text's first bytes, most of them past this board:
  // a result of another board asked about here reads nothing past it.
  FoundItems odd;
  for (std::size_t k = 0; k + 4 <= std::min<std::size_t>(in.text.size(), 24); k += 4) {
    std::uint32_t v = 0;
    for (int b = 0; b < 4; ++b)
      v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in.text[k + b])) << (8 * b);
    (k % 12 == 0 ? odd.pins : k % 12 == 4 ? odd.nails : odd.boxes).push_back(v % 64 == 0 ? v : v % 64);
  }
  CheckSide(index, ref, odd);
  return 0;
}
