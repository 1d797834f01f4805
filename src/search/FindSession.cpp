/*
 * Keeps one find's state between the text box and the drawing: the current text and board, a
 * generation number, the result held and its board, and each row's colour and tick. SetText and
 * SetIndex each bump the generation. NextMatch hands out a Match holding the inputs of that
 * generation, Match::Run produces a result wherever it is called, and Deliver takes that result
 * only if its generation is still the newest. TakeResult swaps in the new rows, recomputes colours
 * and carries over ticks from rows of the old result with the same kind and spelling. result_
 * always points at a result, empty when there is none, so Rows() and Result() need no null check.
 */
#include "search/FindSession.h"

#include <map>
#include <utility>

namespace kelvo {

namespace {

// One shared empty result, created on first use. It stands in for "no result", so result_ is never
// null.
std::shared_ptr<const FindResult> NoResult() {
  static const auto none = std::make_shared<const FindResult>();
  return none;
}

} // namespace

// With no board loaded, the result is the shared empty one and the text is not read.
std::shared_ptr<const FindResult> FindSession::Match::Run() const {
  if (!index)
    return NoResult();
  return std::make_shared<const FindResult>(index->Find(*text));
}

FindSession::FindSession() : text_(std::make_shared<const std::string>()), result_(NoResult()) {}

void FindSession::SetIndex(std::shared_ptr<const FindIndex> index) {
  index_ = std::move(index);
  text_ = std::make_shared<const std::string>();
  ++generation_;
  // The result goes now, not when the next match comes back: its slots
  // name items of the board that went. An empty text finds nothing, so
  // the session is up to date at once.
  TakeResult(nullptr, NoResult());
  delivered_ = generation_;
}

void FindSession::SetText(std::string text) {
  text_ = std::make_shared<const std::string>(std::move(text));
  ++generation_;
}

// requested_ records which generation is in flight, so Deliver can tell whether to clear running_.
// A second call returns nothing until Deliver clears it or MatchNow resets it.
std::optional<FindSession::Match> FindSession::NextMatch() {
  if (running_ || delivered_ == generation_)
    return std::nullopt;
  running_ = true;
  requested_ = generation_;
  return Match{generation_, index_, text_};
}

bool FindSession::Deliver(std::uint64_t generation, std::shared_ptr<const FindIndex> index,
                          std::shared_ptr<const FindResult> result) {
  // running_ is cleared only for the generation handed out last. The result may still be dropped
  // below if the text or board changed meanwhile, and NextMatch will then hand out the newer
  // generation.
  if (generation == requested_)
    running_ = false;
  // Only the newest generation's result is taken: one of an older text or
  // board, however late it comes, is dropped.
  if (generation != generation_ || generation <= delivered_)
    return false;
  delivered_ = generation;
  TakeResult(std::move(index), std::move(result));
  return true;
}

// running_ is cleared first so that a match still out on another thread does not block this one.
// The match then runs and is delivered on the calling thread.
void FindSession::MatchNow() {
  running_ = false;
  if (std::optional<Match> m = NextMatch())
    Deliver(m->generation, m->index, m->Run());
}

// Ticks are keyed by kind and spelling. If two old rows share a key, the later row's tick is the
// one kept. Rows with no earlier twin get TickedByDefault.
void FindSession::TakeResult(std::shared_ptr<const FindIndex> index, std::shared_ptr<const FindResult> result) {
  // The ticks the user left on rows that come again.
  std::map<std::pair<FindKind, std::string>, bool> before;
  for (std::size_t k = 0; k < result_->rows.size(); ++k)
    before[{result_->rows[k].kind, result_->rows[k].written}] = ticked_[k];
  resultIndex_ = std::move(index);
  result_ = result ? std::move(result) : NoResult();
  colors_ = kelvo::RowColors(*result_);
  ticked_.clear();
  ticked_.reserve(result_->rows.size());
  for (const FindRow &row : result_->rows) {
    const auto it = before.find({row.kind, row.written});
    ticked_.push_back(it != before.end() ? it->second : TickedByDefault(row));
  }
}

bool FindSession::Ticked(int row) const { return row >= 0 && row < Rows() && ticked_[static_cast<std::size_t>(row)]; }

void FindSession::SetTicked(int row, bool ticked) {
  if (row >= 0 && row < Rows())
    ticked_[static_cast<std::size_t>(row)] = ticked;
}

Color FindSession::RowColor(int row) const {
  return row >= 0 && row < Rows() ? colors_[static_cast<std::size_t>(row)] : Color{0};
}

std::vector<MarkGroup> FindSession::Groups() const {
  if (!ResultIsCurrent())
    return {};
  return FoundGroups(*result_, colors_, ticked_);
}

// The double modulo keeps the index in range for negative steps. Example with 5 rows, from 3, by
// 1: rows 4, 0, 1, 2, 3 are tried in turn. An out-of-range from starts just before row 0 when
// going forward, or just past the last row when going back, so every row is tried once.
int FindSession::Step(int from, int by) const {
  const int rows = Rows();
  if (rows == 0 || by == 0)
    return -1;
  if (from < 0 || from >= rows)
    from = by > 0 ? -1 : rows;
  for (int k = 1; k <= rows; ++k) {
    const int row = ((from + by * k) % rows + rows) % rows;
    if (!result_->rows[static_cast<std::size_t>(row)].found.Empty() && Ticked(row))
      return row;
  }
  return -1;
}

// Net rows are never markable. A probe row needs a nail, since pins alone do not count.
bool FindSession::Markable(int row) const {
  if (row < 0 || row >= Rows())
    return false;
  const FindRow &r = result_->rows[static_cast<std::size_t>(row)];
  switch (r.kind) {
  case FindKind::Pin:
    return !r.found.pins.empty();
  case FindKind::Part:
    return !r.found.Empty();
  case FindKind::Probe:
    return !r.found.nails.empty(); // a note goes on the probe's nail
  case FindKind::Net:
    break;
  }
  return false;
}

// A row keeps its colour only while it is ticked. No lines are produced at all while the result
// belongs to a different board than the one held now.
std::vector<FindSession::Line> FindSession::Lines() const {
  std::vector<Line> lines;
  if (!ResultIsCurrent())
    return lines;
  lines.reserve(result_->rows.size());
  for (int k = 0; k < Rows(); ++k) {
    const bool drawn = RowColor(k) != 0 && Ticked(k);
    lines.push_back(
        {drawn ? RowColor(k) : Color{0}, resultIndex_->RowLine(result_->rows[static_cast<std::size_t>(k)])});
  }
  return lines;
}

} // namespace kelvo
