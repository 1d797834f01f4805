// One find, from the text to what is drawn: the text, the match of it that
// runs away from the window and its generation, the result and the board it
// was found on, each row's tick and colour, the groups drawn, and the lines
// that a legend or a log prints. The find panel shows it, the find
// controller owns it, the printed page and the headless run read it; no
// widget keeps a copy of any of it.
//
// A match is asked for by generation: every new text or board starts one,
// and a result delivered for an older generation than the newest is dropped,
// so a slow match that finishes late never replaces a newer one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/Find.h"

namespace kelvo {

class FindSession {
public:
  FindSession();

  // The board to match against; null while none is loaded. A new board
  // empties the text, the result and the ticks: their slots name items of
  // the board that went.
  void SetIndex(std::shared_ptr<const FindIndex> index);
  const std::shared_ptr<const FindIndex> &Index() const { return index_; }

  // The text as the matcher reads it (8-bit characters); a new text starts a
  // new generation.
  void SetText(std::string text);
  const std::string &Text() const { return *text_; }

  // What a match runs on, away from the window.
  struct Match {
    std::uint64_t generation = 0;
    std::shared_ptr<const FindIndex> index;
    std::shared_ptr<const std::string> text;
    // The reading itself; safe on any thread, it touches only its inputs.
    std::shared_ptr<const FindResult> Run() const;
  };
  // The match to start now: none while one runs or when the result is of
  // the newest generation already. Starting it marks the session matching.
  std::optional<Match> NextMatch();
  // A match's result. True when it became the session's result; a result
  // of an older generation is dropped (and NextMatch then has the newer).
  bool Deliver(std::uint64_t generation, std::shared_ptr<const FindIndex> index,
               std::shared_ptr<const FindResult> result);
  // Runs the whole find here and now (the headless run, a test).
  void MatchNow();
  bool Matching() const { return running_; }
  std::uint64_t Generation() const { return generation_; }

  // What was found last, and the board it was found on (null for none).
  const FindResult &Result() const { return *result_; }
  const std::shared_ptr<const FindResult> &SharedResult() const { return result_; }
  const FindIndex *ResultIndex() const { return resultIndex_.get(); }
  // True when the result is of the board the session matches against now.
  bool ResultIsCurrent() const { return resultIndex_ && resultIndex_ == index_; }
  // True when the result is of the text held now, too: its offsets point
  // into Text().
  bool ResultIsOfText() const { return ResultIsCurrent() && delivered_ == generation_; }
  int Rows() const { return static_cast<int>(result_->rows.size()); }

  // A row's tick box (a new result keeps the ticks of rows that come again,
  // by kind and spelling; a context row starts unticked) and its colour (0
  // for a row that found nothing).
  bool Ticked(int row) const;
  void SetTicked(int row, bool ticked);
  Color RowColor(int row) const;
  const std::vector<Color> &RowColors() const { return colors_; }

  // What is drawn: the ticked rows that found something, each in its colour.
  std::vector<MarkGroup> Groups() const;
  // The row after `from` (-1 for none) going `by` (1 or -1), round the end,
  // that found something and is ticked; -1 when there is none.
  int Step(int from, int by) const;
  // A row whose item can take a note: a pin or part row that found it, a
  // probe row that found a nail.
  bool Markable(int row) const;

  // A row as a legend or a log prints it, with the colour it is drawn in (0
  // for a row not drawn: context, unticked, or not found).
  struct Line {
    Color color = 0;
    std::string text;
  };
  std::vector<Line> Lines() const;

private:
  void TakeResult(std::shared_ptr<const FindIndex> index, std::shared_ptr<const FindResult> result);

  std::shared_ptr<const FindIndex> index_;
  std::shared_ptr<const std::string> text_;
  std::uint64_t generation_ = 0; // of the text and board
  std::uint64_t delivered_ = 0;  // the generation of the result held
  std::uint64_t requested_ = 0;  // the generation last handed out
  bool running_ = false;
  std::shared_ptr<const FindResult> result_;
  std::shared_ptr<const FindIndex> resultIndex_;
  std::vector<Color> colors_;
  std::vector<bool> ticked_;
};

} // namespace kelvo
