// Finding items from free text: a part, a pin, a net or a probe per word, so
// that a tester's failure report pasted as it stands finds every place it
// names. The look-ups are built once per loaded board and never change after,
// so a find may run away from the window while the view moves on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board/BoardState.h"
#include "view/Pointer.h"

namespace kelvo {

enum class FindKind : std::uint8_t { Part, Pin, Net, Probe };

// Slots of the items found, each list ascending and without repeats.
struct FoundItems {
  std::vector<std::uint32_t> pins;
  std::vector<std::uint32_t> nails;
  std::vector<std::uint32_t> boxes;
  bool Empty() const { return pins.empty() && nails.empty() && boxes.empty(); }
};

// One recognised item of the text.
struct FindRow {
  std::string written; // as it stands in the text (8-bit characters)
  FindKind kind = FindKind::Part;
  FoundItems found; // empty: not on this board
};

struct FindResult {
  std::vector<FindRow> rows;  // one per recognised item, in the order of the text
  std::size_t otherWords = 0; // words that name nothing
  FoundItems all;             // everything the rows found
};

// The name of a kind as a row shows it: "part", "pin", "net", "probe".
const char *KindName(FindKind kind);

// The look-ups of one board: parts (boxes and pins by name), nets, probes,
// each exact and without regard to case, and the side of every item.
class FindIndex {
public:
  explicit FindIndex(const BoardState &s);

  // Every word of `text` (separated by spaces, commas, semicolons, tabs or
  // line breaks) matched against the board, both sides:
  //   a part name ("U9")                         -> its boxes and pins
  //   a part and a pin ("U9.42", "U9-42", "U9:42", "U9 pin 42") -> that pin
  //   a net name ("GND")                         -> every pin on it
  //   a whole number, also "#163"                -> nails of that number and
  //                                                 pins wired to that probe
  // A word that could be several is taken in that order; each kind is tried
  // exactly before any is tried without regard to case. A word in the form
  // of a pin or a probe is listed even when it is not on this board; any
  // other word that names nothing is only counted. A word written twice is
  // listed once.
  FindResult Find(std::string_view text) const;

  // One item by its exact name (a part, a net) or number (a probe), as a row
  // of the find list would hold it, whatever else the name could be taken
  // for. A pin's name is "part.pin". Found nothing when there is no such item.
  FindRow Exactly(FindKind kind, std::string_view name) const;

  // Every pin on the net of that name, exactly.
  std::vector<std::uint32_t> NetPins(std::string_view net) const;

  // What a row found, in words: "4 pins, 1 nail · top", or "not on this
  // board". 8-bit characters; the dot is Latin-1's middle dot.
  std::string Summary(const FoundItems &found) const;

  // The trace of a net: "net GND: 212 pins (180 top, 32 bottom)".
  std::string TraceLine(std::string_view net, const std::vector<std::uint32_t> &pins) const;

  // The side most of `found` lies on ("T" or "B"); `preferred` on a tie.
  SideStr MostlyOn(const FoundItems &found, const SideStr &preferred) const;

  // Side codes of the items, as the look-ups keep them.
  enum : std::uint8_t { kOnTop = 0, kOnBottom = 1, kOnNeither = 2 };

private:
  struct Range {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool Empty() const { return begin == end; }
  };
  struct PartRanges {
    Range boxes;
    Range pins;
  };
  // Looked up by views of the text, without copying each word.
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  template <typename V> using Map = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

  // Lists of slots by key, back to back in `slots_`.
  template <typename Key> std::unordered_map<Key, Range> Group(std::vector<std::pair<Key, std::uint32_t>> &entries);
  std::vector<std::uint32_t> Copy(Range r) const { return {slots_.begin() + r.begin, slots_.begin() + r.end}; }
  const PartRanges *Part(std::string_view key, bool folded) const;
  const Range *Net(std::string_view key, bool folded) const;

  bool Classify(std::string_view word, std::string &folded, FindRow &row) const;
  bool AsPart(std::string_view key, bool folded, FindRow &row) const;
  bool AsPin(std::string_view key, bool folded, FindRow &row) const;
  bool AsNet(std::string_view key, bool folded, FindRow &row) const;
  void PinOfPart(const PartRanges *part, std::uint32_t pinNo, FindRow &row) const;
  void Probe(std::uint32_t number, FindRow &row) const;

  Map<PartRanges> parts_, foldedParts_;
  Map<Range> nets_, foldedNets_;
  std::unordered_map<std::uint32_t, Range> nailsByNumber_, pinsByProbe_;
  std::vector<std::uint32_t> slots_;
  std::vector<std::uint16_t> pinNo_; // by pin slot
  std::vector<std::uint8_t> pinSide_, nailSide_, boxSide_;
};

// The item a found row picks when it is gone to, on `side`: a pin row its
// pin; a probe row its first nail on that side, else its first pin wired to
// it there. Part and net rows, and rows with nothing on that side, pick none.
std::optional<ItemRef> RowPick(const BoardState &s, const FindRow &row, const SideStr &side);

// Letters to lower case, Latin-1's included, for matching without regard to
// case.
std::string FoldCase(std::string_view s);

} // namespace kelvo
