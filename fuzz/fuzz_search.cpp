// Search fuzz target: arbitrary entry lines through the number conversion and
// both marking procedures over a small board.
//
// Input: one mode byte (bit 0 set: component pin search, else probe search),
// then up to three entry lines separated by '\n'. As the search does, the
// highlights are reset and each non-empty line is marked with its own code
// until a line fails to convert.
//
// Besides the sanitizers, every result is compared with a plain reading of the
// rules: a conversion written independently, and the marking as index-order
// scans over the arrays. A conversion error is expected behaviour; its text
// and the marks left before it are compared too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "board/BoardState.h"
#include "search/Marking.h"
#include "support/ScanMarking.h"

using namespace kelvo;

namespace {

// The number syntax, read straight: leading spaces; then "$", "x", "X", "0x"
// or "0X" and 1+ hex digits worth at most 32 bits (unsigned as typed), or an
// optional sign and 1+ decimal digits within the int32 range; nothing after.
std::optional<std::int64_t> ReferenceTypedNumber(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ')
    ++i;
  t.remove_prefix(i);
  auto allOf = [](std::string_view d, bool hex) {
    if (d.empty())
      return false;
    for (char c : d) {
      const bool dec = c >= '0' && c <= '9';
      const bool hx = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!(dec || (hex && hx)))
        return false;
    }
    return true;
  };
  auto stripZeros = [](std::string_view d) {
    while (d.size() > 1 && d.front() == '0')
      d.remove_prefix(1);
    return d;
  };
  std::string_view hex;
  bool isHex = false;
  if (!t.empty() && (t[0] == '$' || t[0] == 'x' || t[0] == 'X')) {
    hex = t.substr(1);
    isHex = true;
  } else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    hex = t.substr(2);
    isHex = true;
  }
  if (isHex) {
    if (!allOf(hex, true))
      return std::nullopt;
    hex = stripZeros(hex);
    if (hex.size() > 8)
      return std::nullopt;
    std::uint32_t v = 0;
    for (char c : hex)
      v = v * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    return static_cast<std::int64_t>(v);
  }
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (!allOf(t, false))
    return std::nullopt;
  t = stripZeros(t);
  if (t.size() > 10)
    return std::nullopt;
  std::int64_t v = 0;
  for (char c : t)
    v = v * 10 + (c - '0');
  if (negative)
    v = -v;
  if (v < INT32_MIN || v > INT32_MAX)
    return std::nullopt;
  return v;
}

std::int64_t ReferenceTyped(const std::string &item) {
  const auto v = ReferenceTypedNumber(item);
  if (!v)
    throw ConvertError(item);
  return *v;
}

// A hexadecimal pattern reads back as a signed int32 (wrapping is defined
// for this conversion since C++20).
std::int32_t ReferenceConvert(const std::string &item) { return static_cast<std::int32_t>(ReferenceTyped(item)); }

// The searches as plain index-order scans, over this file's own conversion.
void ReferenceProbes(BoardState &s, const std::string &text, std::uint8_t code) {
  test::ScanProbes(s, text, code, ReferenceTyped);
}

void ReferenceComponentPins(BoardState &s, const std::string &text, std::uint8_t code) {
  test::ScanComponentPins(s, text, code, ReferenceConvert);
}

Nail NailOf(std::uint16_t number, const char *side) {
  Nail n;
  n.Number = number;
  n.Side = side;
  return n;
}

Pin PinOf(const char *part, std::uint16_t pinNo, std::uint32_t probe, const char *side) {
  Pin p;
  p.Part = part;
  p.PinNo = pinNo;
  p.Probe = probe;
  p.Side = side;
  return p;
}

PartBox Box(const char *name, const char *side) {
  PartBox b;
  b.Name = name;
  b.Side = side;
  return b;
}

// Small, but with the awkward cases: numbers shared by nails and pins on both
// sides, 0 and 65535, probes past 16 bits, names differing only in case, an
// empty name, a six-character name, boxes sharing a name, odd sides.
const std::vector<Nail> kNails = {NailOf(1, "T"), NailOf(2, "B"), NailOf(3, "T"), NailOf(65535, "T"), NailOf(1, "B"),
                                  NailOf(0, "T"), NailOf(12, ""), NailOf(4, "t"), NailOf(32768, "B"), NailOf(2, "T")};
const std::vector<Pin> kPins = {PinOf("U1", 1, 1, "T"),
                                PinOf("U1", 2, 2, "T"),
                                PinOf("U1", 3, 3, "B"),
                                PinOf("U2", 1, 65535, "B"),
                                PinOf("R7", 2, 65537, "T"),
                                PinOf("u1", 1, 3, "T"),
                                PinOf("", 0, 0, "B"),
                                PinOf("U505", 2, 12, "B"),
                                PinOf("U505", 12, 1, "T"),
                                PinOf("ABCDEF", 65535, 4, "B"),
                                PinOf("U1", 1, 2, "B"),
                                PinOf("C 1", 7, 32768, "T"),
                                PinOf("U2", 65535, 0xFFFFFFFFu, "T")};
