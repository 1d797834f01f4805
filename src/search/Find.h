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

// What a row is to the technician: a failure found on the board, an item
// named only on lines that passed, a net named for context, or an item this
// board lacks.
enum class FindState : std::uint8_t { Found, Passed, Context, NotOnBoard };

// One item of the text. Its spellings ("U9.42", "U9 pin 42", "u9.42") make
// one row, under the first met.
struct FindRow {
  std::string written; // as it first stands in the text (8-bit characters)
  FindKind kind = FindKind::Part;
  FoundItems found; // empty: not on this board
  // A net named in a longer text: there for context, listed but not drawn
  // until the user asks for it. The same as state == Context.
  bool context = false;
  // A pin row whose part is on this board: the part as written and the
  // pin's number; empty when the part is not here. With nothing found, the
  // part has no pin of that number.
  std::string pinOf;
  std::uint16_t pinNo = 0;
  FindState state = FindState::Found;
  // The item as the board names it: "R18", "U5.12", "163", "GND"; as read
  // from the text when the board lacks it.
  std::string item;
  // The lines (from 1) it stands on, ascending, at most kMostLinesListed;
  // `times` counts every mention.
  std::vector<std::uint32_t> lines;
  std::size_t times = 0;
};

// The most line numbers a row keeps.
inline constexpr std::size_t kMostLinesListed = 1000;

// A word that named nothing, and how often it stood in the text.
struct OtherWord {
  std::string word;
  std::size_t times = 0;
};

// The most words that named nothing a result lists one by one.
inline constexpr std::size_t kMostOtherWordsListed = 1000;

// Bytes of the text that made a row (`row` its index) or, in
// FindResult::unnamed, a designator-shaped word that named nothing (`row` is
// kNoRow): for tinting the text where it stands.
struct TextSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::uint32_t row = 0;
};
inline constexpr std::uint32_t kNoRow = 0xFFFFFFFF;
// The most spans a result keeps of each list (the rest of a huge paste is
// not tinted).
inline constexpr std::size_t kMostSpans = 1u << 18;

// The summary line's numbers.
struct FindCounts {
  std::size_t failures = 0; // lines (or rows of a table) with a failing result word
  std::size_t found = 0;    // rows in each state
  std::size_t passed = 0;
  std::size_t notOnBoard = 0;
  std::size_t context = 0;
  std::size_t unread = 0; // words that named nothing, each time they stand
};

struct FindResult {
  std::vector<FindRow> rows;  // one per item, in the order of the text
  std::size_t otherWords = 0; // words that name nothing, each time they stand
  // Those words, each once, in the order met: at most kMostOtherWordsListed,
  // and none too long to name an item (those are only counted).
  std::vector<OtherWord> others;
  FoundItems all; // everything the found rows found: context and passed rows left out
  // The unit's serial number, where the text names one (the first).
  std::optional<std::string> serial;
  std::vector<TextSpan> spans;   // by offset; a word that made several rows has one per row
  std::vector<TextSpan> unnamed; // by offset, row kNoRow
  bool spansCut = false;         // a list reached kMostSpans
  FindCounts counts;
};

// The name of a kind as a row shows it: "part", "pin", "net", "probe".
const char *KindName(FindKind kind);
// The name of a state as the machine-readable output writes it: "found",
// "passed", "context", "not-on-board".
const char *StateName(FindState state);
// Whether a row is drawn until the user says otherwise: found rows only.
bool TickedByDefault(const FindRow &row);

// The colour of each row of `result`: the k-th row that found something
// takes FoundColor(k); a row that found nothing has 0.
std::vector<Color> RowColors(const FindResult &result);

// What is drawn of `result`: a group in its row's colour for each row that
// found something and is ticked (`ticked` a flag a row; a missing flag is
// TickedByDefault), from the widest kind to the narrowest,
// so that where a pin is found twice (its part's row and its own) the ring
// of its own row shows. Each group's badge is its row's number, from 1.
std::vector<MarkGroup> FoundGroups(const FindResult &result, const std::vector<Color> &colors,
                                   const std::vector<bool> &ticked);

// The look-ups of one board: parts (boxes and pins by name), nets, probes,
// each exact and without regard to case, and the side of every item.
class FindIndex {
public:
  explicit FindIndex(const BoardState &s);

