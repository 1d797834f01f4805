// A report as a table: a header row names the columns (designator, pin,
// probe, net, result, serial) and each row below is read by them.
#include <algorithm>
#include <array>

#include "search/LogReader.h"

namespace kelvo {

using namespace spelling;
using reading::TokenKind;

namespace {

// A header's cell in lower case, letters, digits, "/" and "#" only: "Ref
// Des" and "ref_des" are both "refdes".
std::string HeaderKey(std::string_view cell) {
  std::string key;
  // For an ASCII capital, setting bit 0x20 gives its small letter; spaces, underscores and dots
  // match neither branch and are dropped, so "Pin No." becomes "pinno".
  for (char c : cell) {
    if (IsCapital(c))
      key += static_cast<char>(c | 0x20);
    else if ((c >= 'a' && c <= 'z') || IsDigit(c) || c == '/' || c == '#')
      key += c;
  }
  return key;
}

// One entry of the header vocabulary: a HeaderKey spelling and the role number that TakeHeader
// casts to Role.
struct RoleName {
  std::string_view key;
  std::uint8_t role;
};

} // namespace

// Takes the line [begin, end) as a header only if it has a delimiter, at least two cells, no cell
// of digits alone and one or more cells naming a known role. cells_ is overwritten once a
// delimiter is found, but roles_ and delimiter_ change only on success.
bool LogReader::TakeHeader(std::size_t begin, std::size_t end) {
  const std::string_view line = text_.substr(begin, end - begin);
  const char delimiter = reading::DelimiterOf(line);
  if (delimiter == 0)
    return false;
  cells_.clear();
  reading::SplitCells(text_, begin, end, delimiter, cells_);
  if (cells_.size() < 2)
    return false;
  static constexpr std::array<RoleName, 56> kNames = {{
      {"refdes", 1},
      {"ref", 1},
      {"reference", 1},
      {"designator", 1},
      {"refdesignator", 1},
      {"component", 1},
      {"comp", 1},
      {"part", 1},
      {"partname", 1},
      {"device", 1},
      {"location", 1},
      {"loc", 1},
      {"componentname", 1},
      {"compname", 1},
      {"refdes#", 1},
      {"pin", 2},
      {"pins", 2},
      {"pad", 2},
      {"ball", 2},
      {"pinno", 2},
      {"pin#", 2},
      {"pinnumber", 2},
      {"pinname", 2},
      {"padno", 2},
      {"probe", 3},
      {"node", 3},
      {"nail", 3},
      {"tp", 3},
      {"probeno", 3},
      {"nodeno", 3},
      {"node#", 3},
      {"probe#", 3},
      {"nail#", 3},
      {"testpoint", 3},
      {"nodenumber", 3},
      {"net", 4},
      {"netname", 4},
      {"signal", 4},
      {"result", 5},
      {"status", 5},
      {"judge", 5},
      {"judgement", 5},
      {"judgment", 5},
      {"pass/fail", 5},
      {"verdict", 5},
      {"outcome", 5},
      {"p/f", 5},
      {"serial", 6},
      {"sn", 6},
      {"s/n", 6},
      {"serialno", 6},
      {"serialnumber", 6},
      {"boardsn", 6},
      {"boardserial", 6},
      {"unitsn", 6},
      {"barcode", 6},
  }};
  std::vector<Role> roles;
  std::size_t known = 0;
  for (const reading::Cell &cell : cells_) {
    const std::string_view text = text_.substr(cell.begin, cell.end - cell.begin);
    // A cell of digits alone marks a data row, so "1,Pin,Net" is refused even though its other
    // cells name roles.
    if (AllDigits(text))
      return false;
    const std::string key = HeaderKey(text);
    Role role = Role::Other;
    // The search runs through all 56 keys without stopping; the keys are distinct, so at most one
    // matches, e.g. "Ref Des" gives "refdes" and role 1.
    for (const RoleName &name : kNames)
      if (name.key == key)
        role = static_cast<Role>(name.role);
    known += role != Role::Other;
    roles.push_back(role);
  }
  // A row of unknown words such as "A,B,C" is not a header.
  if (known == 0)
    return false;
  // The roles are built in a local vector, so a refused line leaves the previous header in place.
  roles_ = std::move(roles);
  delimiter_ = delimiter;
  return true;
}

// Reads a data row already split into cells_, using the roles_ of the last accepted header: the
// verdict first, then each cell by its column's role.
void LogReader::ReadTableRow() {
  // Gives the first column with `role`, or cells_.size() when none has it, the row is too short,
  // or its cell is empty. With roles {Designator, Pin, Result} and a two-cell row, column(Result)
  // is 2, which means absent.
  auto column = [&](Role role) {
    const auto it = std::find(roles_.begin(), roles_.end(), role);
    const std::size_t k = static_cast<std::size_t>(it - roles_.begin());
    return k < cells_.size() && cells_[k].end > cells_[k].begin ? k : cells_.size();
  };
  // The result column decides the row; without one, any result word in it.
  const std::size_t result = column(Role::Result);
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    if (result < cells_.size() && k != result)
      continue;
    tokens_.clear();
    reading::Tokenise(text_, cells_[k].begin, cells_[k].end, tokens_);
    VerdictOfWords(0, tokens_.size());
  }
  const std::size_t part = column(Role::Designator), pin = column(Role::Pin);
  // When the designator and pin cells name a part's pins, both cells count as read and are skipped
  // below, so "U5" and "10" are not read again as loose words.
  const bool onePin = part < cells_.size() && pin < cells_.size() && DesignatorAndPin(cells_[part], cells_[pin]);
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    // Cells beyond the header's length are read as Other.
    const Role role = k < roles_.size() ? roles_[k] : Role::Other;
    const reading::Cell &cell = cells_[k];
    if (cell.end <= cell.begin || (onePin && (k == part || k == pin)))
      continue;
    // The first serial found is kept; a later serial cell does not replace it.
    if (role == Role::Serial) {
      if (!result_.serial)
        result_.serial = std::string(text_.substr(cell.begin, cell.end - cell.begin));
    } else if (role == Role::Probe) {
      ProbeCell(cell);
    } else if (role != Role::Net || !NetCell(cell)) {
      ReadCell(cell);
    }
  }
}

