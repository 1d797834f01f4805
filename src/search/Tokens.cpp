/*
 * Splits a report's text into lines, the tokens of a line and the cells of a table row, and each
 * result is an offset range into the caller's text. Lines::Next is called in a loop and hands out
 * one line, or one piece of an over-long line, per call. The caller then passes that range to
 * Tokenise, or to DelimiterOf and SplitCells. Tokenise and the line cutter both split at IsBreak,
 * so a cut made by Next never falls inside a token.
 */
#include "search/Tokens.h"

#include <algorithm>

namespace kelvo::reading {

bool Lines::Next(std::size_t &begin, std::size_t &end, std::uint32_t &number) {
  if (at_ >= text_.size())
    return false;
  // The number goes up only when the last piece ended its line, so every piece of a cut line
  // shares one number. It stops at the 32-bit maximum instead of wrapping to 0.
  if (!inLine_ && number_ < 0xFFFFFFFFu)
    ++number_;
  number = number_;
  begin = at_;
  std::size_t stop = std::min(text_.size(), at_ + kLongestLine);
  std::size_t i = at_;
  while (i < stop && text_[i] != '\n' && text_[i] != '\r')
    ++i;
  // True only when the scan hit the length cap with more text left and no line end at the cap.
  if (i == stop && stop < text_.size() && text_[i] != '\n' && text_[i] != '\r') {
    // Too long: cut where a token may end, and go on in the same line.
    std::size_t cut = i;
    while (cut > at_ && !IsBreak(text_[cut - 1]))
      --cut;
    // No break in the whole stretch means one token is longer than the cap, so the piece is
    // stretched forward to that token's end.
    if (cut == at_) {
      cut = i;
      while (cut < text_.size() && !IsBreak(text_[cut]) && text_[cut] != '\n' && text_[cut] != '\r')
        ++cut;
    }
    end = cut;
    at_ = end;
    inLine_ = true;
    return true;
  }
  end = i;
  if (i < text_.size() && text_[i] == '\r')
    ++i;
  // A "\n" is taken only straight after the line's text or after the "\r" just taken. With
  // "ab\r\ncd", end is 2 and i goes from 3 to 4, so "\r\n" counts as one line end.
  if (i < text_.size() && text_[i] == '\n' && (i == end || text_[i - 1] == '\r'))
    ++i;
  at_ = i;
  inLine_ = false;
  return true;
}

namespace {

bool Space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\xA0' || c == '|' ||
         c == '=';
}
bool Opener(char c) {
  return c == '(' || c == '[' || c == '{' || c == '<' || c == '"' || c == '\'' || c == '`' || c == '*';
}
bool Closer(char c) {
  return c == ')' || c == ']' || c == '}' || c == '>' || c == '"' || c == '\'' || c == '`' || c == '*' || c == '.' ||
         c == ':' || c == '!' || c == '?';
}

} // namespace

void Tokenise(std::string_view text, std::size_t begin, std::size_t end, std::vector<Token> &out) {
  std::size_t i = begin;
  bool column = false;
  while (i < end) {
    const char c = text[i];
    if (Space(c)) {
      // A tab or "|" anywhere in the run of blanks before a token marks that token as starting a
      // column.
      column = column || c == '\t' || c == '|';
      ++i;
      continue;
    }
    if (c == ',' || c == ';' || c == '&') {
      out.push_back({i, i + 1, c == '&' ? TokenKind::Amp : TokenKind::Comma, column});
      column = false;
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < end && !IsBreak(text[j]))
      ++j;
    const std::size_t before = out.size();
    const std::string_view chunk = text.substr(i, j - i);
    if (chunk == "-" || chunk == "--" || chunk == "\x96")
      out.push_back({i, j, TokenKind::Dash});
    else if (chunk == "~")
      out.push_back({i, j, TokenKind::Tilde});
    else if (chunk == "/")
      out.push_back({i, j, TokenKind::Slash});
    else if (chunk == "..")
      out.push_back({i, j, TokenKind::Dots});
    else {
      std::size_t b = i, e = j;
      while (b < e && Opener(text[b]))
        ++b;
      while (e > b && Closer(text[e - 1]))
        --e;
      // A chunk made only of brackets or punctuation, such as "()", gives no token, and its column
      // mark passes on to the next token.
      if (e > b)
        out.push_back({b, e, TokenKind::Word});
    }
    if (out.size() > before) {
      out.back().column = column;
      column = false;
    }
    i = j;
  }
}

char DelimiterOf(std::string_view line) {
  std::size_t commas = 0, semicolons = 0;
  for (char c : line) {
    if (c == '\t')
      return '\t';
    commas += c == ',';
    semicolons += c == ';';
  }
  // Ties go to the comma: "a;b,c" has one of each and gives ','.
  if (semicolons > commas)
    return ';';
  return commas > 0 ? ',' : 0;
}

void SplitCells(std::string_view text, std::size_t begin, std::size_t end, char delimiter, std::vector<Cell> &out) {
  std::size_t i = begin;
  for (;;) {
    std::size_t b = i;
    while (b < end && text[b] == ' ')
      ++b;
    Cell cell;
    if (b < end && text[b] == '"') {
      // Quoted: up to the quote that is not doubled; what follows it up to
      // the delimiter is not the cell's.
      std::size_t q = b + 1;
      // A quote followed by another quote is skipped as a pair. A quote with no closing quote runs
      // the cell to `end`.
      while (q < end && !(text[q] == '"' && (q + 1 >= end || text[q + 1] != '"')))
        q += text[q] == '"' ? 2 : 1;
      // The range keeps any doubled quotes as written, so the caller has to undouble them.
      cell = {b + 1, std::min(q, end)};
      i = q;
      while (i < end && text[i] != delimiter)
        ++i;
    } else {
      i = b;
      while (i < end && text[i] != delimiter)
        ++i;
      std::size_t e = i;
      while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\r'))
        --e;
      cell = {b, e};
    }
    out.push_back(cell);
    // Empty input still gives one empty cell, and a delimiter at the end gives a last, empty cell.
    if (i >= end)
      return;
    ++i; // the delimiter
  }
}

} // namespace kelvo::reading
