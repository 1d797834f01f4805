// A report file's bytes as the text the finder reads: testers' PCs save
// logs as UTF-16 as often as as 8-bit text. The finder reads 8-bit text; a
// character beyond Latin-1 becomes a byte that names nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo {

enum class TextEncoding : std::uint8_t { Latin1, Utf8, Utf16LE, Utf16BE };

struct ReportText {
  std::string text; // 8-bit, one byte a character
  TextEncoding encoding = TextEncoding::Latin1;
  // False when the bytes hold no text: nothing, only white space, or binary
  // data (control characters where text has letters).
  bool hasText = false;
};

// The byte a character beyond Latin-1 becomes (the ASCII substitute).
inline constexpr char kNoCharacter = '\x1A';

struct TextKind {
  TextEncoding encoding = TextEncoding::Latin1;
  bool hasText = false; // as ReportText's
};

// Decodes text[from, end), a report file's bytes, to 8-bit text where they
// stand: no encoding spends less than a byte a character, so a report of
// 100 MB never needs a second copy. What stands before `from` is kept; what
// it tells is of the decoded part alone. Reads a byte-order mark (UTF-8,
// UTF-16 LE or BE); without one, UTF-16 is told by its zero bytes and UTF-8
// by its valid sequences, and anything else is taken as 8-bit text as it
// stands.
TextKind DecodeInPlace(std::string &text, std::size_t from = 0);

// A decoded copy of `bytes`, as DecodeInPlace reads them.
ReportText ReportTextOf(std::string_view bytes);

} // namespace kelvo
