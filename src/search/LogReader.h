// The reader of a tester's report: a grammar over the tokens of each line
// (or of each cell of a table with a header row), the rows it names, and
// the words it could not read. One pass over the text; the tokens of one
// line at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "search/Find.h"
#include "search/Spelling.h"
#include "search/Tokens.h"

namespace kelvo {

class LogReader {
public:
  LogReader(const FindIndex &index, std::string_view text, FindResult &result);
  void Read();

private:
  using Token = reading::Token;
  using TokenKind = reading::TokenKind;

  // What each column of a table holds.
  enum class Role : std::uint8_t { Other, Designator, Pin, Probe, Net, Result, Serial };

  struct Tally {
    std::uint32_t fail = 0, pass = 0, plain = 0;
    std::uint32_t lastLine = 0;
  };

  // ---- lines and tables (LogTable.cpp)
  bool TakeHeader(std::size_t begin, std::size_t end);
  void ReadTableRow();
  void ReadCell(const reading::Cell &cell);
  bool DesignatorAndPin(const reading::Cell &part, const reading::Cell &pin);
  void ProbeCell(const reading::Cell &cell);
  bool NetCell(const reading::Cell &cell);
  void EndLine();

  // ---- the grammar (LogReader.cpp)
  void ReadTokens(bool cell);
  std::string_view View(const Token &t) const { return text_.substr(t.begin, t.end - t.begin); }
  std::string_view ViewAt(std::size_t k) const;
  bool IsWordAt(std::size_t k) const { return k < tokens_.size() && tokens_[k].kind == TokenKind::Word; }
  bool JoinerAt(std::size_t k) const;
  bool ProbeNumberAt(std::size_t k, std::uint32_t &n) const;
  bool PinNumberAt(std::size_t k, std::uint32_t &n) const;
  bool PartLike(std::string_view w) const;
  bool Serial(std::size_t i, std::size_t &next);
  bool ProbeList(std::size_t i, std::size_t &next);
  bool PinList(std::size_t i, std::size_t &next);
  bool WordRange(std::size_t i, std::size_t &next);
  bool Word(const Token &t, bool probePlace);
  // What a word made the first time: nothing, one item (the same wherever
  // it stands), or more (a probe, which depends on the place, or several).
  enum class Made : std::uint8_t { Nothing, OneItem, More };
  Made ReadWord(const Token &t, std::string_view w, bool probePlace);
  bool InWordList(const Token &t, std::string_view w);
  bool Range(std::size_t b, std::string_view from, std::string_view to, std::size_t e);
  void Other(const Token &t);
  void VerdictOfWords(std::size_t from, std::size_t to);

  // ---- rows
  // A construct starts at `from`; the words it shares among its rows.
  void Begin(std::size_t from) {
    from_ = from;
    heads_.clear();
    written_.clear();
  }
  void Head(std::size_t b, std::size_t e) { heads_.push_back({b, e, TokenKind::Word}); }
  // A row of this kind and item, written from the construct's start to `e`;
  // `fill` finds its items the first time.
  template <typename Fill> void Add(char kind, std::string_view item, std::size_t b, std::size_t e, Fill &&fill);
  void AddPart(std::string_view name, std::size_t b, std::size_t e);
  void AddPin(std::string_view part, std::uint32_t pinNo, std::size_t b, std::size_t e);
  void AddProbe(std::uint32_t number, std::size_t b, std::size_t e);
  bool AddNet(std::string_view name, bool context, std::size_t b, std::size_t e);
  // One more mention of row `k`, the text from b to e.
  void Mention(std::uint32_t k, std::size_t b, std::size_t e);
  void AddSpan(std::vector<TextSpan> &spans, std::size_t b, std::size_t e, std::uint32_t row);
  void Finish();

  const FindIndex &index_;
  std::string_view text_;
  FindResult &result_;
  bool alone_ = false; // the text is one word

  std::uint32_t line_ = 0;
  spelling::Verdict verdict_ = spelling::Verdict::None;
  bool shortLine_ = false; // a short's two ends are no range
  std::vector<Token> tokens_;
  std::vector<reading::Cell> cells_;
  std::vector<std::uint32_t> lineRows_;

  std::vector<Role> roles_; // of the table's columns; empty: no table
  char delimiter_ = 0;

  std::size_t from_ = 0;
  std::vector<Token> heads_;
  std::string written_; // a row's text where it is not one stretch (a table's part and pin)
  std::string folded_, key_;

  std::unordered_map<std::string, std::uint32_t> rowOf_;
  std::vector<Tally> tally_;
  // Words that named nothing: listed at that place of others, or not listed.
  std::unordered_map<std::string_view, std::uint32_t> seen_;
  // Words known to name nothing wherever they stand (neither alone nor as
  // the part of a pin list): most words of a long report ("STEP",
  // "measured", "PASS") come again on every line, and the first time costs
  // a score of look-ups. At most kMostWordsKnown of them.
  std::unordered_set<std::string_view> namesNothing_;
  // Words that were one item, by its row; at most kMostWordsKnown.
  std::unordered_map<std::string_view, std::uint32_t> itemOfWord_;
  void KnowNamesNothing(std::string_view w);
};

} // namespace kelvo
