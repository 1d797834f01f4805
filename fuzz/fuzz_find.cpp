// Free-text find fuzz target: a small board built from the input (see
// FindInput.h), then the rest of the input read as a pasted report (and as a
// file's bytes), its rows summarised, what it found shown on a side and
// picked, and the nets of the board traced.
//
// Besides the sanitizers, the answers are held to properties: every item a
// row found exists on the board under the row's name, every state agrees
// with what was found, spans lie in the text, and a line of numbers and
// units alone names nothing. The summaries, sides, picks and trace lines are
// counted out item by item by a plain scan of the records. Slots that the
// board does not have are asked about too: they are on neither side.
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
#include "search/ReportText.h"
#include "view/Pointer.h"

using namespace kelvo;

namespace {

// Letters to lower case: ASCII, and Latin-1's capitals but the times sign.
std::string Fold(std::string_view s) {
  std::string out(s);
  for (char &ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z')
      ch = static_cast<char>(c + 32);
    else if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
      ch = static_cast<char>(c + 32);
  }
  return out;
}

class Reference {
public:
  explicit Reference(const BoardState &s) : s_(s) {}

  // Whether the board names `w` as a part or a net, in any case.
  bool Names(std::string_view w) const {
    const std::string f = Fold(w);
    for (std::uint32_t i = 1; i <= s_.PartCount; ++i)
      if (Fold(s_.Parts[i].Name.View()) == f)
        return true;
    for (std::uint32_t i = 1; i <= s_.PinCount; ++i)
      if (Fold(s_.Pins[i].Part.View()) == f || Fold(s_.Pins[i].Net.View()) == f)
        return true;
    return false;
  }

  FoundItems Net(const std::string &key) const {
    FoundItems f;
    for (std::uint32_t i = 1; i <= s_.PinCount; ++i)
      if (s_.Pins[i].Net.View() == key)
        f.pins.push_back(i);
    return f;
  }

  // Every item the row found is the row's item: a part's boxes and pins
  // bear its name, a pin its part's name and number, a net's pins the net,
  // a probe's nails and pins its number; all without regard to case.
  bool Holds(const FindRow &row) const {
    const std::string item = Fold(row.item);
    auto pinOk = [&](std::uint32_t i) {
      if (i < 1 || i > s_.PinCount)
        return false;
      const Pin &p = s_.Pins[i];
      switch (row.kind) {
      case FindKind::Part:
        return Fold(p.Part.View()) == item;
      case FindKind::Pin:
        return Fold(p.Part.View()) + "." + std::to_string(p.PinNo) == item;
      case FindKind::Net:
        return Fold(p.Net.View()) == item;
      case FindKind::Probe:
        return std::to_string(p.Probe) == item;
      }
      return false;
    };
    for (std::uint32_t i : row.found.pins)
      if (!pinOk(i))
        return false;
    for (std::uint32_t i : row.found.nails)
      if (row.kind != FindKind::Probe || i < 1 || i > s_.NailCount || std::to_string(s_.Nails[i].Number) != item)
        return false;
    for (std::uint32_t i : row.found.boxes)
      if (row.kind != FindKind::Part || i < 1 || i > s_.PartCount || Fold(s_.Parts[i].Name.View()) != item)
        return false;
    return true;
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

  std::map<std::string, int> items;
  FoundItems all;
  for (const FindRow &row : got.rows) {
    FUZZ_CHECK(ref.Holds(row));
    FUZZ_CHECK(items.emplace(std::string(KindName(row.kind)) + " " + row.item, 0).second);
    FUZZ_CHECK((row.state == FindState::NotOnBoard) == row.found.Empty());
    FUZZ_CHECK(row.context == (row.state == FindState::Context));
    FUZZ_CHECK(!row.context || row.kind == FindKind::Net);
    FUZZ_CHECK(row.times >= row.lines.size() && !row.lines.empty());
    FUZZ_CHECK(std::is_sorted(row.lines.begin(), row.lines.end()));
    FUZZ_CHECK(index.Summary(row.found) == ref.Summary(row.found));
    FUZZ_CHECK(index.Describe(row) == ref.Describe(row));
    for (const SideStr &side : {kTop, kBottom}) {
      const std::optional<ItemRef> a = RowPick(s, row, side), b = ref.Pick(row, side);
      FUZZ_CHECK(a.has_value() == b.has_value());
      FUZZ_CHECK(!a || (a->isPin == b->isPin && a->index == b->index));
    }
    if (row.state == FindState::Found)
      for (auto [from, to] :
           {std::pair{&row.found.pins, &all.pins}, {&row.found.nails, &all.nails}, {&row.found.boxes, &all.boxes}})
        to->insert(to->end(), from->begin(), from->end());
  }
  for (auto *v : {&all.pins, &all.nails, &all.boxes}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  FUZZ_CHECK(SameItems(got.all, all));
  FUZZ_CHECK(got.counts.found + got.counts.passed + got.counts.context + got.counts.notOnBoard == got.rows.size());
  FUZZ_CHECK(got.counts.unread == got.otherWords);
  std::size_t listed = 0;
  for (const OtherWord &w : got.others)
    listed += w.times;
  FUZZ_CHECK(listed <= got.otherWords && got.others.size() <= kMostOtherWordsListed);
  for (const auto *spans : {&got.spans, &got.unnamed})
    for (const TextSpan &span : *spans) {
      FUZZ_CHECK(span.length > 0 && std::size_t{span.offset} + span.length <= in.text.size());
      FUZZ_CHECK(spans == &got.unnamed ? span.row == kNoRow : span.row < got.rows.size());
    }
  CheckSide(index, ref, got.all);

  // A line of numbers and units alone names nothing, unless the board has a
  // part or a net of a unit's name.
  static const char *const kUnits[] = {"V", "mV", "k", "ohm", "kOhm", "%", "nF", "pF", "uA", "mA", "Hz", "ms", "+/-"};
  std::string numbers = "0 0"; // never one number alone: that is a probe typed as such
  bool named = false;
  for (std::size_t k = 0; k < in.text.size() && k < 64; ++k) {
    const auto b = static_cast<std::uint8_t>(in.text[k]);
    const char *unit = kUnits[b % (sizeof kUnits / sizeof *kUnits)];
    named = named || ref.Names(unit);
    numbers += (b & 1 ? " " : "\t") + std::to_string(b * 37) + (b & 2 ? "." + std::to_string(b % 10) : "") +
               (b & 4 ? " " : "") + unit;
  }
  for (const FindRow &row : index.Find(numbers).rows)
    FUZZ_CHECK(named || ref.Names(row.item));
  if (!named)
    FUZZ_CHECK(index.Find(numbers).rows.empty());

  // The input's bytes as a file: whatever their encoding, read without harm.
  const ReportText text = ReportTextOf(std::string_view(reinterpret_cast<const char *>(data), size));
  FUZZ_CHECK(text.text.size() <= size);
  const FindResult fromFile = index.Find(text.text);
  for (const FindRow &row : fromFile.rows)
    FUZZ_CHECK(ref.Holds(row));

  // Every net of the board traced: its pins exactly, counted by side.
  for (std::uint32_t i = 1; i <= s.PinCount; ++i) {
    const std::string net = s.Pins[i].Net.Str();
    const std::vector<std::uint32_t> pins = index.NetPins(net);
    FoundItems expected = ref.Net(net);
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