  // Reads `text` as a tester's report, against both sides of the board: a
  // part ("U9"), a pin ("U9.42", "U9 pin 42", "U4 pad 10", "U4 pins 10, 11",
  // "U4.10/11"), a net ("GND"), a probe ("#163" first on its line, "probe
  // 163", "nodes 77, 78", "P-0077"), ranges ("R31-R33", "R31 to R33") and
  // lists ("C8/C9"); a table with a header row by its columns; the unit's
  // serial number; result words that make an item passed or failed. The
  // text is 8-bit (ReportTextOf turns a file's bytes into it). The reading
  // itself is in LogReader.cpp.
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
  // The same for a row: a pin of a part that is here but lacks it is "U4
  // has no pin 99".
  std::string Describe(const FindRow &row) const;
  // A row as one line of a log or a caption: "U9.42 pin · 1 pin · top",
  // "R999 · not on this board", "GND net, in the text · 424 pins · top and
  // bottom" for a context row.
  std::string RowLine(const FindRow &row) const;

  // The trace of a net: "net GND: 212 pins (180 top, 32 bottom)".
  std::string TraceLine(std::string_view net, const std::vector<std::uint32_t> &pins) const;

  // The side most of `found` lies on ("T" or "B"); `preferred` on a tie.
  SideStr MostlyOn(const FoundItems &found, const SideStr &preferred) const;

  // Side codes of the items, as the look-ups keep them.
  enum : std::uint8_t { kOnTop = 0, kOnBottom = 1, kOnNeither = 2 };

private:
  friend class LogReader;
  struct Range {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool Empty() const { return begin == end; }
  };
  struct PartRanges {
    Range boxes;
    Range pins;
    std::string name; // as the board writes it
  };
  struct NetRange {
    Range pins;
    std::string name;
  };
  // Looked up by views of the text, without copying each word.
  struct Hash {
    using is_transparent = void;
    // Not noexcept, so that the tables keep each key's hash beside it: a
    // word of a report that names nothing walks its bucket without hashing
    // every key in it again.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  template <typename V> using Map = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

  // Lists of slots by key, back to back in `slots_`.
  template <typename Key> std::unordered_map<Key, Range> Group(std::vector<std::pair<Key, std::uint32_t>> &entries);
  std::vector<std::uint32_t> Copy(Range r) const { return {slots_.begin() + r.begin, slots_.begin() + r.end}; }
  const PartRanges *Part(std::string_view key, bool folded) const;
  const NetRange *Net(std::string_view key, bool folded) const;

  const PartRanges *AnyCasePart(std::string_view name) const;
  bool AsPart(std::string_view key, bool folded, FindRow &row) const;
  bool AsPin(std::string_view key, bool folded, FindRow &row) const;
  bool AsNet(std::string_view key, bool folded, FindRow &row) const;
  void PinOfPart(const PartRanges *part, std::uint32_t pinNo, FindRow &row) const;
  // Whether PinOfPart would find anything, without a row to fill.
  bool HasPin(const PartRanges *part, std::uint32_t pinNo) const;
  void Probe(std::uint32_t number, FindRow &row) const;

  Map<PartRanges> parts_, foldedParts_;
  Map<NetRange> nets_, foldedNets_;
  std::unordered_map<std::uint32_t, Range> nailsByNumber_, pinsByProbe_;
  std::vector<std::uint32_t> slots_;
  std::vector<std::uint16_t> pinNo_; // by pin slot
  std::vector<std::uint8_t> pinSide_, nailSide_, boxSide_;
};

// The item a found row picks when it is gone to, on `side`: a pin row its
// pin; a probe row its first nail on that side, else its first pin wired to
// it there; a part row its pin of the lowest number there. Net rows, and
// rows with nothing on that side, pick none.
std::optional<ItemRef> RowPick(const BoardState &s, const FindRow &row, const SideStr &side);

// Letters to lower case, Latin-1's included, for matching without regard to
// case.
std::string FoldCase(std::string_view s);

// A word shaped like a reference designator: 1 to 3 capitals A to Z, 1 to 4
// digits, at most one more capital ("R999", "TP5", "CN12", "Q1A").
bool DesignatorShaped(std::string_view word);

// The form of a pin in one word: "U9.42", "U9-42", "U9:42", "U9/42" (the
// last of those marks ends the part, which holds none of them) or "U9pin42"
// ("pin" in any case); a part of 1 to 8 characters and a number of 16 bits.
bool PinForm(std::string_view word, std::string_view &part, std::uint32_t &pinNo);

} // namespace kelvo
