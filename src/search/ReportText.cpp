#include "search/ReportText.h"

#include <algorithm>

namespace kelvo {
namespace {

void Put(std::string &out, std::uint32_t c) { out.push_back(c <= 0xFF ? static_cast<char>(c) : kNoCharacter); }

void FromUtf16(std::string_view b, bool little, std::string &out) {
  out.reserve(b.size() / 2);
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(b[i + (little ? 0 : 1)]);
    const auto hi = static_cast<unsigned char>(b[i + (little ? 1 : 0)]);
    const std::uint32_t u = lo | (hi << 8);
    // A surrogate pair is one character: its second half adds nothing.
    if (u >= 0xDC00 && u <= 0xDFFF && i >= 2) {
      const auto plo = static_cast<unsigned char>(b[i - 2 + (little ? 0 : 1)]);
      const auto phi = static_cast<unsigned char>(b[i - 2 + (little ? 1 : 0)]);
      const std::uint32_t p = plo | (phi << 8);
      if (p >= 0xD800 && p <= 0xDBFF)
        continue;
    }
    Put(out, u);
  }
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

void FromUtf8(std::string_view b, std::string &out) {
  out.reserve(b.size());
  std::uint32_t c = 0;
  for (std::size_t i = 0; i < b.size();) {
    const std::size_t n = Utf8At(b, i, c);
    if (n == 0) {
      out.push_back(kNoCharacter);
      ++i;
      continue;
    }
    Put(out, c);
    i += n;
  }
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

ReportText ReportTextOf(std::string_view bytes) {
  ReportText r;
  bool little = false;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    r.encoding = TextEncoding::Utf8;
    FromUtf8(bytes.substr(3), r.text);
  } else if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
    little = bytes[0] == '\xFF';
    r.encoding = little ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    FromUtf16(bytes.substr(2), little, r.text);
  } else if (LooksUtf16(bytes, little)) {
    r.encoding = little ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    FromUtf16(bytes, little, r.text);
  } else if (LooksUtf8(bytes)) {
    r.encoding = TextEncoding::Utf8;
    FromUtf8(bytes, r.text);
  } else {
    r.text.assign(bytes);
  }
  // Text has something to read, and few control characters: a picture or a
  // program has them everywhere. A decoded character beyond Latin-1 is
  // text, though its byte is a control.
  std::size_t graphic = 0, control = 0;
  for (char ch : r.text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' &&
        (ch != kNoCharacter || r.encoding == TextEncoding::Latin1))
      ++control;
    else if (c > 0x20 && c != 0x7F && c != 0xA0)
      ++graphic;
  }
  r.hasText = graphic > 0 && control * 10 <= r.text.size();
  return r;
}

} // namespace kelvo