void LogReader::ReadCell(const reading::Cell &cell) {
  tokens_.clear();
  reading::Tokenise(text_, cell.begin, cell.end, tokens_);
  ReadTokens(true);
}

// A designator cell of one part and a pin cell of numbers ("10", "#10",
// "pin 10", "10/11", "10, 11"): that part's pins.
bool LogReader::DesignatorAndPin(const reading::Cell &partCell, const reading::Cell &pinCell) {
  tokens_.clear();
  reading::Tokenise(text_, partCell.begin, partCell.end, tokens_);
  // The designator cell must be one word that PartLike accepts; "U5 U6" fails.
  if (tokens_.size() != 1 || tokens_[0].kind != TokenKind::Word || !PartLike(View(tokens_[0])))
    return false;
  // Kept by value, because tokens_ is cleared and refilled for the pin cell next.
  const Token part = tokens_[0];
  tokens_.clear();
  reading::Tokenise(text_, pinCell.begin, pinCell.end, tokens_);
  struct Number {
    std::uint32_t n;
    std::size_t b, e;
  };
  std::vector<Number> numbers;
  for (std::size_t k = 0; k < tokens_.size(); ++k) {
    const Token &t = tokens_[k];
    if (t.kind != TokenKind::Word)
      continue;
    std::string_view w = View(t);
    std::uint32_t n = 0;
    // A pin word followed by more tokens is a label and is skipped, as in "pin 10". As the last
    // token it falls through and fails as a number, and that fails the whole cell.
    if (PinWord(w) && k + 1 < tokens_.size())
      continue;
    if (GluedPin(w, n)) {
      numbers.push_back({n, t.begin, t.end});
      continue;
    }
    // Otherwise the word is numbers split at '/': "#10/11" gives 10 at word offsets 1 to 3 and 11
    // at 4 to 6. Any piece that is not a whole number up to 0xFFFF rejects the whole pin cell.
    std::size_t at = w.front() == '#' ? 1 : 0;
    for (;;) {
      const std::size_t end = std::min(w.find('/', at), w.size());
      if (!WholeNumber(w.substr(at, end - at), n) || n > 0xFFFF)
        return false;
      numbers.push_back({n, t.begin + at, t.begin + end});
      if (end == w.size())
        break;
      at = end + 1;
    }
  }
  // A pin cell with no word tokens names no pin.
  if (numbers.empty())
    return false;
  const std::string_view name = View(part);
  // Each number becomes its own pin of the same part: the match starts at the designator, and
  // written_ reads "U5.10" before AddPin.
  for (const Number &number : numbers) {
    Begin(part.begin);
    Head(part.begin, part.end);
    written_.assign(name);
    written_ += '.';
    written_.append(text_.substr(number.b, number.e - number.b));
    AddPin(name, number.n, number.b, number.e);
  }
  return true;
}

// A probe column: every number in it a probe, bare or not.
void LogReader::ProbeCell(const reading::Cell &cell) {
  tokens_.clear();
  reading::Tokenise(text_, cell.begin, cell.end, tokens_);
  for (std::size_t k = 0; k < tokens_.size(); ++k) {
    if (tokens_[k].kind != TokenKind::Word)
      continue;
    std::uint32_t n = 0;
    // Label words such as "probe" or "node" are dropped, and any other word that is not a probe
    // number goes to Other.
    if (ProbeNumberAt(k, n)) {
      Begin(tokens_[k].begin);
      AddProbe(n, tokens_[k].begin, tokens_[k].end);
    } else if (!ProbeWord(View(tokens_[k]))) {
      Other(tokens_[k]);
    }
  }
}

// A net column: the whole cell a net's name, as context.
bool LogReader::NetCell(const reading::Cell &cell) {
  const std::string_view name = text_.substr(cell.begin, cell.end - cell.begin);
  Begin(cell.begin);
  // A name longer than NetStr::Capacity is refused before either lookup, so the caller reads the
  // cell as words.
  if (name.size() > NetStr::Capacity)
    return false;
  if (AddNet(name, true, cell.begin, cell.end))
    return true;
  // Tried as written first; only on failure is the case-folded form in folded_ tried.
  FoldInto(folded_, name);
  return AddNet(folded_, true, cell.begin, cell.end);
}

} // namespace kelvo
