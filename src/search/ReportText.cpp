#include "search/ReportText.h"

#include <algorithm>

namespace kelvo {
namespace {

char Byte(std::uint32_t c) { return c <= 0xFF ? static_cast<char>(c) : kNoCharacter; }

// Decoding in place: a character never takes more bytes as 8-bit text than
// it did in the file, so what is written never overtakes what is still to
// be read. Each returns the end of what it wrote.
std::size_t FromUtf16(std::string &t, std::size_t in, std::size_t out, bool little) {
  std::uint32_t previous = 0; // kept here: its bytes may have been written over
  for (; in + 1 < t.size(); in += 2) {
    const auto lo = static_cast<unsigned char>(t[in + (little ? 0 : 1)]);
    const auto hi = static_cast<unsigned char>(t[in + (little ? 1 : 0)]);
    const std::uint32_t u = lo | (hi << 8);
    // A surrogate pair is one character: its second half adds nothing.
    const bool second = u >= 0xDC00 && u <= 0xDFFF && previous >= 0xD800 && previous <= 0xDBFF;
    previous = u;
    if (!second)
      t[out++] = Byte(u);
  }
  return out;
}

// The length of the UTF-8 sequence at `i` and its character; 0 when it is
// not one.
std::size_t Utf8At(std::string_view b, std::size_t i, std::uint32_t &c) {
  const auto c0 = static_cast<unsigned char>(b[i]);
  std::size_t n = 0;
  if (c0 < 0x80) {
    c = c0;
    return 1;
  }
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    n = 2;
    c = c0 & 0x1F;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    n = 3;
    c = c0 & 0x0F;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    n = 4;
    c = c0 & 0x07;
  } else {
    return 0;
  }
  if (i + n > b.size())
    return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto ck = static_cast<unsigned char>(b[i + k]);
    if ((ck & 0xC0) != 0x80)
      return 0;
    c = (c << 6) | (ck & 0x3F);
  }
  // Overlong forms and surrogates are no characters.
  if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  return n;
}

// Valid UTF-8 with at least one sequence beyond ASCII.
bool LooksUtf8(std::string_view b) {
  bool beyond = false;
  std::uint32_t c = 0;
  for (std::size_t i = 0; i < b.size();) {
    const std::size_t n = Utf8At(b, i, c);
    if (n == 0)
      return false;
    beyond = beyond || n > 1;
    i += n;
  }
  return beyond;
}

std::size_t FromUtf8(std::string &t, std::size_t in, std::size_t out) {
  const std::string_view b(t);
  std::uint32_t c = 0;
  while (in < b.size()) {
    const std::size_t n = Utf8At(b, in, c);
    t[out++] = n == 0 ? kNoCharacter : Byte(c);
    in += n == 0 ? 1 : n;
  }
  return out;
}

// UTF-16 without a mark: most characters of a log are ASCII, whose high
// byte is zero, so zeros stand at every other place and nowhere else.
bool LooksUtf16(std::string_view b, bool &little) {
  if (b.size() < 4)
    return false;
  const std::size_t pairs = std::min<std::size_t>(b.size() / 2, 4096);
  std::size_t even = 0, odd = 0;
  for (std::size_t i = 0; i < pairs * 2; ++i)
    (i % 2 == 0 ? even : odd) += b[i] == '\0';
  little = odd > even;
  const std::size_t zeros = std::max(even, odd), others = std::min(even, odd);
  return zeros * 2 >= pairs && others * 8 <= zeros;
}

} // namespace

TextKind DecodeInPlace(std::string &text, std::size_t from) {
  TextKind r;
  const std::string_view bytes = std::string_view(text).substr(std::min(from, text.size()));
  bool little = false;
  std::size_t end = text.size();
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    r.encoding = TextEncoding::Utf8;
    end = FromUtf8(text, from + 3, from);
  } else if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
    little = bytes[0] == '\xFF';
    r.encoding = little ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    end = FromUtf16(text, from + 2, from, little);
  } else if (LooksUtf16(bytes, little)) {
    r.encoding = little ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    end = FromUtf16(text, from, from, little);
  } else if (LooksUtf8(bytes)) {
    r.encoding = TextEncoding::Utf8;
    end = FromUtf8(text, from, from);
  }
  text.resize(end);
  // Text has something to read, and few control characters: a picture or a
  // program has them everywhere. A decoded character beyond Latin-1 is
  // text, though its byte is a control.
  std::size_t graphic = 0, control = 0;
  for (std::size_t i = std::min(from, text.size()); i < text.size(); ++i) {
    const char ch = text[i];
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' &&
        (ch != kNoCharacter || r.encoding == TextEncoding::Latin1))
      ++control;
    else if (c > 0x20 && c != 0x7F && c != 0xA0)
      ++graphic;
  }
  r.hasText = graphic > 0 && control * 10 <= text.size() - std::min(from, text.size());
  return r;
}

ReportText ReportTextOf(std::string_view bytes) {
  ReportText r;
  r.text.assign(bytes);
  const TextKind kind = DecodeInPlace(r.text);
  r.encoding = kind.encoding;
  r.hasText = kind.hasText;
  return r;
}

} // namespace kelvo
