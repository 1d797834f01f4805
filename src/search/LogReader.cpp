#include "search/LogReader.h"

#include <algorithm>

namespace kelvo {

// The words looked for as views of known length: a list of plain literals
// measures each of them again on every call.
using namespace std::string_view_literals;

using namespace spelling;
using reading::TokenKind;

namespace {

// The most items a range of designators is read as ("R1-R9999" is no range
// a technician writes).
constexpr std::uint32_t kLongestRange = 256;

// The most words LogReader remembers as naming nothing: the words a report
// repeats are met early, and a report of unique words adds no more.
constexpr std::size_t kMostWordsKnown = 1u << 14;

// Whether `text` is one word: a look-up typed as such.
bool OneWord(std::string_view text) {
  reading::Lines lines(text);
  std::vector<reading::Token> tokens;
  std::size_t b = 0, e = 0, words = 0;
  std::uint32_t n = 0;
  while (words < 2 && lines.Next(b, e, n)) {
    tokens.clear();
    reading::Tokenise(text, b, e, tokens);
    for (const reading::Token &t : tokens)
      words += t.kind == TokenKind::Word;
  }
  return words == 1;
}

} // namespace

FindResult FindIndex::Find(std::string_view text) const {
  FindResult result;
  LogReader(*this, text, result).Read();
  return result;
}

LogReader::LogReader(const FindIndex &index, std::string_view text, FindResult &result)
    : index_(index), text_(text), result_(result), alone_(OneWord(text)) {}

void LogReader::Read() {
  reading::Lines lines(text_);
  std::size_t b = 0, e = 0;
  while (lines.Next(b, e, line_)) {
    verdict_ = Verdict::None;
    shortLine_ = false;
    lineRows_.clear();
    if (!TakeHeader(b, e)) {
      cells_.clear();
      if (!roles_.empty())
        reading::SplitCells(text_, b, e, delimiter_, cells_);
      if (cells_.size() >= 2) {
        ReadTableRow();
      } else {
        tokens_.clear();
        reading::Tokenise(text_, b, e, tokens_);
        VerdictOfWords(0, tokens_.size());
        ReadTokens(false);
      }
    }
    EndLine();
  }
  Finish();
}

void LogReader::VerdictOfWords(std::size_t from, std::size_t to) {
  for (std::size_t k = from; k < to; ++k) {
    if (tokens_[k].kind != TokenKind::Word)
      continue;
    const Verdict v = VerdictOf(View(tokens_[k]));
    if (v == Verdict::Fail) {
      verdict_ = Verdict::Fail;
      const std::string_view w = View(tokens_[k]);
      shortLine_ = shortLine_ || (w.size() >= 5 && IsWord(w.substr(0, 5), "short"));
    } else if (v == Verdict::Pass && verdict_ == Verdict::None) {
      verdict_ = Verdict::Pass;
    }
  }
}

std::string_view LogReader::ViewAt(std::size_t k) const {
  return k < tokens_.size() && tokens_[k].kind == TokenKind::Word ? View(tokens_[k]) : std::string_view();
}

bool LogReader::JoinerAt(std::size_t k) const {
  if (k >= tokens_.size())
    return false;
  const TokenKind kind = tokens_[k].kind;
  return kind == TokenKind::Comma || kind == TokenKind::Amp || kind == TokenKind::Slash ||
         (kind == TokenKind::Word && IsWord(View(tokens_[k]), "and"));
}

bool LogReader::ProbeNumberAt(std::size_t k, std::uint32_t &n) const {
  const std::string_view w = ViewAt(k);
  if (w.empty())
    return false;
  return WholeNumber(w.front() == '#' ? w.substr(1) : w, n) || GluedProbe(w, n);
}

bool LogReader::PinNumberAt(std::size_t k, std::uint32_t &n) const {
  const std::string_view w = ViewAt(k);
  if (w.empty())
    return false;
  return WholeNumber(w.front() == '#' ? w.substr(1) : w, n) && n <= 0xFFFF;
}

bool LogReader::PartLike(std::string_view w) const {
  if (w.size() > kLongestPartWord || w.empty())
    return false;
  return index_.AnyCasePart(w) || LikelyDesignator(w);
}

// The grammar, over the tokens of a line or a cell, left to right; each
// construct takes what it can and the next starts after it.
void LogReader::ReadTokens(bool cell) {
  std::size_t words = 0;
  for (const Token &t : tokens_)
    words += t.kind == TokenKind::Word;
  bool afterItem = false; // the word before named an item
  for (std::size_t i = 0; i < tokens_.size();) {
    const Token &t = tokens_[i];
    if (t.kind != TokenKind::Word) {
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    if (Serial(i, next)) {
      afterItem = false;
      i = next;
      continue;
    }
    // A word known to name nothing starts no pin list and is no item; it
    // may still start a list of probes or a range.
    const bool nothing = namesNothing_.count(View(t)) != 0;
    if (ProbeList(i, next) || (!nothing && PinList(i, next)) || WordRange(i, next)) {
      afterItem = true;
      i = next;
      continue;
    }
    // "#5" is a probe first on its line, alone in its column, or in a list
    // of items ("R12 #7"); after any other word it counts something ("Open
    // #2", "Job #5120").
    bool first = !t.column;
    for (std::size_t k = i; first && k-- > 0;)
      first = tokens_[k].kind != TokenKind::Word;
    const bool probePlace = first || t.column || (cell && words == 1) || afterItem;
    afterItem = !nothing && Word(t, probePlace);
    if (!afterItem) {
      if (!nothing)
        KnowNamesNothing(View(t));
      Other(t);
    }
    ++i;
  }
}

// After Word found nothing in `w`. Only where that holds in any place: a
// "#5" is a probe in some places and a counter in others, and a word that
// could be a part may start a pin list. Numbers are rarely met twice and
// cost little.
void LogReader::KnowNamesNothing(std::string_view w) {
  std::uint32_t n = 0;
  if (namesNothing_.size() >= kMostWordsKnown || w.size() > kLongestItemWord || AllDigits(w) ||
      (w.front() == '#' && WholeNumber(w.substr(1), n)) || PartLike(w))
    return;
  namesNothing_.insert(w);
}

bool LogReader::Serial(std::size_t i, std::size_t &next) {
  const std::string_view w = View(tokens_[i]);
  std::string_view serial;
  const std::size_t colon = w.find_first_of(":#");
  if (colon != std::string_view::npos && colon + 1 < w.size() && SerialLabel(w.substr(0, colon))) {
    serial = w.substr(colon + 1); // "SN:12345"
    next = i + 1;
  } else if (SerialLabel(w)) {
    std::size_t k = i + 1;
    while (k < tokens_.size() && tokens_[k].kind == TokenKind::Word && SerialFiller(View(tokens_[k])))
      ++k;
    if (!IsWordAt(k))
      return false;
    serial = View(tokens_[k]);
    next = k + 1;
  } else {
    return false;
  }
  if (VerdictOf(serial) != Verdict::None)
    return false;
  if (!result_.serial)
    result_.serial = std::string(serial);
  return true;
}

// "probe 77", "probes 77, 78 & 79", "nodes #77 and #78", "TP 5".
bool LogReader::ProbeList(std::size_t i, std::size_t &next) {
  std::uint32_t n = 0;
  if (!ProbeWord(View(tokens_[i])) || !ProbeNumberAt(i + 1, n))
    return false;
  Begin(tokens_[i].begin);
  Head(tokens_[i].begin, tokens_[i].end);
  std::size_t k = i + 1;
  AddProbe(n, tokens_[k].begin, tokens_[k].end);
  while (JoinerAt(k + 1) && ProbeNumberAt(k + 2, n)) {
    k += 2;
    AddProbe(n, tokens_[k].begin, tokens_[k].end);
  }
  next = k + 1;
  return true;
}

// "U4 pin 10", "U4 pins 10, 11", "U4 pad 10", "U4 ball#10", "U9 pin42",
// "U9 p42".
bool LogReader::PinList(std::size_t i, std::size_t &next) {
  const std::string_view part = View(tokens_[i]);
  if (!IsWordAt(i + 1) || !PartLike(part))
    return false;
  std::uint32_t n = 0;
  std::size_t k = 0;
  const std::string_view w1 = View(tokens_[i + 1]);
  if (PinWord(w1) && PinNumberAt(i + 2, n))
    k = i + 2;
  else if (GluedPin(w1, n) && !index_.Part(w1, false))
    k = i + 1;
  else
    return false;
  Begin(tokens_[i].begin);
  Head(tokens_[i].begin, tokens_[i].end);
  if (k == i + 2)
    Head(tokens_[i + 1].begin, tokens_[i + 1].end);
  AddPin(part, n, tokens_[k].begin, tokens_[k].end);
  while (JoinerAt(k + 1) && PinNumberAt(k + 2, n)) {
    k += 2;
    AddPin(part, n, tokens_[k].begin, tokens_[k].end);
  }
  next = k + 1;
  return true;
}

// "R31 to R33", "R31 - R33", "R31 ~ R33", "R31 .. R33".
bool LogReader::WordRange(std::size_t i, std::size_t &next) {
  if (i + 2 >= tokens_.size() || !IsWordAt(i + 2))
    return false;
  const Token &mid = tokens_[i + 1];
  const bool joins = mid.kind == TokenKind::Dash || mid.kind == TokenKind::Tilde || mid.kind == TokenKind::Dots ||
                     (mid.kind == TokenKind::Word && !shortLine_ &&
                      (IsWord(View(mid), "to") || IsWord(View(mid), "thru") || IsWord(View(mid), "through")));
  if (!joins || !Range(tokens_[i].begin, View(tokens_[i]), View(tokens_[i + 2]), tokens_[i + 2].end))
    return false;
  next = i + 3;
  return true;
}

// Designators of one prefix from `from` to `to`, the text from b to e: each
// a row, those the board lacks not on this board.
bool LogReader::Range(std::size_t b, std::string_view from, std::string_view to, std::size_t e) {
  std::string_view p1, p2;
  std::uint32_t n1 = 0, n2 = 0;
  if (!SplitDesignator(from, p1, n1) || !SplitDesignator(to, p2, n2) || p1 != p2 || n2 <= n1 ||
      n2 - n1 >= kLongestRange)
    return false;
  Begin(b);
  Head(b, e);
  std::string name;
  for (std::uint32_t n = n1; n <= n2; ++n) {
    name.assign(p1);
    name += std::to_string(n);
    AddPart(name, e, e);
  }
  return true;
}

// One word alone. A word that was one item before is that item again, by
// one look-up: in a long report the same names come on many lines.
bool LogReader::Word(const Token &t, bool probePlace) {
  const std::string_view w = View(t);
  if (w.size() > kLongestItemWord)
    return false;
  // In a report a number is a step, a value, a limit or a date.
  if (!alone_ && AllDigits(w))
    return false;
  Begin(t.begin);
  if (const auto known = itemOfWord_.find(w); known != itemOfWord_.end()) {
    Mention(known->second, t.begin, t.end);
    return true;
  }
  const Made made = ReadWord(t, w, probePlace);
  if (made == Made::OneItem && itemOfWord_.size() < kMostWordsKnown)
    itemOfWord_.emplace(w, lineRows_.back());
  return made != Made::Nothing;
}

// The board's names first, exactly, then without regard to case, then the
// spellings of several items in one word, then what is in the form of an
// item though this board lacks it.
LogReader::Made LogReader::ReadWord(const Token &t, std::string_view w, bool probePlace) {
  std::uint32_t n = 0;
  std::string_view part;
  if (index_.Part(w, false)) {
    AddPart(w, t.begin, t.end);
    return Made::OneItem;
  }
  if (PinForm(w, part, n) && index_.HasPin(index_.Part(part, false), n)) {
    AddPin(part, n, t.begin, t.end);
    return Made::OneItem;
  }
  if (AddNet(w, !alone_, t.begin, t.end))
    return Made::OneItem;
  // Whether "#5" is a probe or a counter depends on where it stands: it is
  // never known as one item.
  const bool hash = w.front() == '#' && WholeNumber(w.substr(1), n);
  if (hash && !probePlace)
    return Made::Nothing; // a counter
  if (hash || (alone_ && WholeNumber(w, n)) || GluedProbe(w, n)) {
    AddProbe(n, t.begin, t.end);
    return Made::More;
  }
  FoldInto(folded_, w);
  if (index_.Part(folded_, true)) {
    AddPart(w, t.begin, t.end);
    return Made::OneItem;
  }
  if (PinForm(w, part, n) && index_.HasPin(index_.AnyCasePart(part), n)) {
    AddPin(part, n, t.begin, t.end);
    return Made::OneItem;
  }
  if (AddNet(folded_, !alone_, t.begin, t.end))
    return Made::OneItem;
  if (InWordList(t, w))
    return Made::More;
  if (PinForm(w, part, n) && PartLike(part)) {
    AddPin(part, n, t.begin, t.end);
    return Made::OneItem;
  }
  if (LikelyDesignator(w)) {
    AddPart(w, t.begin, t.end);
    return Made::OneItem;
  }
  return Made::Nothing;
}

// Several items in one word: "U4.10/11", "C8/C9", "R31-R33", "R31..R33",
// "R31~R33", and "C8/9" where the board has C9 but C8 no pin 9.
bool LogReader::InWordList(const Token &t, std::string_view w) {
  const std::size_t b = t.begin;
  // A range.
  for (std::string_view mark : {".."sv, "~"sv, "-"sv}) {
    const std::size_t at = w.find(mark);
    if (at != std::string_view::npos && at > 0 && Range(b, w.substr(0, at), w.substr(at + mark.size()), t.end))
      return true;
  }
  const std::size_t slash = w.find('/');
  if (slash == std::string_view::npos || slash == 0)
    return false;
  // "U4.10/11": a pin, then more pins of its part.
  const std::size_t mark = w.find_first_of(".:-");
  std::uint32_t n = 0;
  if (mark != std::string_view::npos && mark < slash && PartLike(w.substr(0, mark))) {
    const std::string_view part = w.substr(0, mark);
    std::vector<std::pair<std::size_t, std::size_t>> numbers;
    std::size_t at = mark + 1;
    for (;;) {
      const std::size_t end = std::min(w.find('/', at), w.size());
      if (!WholeNumber(w.substr(at, end - at), n) || n > 0xFFFF)
        return false;
      numbers.push_back({at, end});
      if (end == w.size())
        break;
      at = end + 1;
    }
    Head(b, b + mark + 1);
    for (const auto &[x, y] : numbers) {
      WholeNumber(w.substr(x, y - x), n);
      AddPin(part, n, b + x, b + y);
    }
    return true;
  }
  // "C8/C9/C10": parts; a bare number takes the first one's letters.
  std::string_view prefix;
  std::uint32_t first = 0;
  const std::string_view head = w.substr(0, slash);
  if (!PartLike(head))
    return false;
  const bool numbered = SplitDesignator(head, prefix, first);
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  std::size_t at = 0;
  std::string name;
  for (;;) {
    const std::size_t end = std::min(w.find('/', at), w.size());
    const std::string_view piece = w.substr(at, end - at);
    if (PartLike(piece)) {
    } else if (numbered && AllDigits(piece) && piece.size() <= 4 &&
               index_.AnyCasePart(std::string(prefix) + std::string(piece))) {
    } else {
      return false;
    }
    pieces.push_back({at, end});
    if (end == w.size())
      break;
    at = end + 1;
  }
  for (const auto &[x, y] : pieces) {
    const std::string_view piece = w.substr(x, y - x);
    name = AllDigits(piece) ? std::string(prefix) + std::string(piece) : std::string(piece);
    Begin(b + x);
    AddPart(name, b + x, b + y);
  }
  return true;
}

void LogReader::Other(const Token &t) {
  const std::string_view w = View(t);
  ++result_.otherWords;
  if (DesignatorShaped(w))
    AddSpan(result_.unnamed, t.begin, t.end, kNoRow);
  if (w.size() > kLongestItemWord)
    return;
  const auto it = seen_.find(w);
  if (it != seen_.end()) {
    ++result_.others[it->second].times;
  } else if (result_.others.size() < kMostOtherWordsListed) {
    seen_.emplace(w, static_cast<std::uint32_t>(result_.others.size()));
    result_.others.push_back({std::string(w), 1});
  }
}

// ------------------------------------------------------------------ rows

void LogReader::AddSpan(std::vector<TextSpan> &spans, std::size_t b, std::size_t e, std::uint32_t row) {
  if (spans.size() >= kMostSpans || e > 0xFFFFFFFFu) {
    result_.spansCut = true;
    return;
  }
  spans.push_back({static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(e - b), row});
}

template <typename Fill>
void LogReader::Add(char kind, std::string_view item, std::size_t b, std::size_t e, Fill &&fill) {
  key_.assign(1, kind);
  key_ += item;
  const auto [it, fresh] = rowOf_.try_emplace(key_, static_cast<std::uint32_t>(result_.rows.size()));
  const std::uint32_t k = it->second;
  if (fresh) {
    FindRow row;
    fill(row);
    if (row.item.empty())
      row.item = std::string(item);
    row.written = written_.empty() ? std::string(text_.substr(from_, std::max(e, from_) - from_)) : written_;
    result_.rows.push_back(std::move(row));
    tally_.push_back({});
  }
  Mention(k, b, e);
}

void LogReader::Mention(std::uint32_t k, std::size_t b, std::size_t e) {
  FindRow &row = result_.rows[k];
  ++row.times;
  if ((row.lines.empty() || row.lines.back() != line_) && row.lines.size() < kMostLinesListed)
    row.lines.push_back(line_);
  lineRows_.push_back(k);
  for (const Token &h : heads_)
    AddSpan(result_.spans, h.begin, h.end, k);
  if (e > b)
    AddSpan(result_.spans, b, e, k);
}

void LogReader::AddPart(std::string_view name, std::size_t b, std::size_t e) {
  const FindIndex::PartRanges *part = index_.AnyCasePart(name);
  Add('P', part ? std::string_view(part->name) : name, b, e, [&](FindRow &row) {
    row.kind = FindKind::Part;
    if (part && !index_.AsPart(name, false, row)) {
      FoldInto(folded_, name);
      index_.AsPart(folded_, true, row);
    }
  });
}

void LogReader::AddPin(std::string_view partName, std::uint32_t pinNo, std::size_t b, std::size_t e) {
  const FindIndex::PartRanges *part = index_.AnyCasePart(partName);
  std::string item(part ? std::string_view(part->name) : partName);
  item += '.';
  item += std::to_string(pinNo);
  Add('I', item, b, e, [&](FindRow &row) {
    index_.PinOfPart(part, pinNo, row);
    if (part)
      row.pinOf = std::string(partName);
  });
}

void LogReader::AddProbe(std::uint32_t number, std::size_t b, std::size_t e) {
  Add('#', std::to_string(number), b, e, [&](FindRow &row) { index_.Probe(number, row); });
}

bool LogReader::AddNet(std::string_view name, bool context, std::size_t b, std::size_t e) {
  const bool exact = index_.Net(name, false) != nullptr;
  const FindIndex::NetRange *net = exact ? index_.Net(name, false) : index_.Net(name, true);
  if (!net)
    return false;
  Add('N', net->name, b, e, [&](FindRow &row) {
    index_.AsNet(name, !exact, row);
    row.context = context;
  });
  return true;
}

void LogReader::EndLine() {
  for (std::uint32_t k : lineRows_) {
    Tally &t = tally_[k];
    if (t.lastLine == line_)
      continue;
    t.lastLine = line_;
    (verdict_ == Verdict::Fail ? t.fail : verdict_ == Verdict::Pass ? t.pass : t.plain)++;
  }
  if (verdict_ == Verdict::Fail)
    ++result_.counts.failures;
}

void LogReader::Finish() {
  FindCounts &c = result_.counts;
  for (std::size_t k = 0; k < result_.rows.size(); ++k) {
    FindRow &row = result_.rows[k];
    const Tally &t = tally_[k];
    if (row.found.Empty()) {
      row.state = FindState::NotOnBoard;
      row.context = false;
      ++c.notOnBoard;
    } else if (row.context) {
      row.state = FindState::Context;
      ++c.context;
    } else if (t.fail == 0 && t.plain == 0 && t.pass > 0) {
      row.state = FindState::Passed;
      ++c.passed;
    } else {
      row.state = FindState::Found;
      ++c.found;
    }
    if (row.state != FindState::Found)
      continue;
    result_.all.pins.insert(result_.all.pins.end(), row.found.pins.begin(), row.found.pins.end());
    result_.all.nails.insert(result_.all.nails.end(), row.found.nails.begin(), row.found.nails.end());
    result_.all.boxes.insert(result_.all.boxes.end(), row.found.boxes.begin(), row.found.boxes.end());
  }
  c.unread = result_.otherWords;
  SortUnique(result_.all.pins);
  SortUnique(result_.all.nails);
  SortUnique(result_.all.boxes);
  auto byOffset = [](const TextSpan &a, const TextSpan &b) { return a.offset < b.offset; };
  std::stable_sort(result_.spans.begin(), result_.spans.end(), byOffset);
}

} // namespace kelvo
