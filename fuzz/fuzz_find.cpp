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

std::optional<std::uint32_t> Probe(const std::string &word) {
  return Number(!word.empty() && word[0] == '#' ? word.substr(1) : word);
}

// "U9.42": the part before the last of ".-:" (1 to 6 characters, none of
// them a separator of a pin), a number of 16 bits after it.
bool PinWord(const std::string &word, std::string &part, std::uint32_t &pin) {
  std::size_t at = std::string::npos;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (word[i] == '.' || word[i] == '-' || word[i] == ':')
      at = i;
  if (at == std::string::npos || at == 0 || at > 6)
    return false;
  part = word.substr(0, at);
  for (char c : part)
    if (c == '.' || c == '-' || c == ':')
      return false;
  const std::optional<std::uint32_t> n = Number(word.substr(at + 1));
  if (!n || *n > 0xFFFF)
    return false;
  pin = *n;
  return true;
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

  std::optional<FindRow> Classify(const std::string &word) const {
    FindRow row;
    row.written = word;
    std::string part;
    std::uint32_t pin = 0;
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
          return row;
        }
      }
      row.found = Net(key, folded);
      if (!row.found.Empty()) {
        row.kind = FindKind::Net;
        return row;
      }
      if (!folded) {
        if (const std::optional<std::uint32_t> n = Probe(word)) {
          row.found = ProbeItems(*n);
          if (!row.found.Empty()) {
            row.kind = FindKind::Probe;
            return row;
          }
        }
      }
    }
    row.found = {};
    if (Probe(word)) {
      row.kind = FindKind::Probe;
      return row;
    }
    if (PinWord(word, part, pin)) {
      row.kind = FindKind::Pin;
      return row;
    }
    return std::nullopt;
  }

  FindResult Find(const std::string &text) const {
    FindResult r;
    const std::vector<Word> words = SplitWords(text);
    std::map<std::string, bool> seen; // written -> names an item
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string &w = words[i].text;
      if (i + 2 < words.size() && Fold(words[i + 1].text) == "pin" && Number(words[i + 2].text) &&
          *Number(words[i + 2].text) <= 0xFFFF) {
        const bool exact = PartExists(w, false);
        if (exact || PartExists(Fold(w), true)) {
          const std::string written =
              text.substr(words[i].at, words[i + 2].at + words[i + 2].text.size() - words[i].at);
          if (seen.emplace(written, true).second) {
            FindRow row;
            row.written = written;
            row.kind = FindKind::Pin;
            row.found = PinOf(exact ? w : Fold(w), *Number(words[i + 2].text), !exact);
            r.rows.push_back(row);
          }
          i += 2;
          continue;
        }
      }
      auto it = seen.find(w);
      if (it == seen.end()) {
        const std::optional<FindRow> row = Classify(w);
        it = seen.emplace(w, row.has_value()).first;
        if (row)
          r.rows.push_back(*row);
      }
      if (!it->second)
        ++r.otherWords;
    }
    for (const FindRow &row : r.rows) {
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
    FUZZ_CHECK(index.Summary(g.found) == ref.Summary(w.found));
    for (const SideStr &side : {kTop, kBottom}) {
      const std::optional<ItemRef> a = RowPick(s, g, side), b = ref.Pick(w, side);
      FUZZ_CHECK(a.has_value() == b.has_value());
      FUZZ_CHECK(!a || (a->isPin == b->isPin && a->index == b->index));
    }
  }
  FUZZ_CHECK(got.otherWords == want.otherWords);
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