const std::vector<PartBox> kBoxes = {Box("U1", "T"), Box("U1", "B"),   Box("U2", "B"),     Box("u1", "T"),
                                     Box("", "B"),   Box("U505", "B"), Box("ABCDEF", "T"), Box("R7", "X"),
                                     Box("C 1", ""), Box("U505", "T")};

void Fill(BoardState &s) {
  for (std::size_t i = 0; i < kNails.size(); ++i)
    s.Nails[i + 1] = kNails[i];
  for (std::size_t i = 0; i < kPins.size(); ++i)
    s.Pins[i + 1] = kPins[i];
  for (std::size_t i = 0; i < kBoxes.size(); ++i)
    s.Parts[i + 1] = kBoxes[i];
  s.NailCount = static_cast<std::uint16_t>(kNails.size());
  s.PinCount = static_cast<std::uint16_t>(kPins.size());
  s.PartCount = static_cast<std::uint16_t>(kBoxes.size());
  s.CurSide = kTop;
  // Slots past the counts hold codes that no search may touch.
  s.Nails[s.NailCount + 1] = NailOf(1, "T");
  s.Nails[s.NailCount + 1].Color = 99;
  s.Pins[s.PinCount + 1] = PinOf("U1", 1, 1, "T");
  s.Pins[s.PinCount + 1].Color = 99;
  s.Parts[s.PartCount + 1] = Box("U1", "T");
  s.Parts[s.PartCount + 1].Color = 99;
}

void ExpectSame(const BoardState &a, const BoardState &b) {
  for (std::size_t i = 1; i <= a.NailCount + 1u; ++i)
    FUZZ_CHECK(a.Nails[i].Color == b.Nails[i].Color);
  for (std::size_t i = 1; i <= a.PinCount + 1u; ++i)
    FUZZ_CHECK(a.Pins[i].Color == b.Pins[i].Color);
  for (std::size_t i = 1; i <= a.PartCount + 1u; ++i)
    FUZZ_CHECK(a.Parts[i].Color == b.Parts[i].Color);
  FUZZ_CHECK(a.CurSide == b.CurSide);
}

// The conversion of one item, and its error text, against the reference.
void CheckConversion(const std::string &item) {
  const auto expected = ReferenceTypedNumber(item);
  try {
    const std::int64_t typed = TypedNumber(item);
    FUZZ_CHECK(expected.has_value() && *expected == typed);
    FUZZ_CHECK(StrToInt(item) == static_cast<std::int32_t>(*expected));
  } catch (const ConvertError &e) {
    FUZZ_CHECK(!expected.has_value());
    // what() is a C string: an item holding a NUL byte ends the text there.
    const std::string message = "'" + item + "' is not a valid integer value";
    FUZZ_CHECK(std::strcmp(e.what(), message.c_str()) == 0);
  }
}

std::unique_ptr<BoardState> g_fast;
std::unique_ptr<BoardState> g_reference;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  if (!g_fast) {
    g_fast = std::make_unique<BoardState>();
    g_reference = std::make_unique<BoardState>();
  }
  BoardState &fast = *g_fast;
  BoardState &ref = *g_reference;
  Fill(fast);
  Fill(ref);

  const bool components = (data[0] & 1) != 0;
  const std::string all(reinterpret_cast<const char *>(data) + 1, size - 1);
  std::vector<std::string> lines;
  for (std::size_t start = 0; lines.size() < 3;) {
    const std::size_t nl = all.find('\n', start);
    lines.push_back(all.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos)
      break;
    start = nl + 1;
  }

  CheckConversion(all);
  for (const std::string &line : lines) {
    CheckConversion(line);
    for (std::size_t start = 0;;) {
      const std::size_t comma = line.find(',', start);
      CheckConversion(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos)
        break;
      start = comma + 1;
    }
  }

  ResetHighlights(fast);
  ResetHighlights(ref);
  const std::uint8_t codes[3] = {kCodeHighlight1, kCodeHighlight2, kCodeHighlight3};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty())
      continue;
    std::optional<std::string> fastError, refError;
    try {
      if (components)
        MarkComponentPins(fast, lines[i], codes[i]);
      else
        MarkProbes(fast, lines[i], codes[i]);
    } catch (const ConvertError &e) {
      fastError = e.what();
    }
    try {
      if (components)
        ReferenceComponentPins(ref, lines[i], codes[i]);
      else
        ReferenceProbes(ref, lines[i], codes[i]);
    } catch (const ConvertError &e) {
      refError = e.what();
    }
    FUZZ_CHECK(fastError == refError);
    ExpectSame(fast, ref);
    if (fastError)
      break; // the error ends the whole search
  }
  return 0;
}
