// The tokeniser of a tester's report: lines, the cells of a table row (as
// a CSV reader splits them, quotes and doubled quotes included), and the
// tokens of a stretch of text, each an offset range into the text so that
// nothing is copied. Brackets, quotes and sentence punctuation around a word
// are left out of it: "(U5.12)," is the word "U5.12".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kelvo::reading {

enum class TokenKind : std::uint8_t {
  Word,
  Comma, // "," or ";"
  Amp,   // "&"
  Slash, // "/" alone
  Dash,  // "-" alone
  Tilde, // "~" alone
  Dots,  // ".." alone
};

struct Token {
  std::size_t begin = 0;
  std::size_t end = 0;
  TokenKind kind = TokenKind::Word;
  // A tab or a "|" stands before it: it starts a column of a table without
  // a header.
  bool column = false;
};

// Where one token ends and another may start.
inline bool IsBreak(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\xA0' || c == '|' ||
         c == '=' || c == ',' || c == ';' || c == '&';
}

// The longest stretch read as one line: a longer line (a paste of binary
// data) is read in pieces, so that its tokens never take more room than this.
inline constexpr std::size_t kLongestLine = 1u << 16;

// Lines in turn: ended by "\n", "\r\n" or a lone "\r"; numbered from 1. A
// line longer than kLongestLine comes in pieces under one number, each cut
// where a token may end (a longer token is never cut).
class Lines {
public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool Next(std::size_t &begin, std::size_t &end, std::uint32_t &number);

private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::uint32_t number_ = 0;
  bool inLine_ = false; // the last piece did not end its line
};

// The tokens of text[begin, end), appended to `out`.
void Tokenise(std::string_view text, std::size_t begin, std::size_t end, std::vector<Token> &out);

// The separator of a table row: a tab, else a semicolon where there are more
// of them than commas, else a comma; 0 for none.
char DelimiterOf(std::string_view line);

// A cell of a table row: its text without the quotes around it.
struct Cell {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The cells of text[begin, end) split at `delimiter` as a CSV reader does: a
// quoted cell may hold the delimiter, and a doubled quote in it is a quote.
void SplitCells(std::string_view text, std::size_t begin, std::size_t end, char delimiter, std::vector<Cell> &out);

} // namespace kelvo::reading
