/*
 * Single-token tests for the report reader: whole numbers, designators such as "R12", package
 * codes, probe and pin words (separate or glued to their number), pass/fail verdicts and
 * serial-number labels. Each check looks only at the string_view it is given and keeps no state
 * between calls. WholeNumber reads digit runs and IsWord compares case-insensitively against a
 * lower-case spelling, and most tests are built on these two. PinForm splits "U5.10" or "U9pin42"
 * into part and pin, and FoldInto and FoldCase give a case-folded copy for name lookups.
 */
#include "search/Spelling.h"

#include <array>

#include "search/Find.h"

namespace kelvo {

// The words looked for as views of known length: a list of plain literals
// measures each of them again on every call.
using namespace std::string_view_literals;

namespace spelling {

// Accepts digits only, at most kMostDigits of them, with a value up to 0xFFFFFFFF, and writes
// `value` only on success. Summing in 64 bits lets the limit be checked after each digit:
// "4294967296" fails on its last digit.
bool WholeNumber(std::string_view s, std::uint32_t &value) {
  if (s.empty() || s.size() > kMostDigits)
    return false;
  std::uint64_t v = 0;
  for (char c : s) {
    if (!IsDigit(c))
      return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > 0xFFFFFFFFull)
      return false;
  }
  value = static_cast<std::uint32_t>(v);
  return true;
}

// Only `w` is folded, so `lower` must already be lower case: IsWord("PIN", "pin") is true, but
// IsWord("pin", "PIN") is false.
bool IsWord(std::string_view w, std::string_view lower) {
  if (w.size() != lower.size())
    return false;
  for (std::size_t i = 0; i < w.size(); ++i)
    if ((IsCapital(w[i]) ? static_cast<char>(w[i] | 0x20) : w[i]) != lower[i])
      return false;
  return true;
}

// Lowers ASCII capitals and the Latin-1 capitals 0xC0 to 0xDE by adding 0x20. It skips 0xD7, the
// multiplication sign, which has no small letter.
void FoldInto(std::string &out, std::string_view s) {
  out.assign(s);
  for (char &ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
      ch = static_cast<char>(c + 0x20);
  }
}

// One to three capitals, then one to four characters that must all be digits: "R12" gives "R" and
// 12, while "ABCD1", "R12345" and "Q3A" fail. The trailing letter that DesignatorShaped allows is
// refused here.
bool SplitDesignator(std::string_view w, std::string_view &prefix, std::uint32_t &number) {
  std::size_t i = 0;
  while (i < w.size() && IsCapital(w[i]))
    ++i;
  if (i < 1 || i > 3 || w.size() - i < 1 || w.size() - i > 4)
    return false;
  prefix = w.substr(0, i);
  return WholeNumber(w.substr(i), number);
}

bool PackageCode(std::string_view w) {
  static constexpr std::array<std::string_view, 18> kCodes = {"0201", "0402", "0603", "0805", "1206", "1210",
                                                              "1812", "2010", "2512", "1008", "2220", "0508",
                                                              "0612", "1005", "1608", "2012", "3216", "3225"};
  std::size_t i = 0;
  while (i < w.size() && IsCapital(w[i]))
    ++i;
  const std::string_view letters = w.substr(0, i), digits = w.substr(i);
  // Packages named by their family and pin count: "QFN16", "SOT23", "TO92".
  for (std::string_view family : {"QFN"sv, "DFN"sv, "SOT"sv, "SOD"sv, "SOP"sv, "QFP"sv, "BGA"sv, "LGA"sv, "TO"sv})
    if (letters == family && AllDigits(digits))
      return true;
  // Failing a family name, the word needs one or two letters before a size code in kCodes: "C0603"
  // and "CC1206" are packages, and a bare "0603" is not.
  if (i < 1 || i > 2)
    return false;
  return std::find(kCodes.begin(), kCodes.end(), digits) != kCodes.end();
}

// A designator shape that is not a package and whose number does not start with 0: "R10" passes,
// "R05" and "C0805" do not. DesignatorShaped guarantees a digit at w[i], so the index is in range.
bool LikelyDesignator(std::string_view w) {
  if (!DesignatorShaped(w) || PackageCode(w))
    return false;
  std::size_t i = 0;
  while (i < w.size() && IsCapital(w[i]))
    ++i;
  return w[i] != '0';
}

bool ProbeWord(std::string_view w) {
  for (std::string_view p : {"probe"sv, "probes"sv, "nail"sv, "nails"sv, "node"sv, "nodes"sv, "tp"sv})
    if (IsWord(w, p))
      return true;
  return false;
}

namespace {

// `w` starts with `lower` in any case; the rest in `rest`.
bool Starts(std::string_view w, std::string_view lower, std::string_view &rest) {
  // Something must follow the prefix, so "probe" alone is no glued probe, while "probe5" gives
  // rest "5".
  if (w.size() <= lower.size() || !IsWord(w.substr(0, lower.size()), lower))
    return false;
  rest = w.substr(lower.size());
  return true;
}

} // namespace

bool GluedProbe(std::string_view w, std::uint32_t &number) {
  std::string_view rest;
  for (std::string_view p : {"probe"sv, "nail"sv, "node"sv, "tp"sv})
    if (Starts(w, p, rest)) {
      if (!rest.empty() && rest.front() == '#')
        rest.remove_prefix(1);
      // "TP5" is a test point's name, a part; "TP#5" a probe.
      if (p == "tp" && rest.size() == w.size() - 2)
        return false;
      return WholeNumber(rest, number);
    }
  // "P-0077": a probe's number as some testers print it, zeros and all.
  if (w.size() >= 5 && (w[0] == 'P' || w[0] == 'p') && w[1] == '-')
    return WholeNumber(w.substr(2), number);
  return false;
}

// One trailing '#' is dropped before the compare, so "Pin#" and "pads" match, but "pin:" does not.
bool PinWord(std::string_view w) {
  if (!w.empty() && w.back() == '#')
    w.remove_suffix(1);
  for (std::string_view p : {"pin"sv, "pins"sv, "pad"sv, "pads"sv, "ball"sv, "balls"sv})
    if (IsWord(w, p))
      return true;
  return false;
}

bool GluedPin(std::string_view w, std::uint32_t &pinNo) {
  std::string_view rest;
  bool glued = false;
  for (std::string_view p : {"pin"sv, "pad"sv, "ball"sv})
    if (Starts(w, p, rest)) {
      glued = true;
      break;
    }
  // A capital P and digits is a connector's name; a small p a pin.
  if (!glued && w.size() > 1 && w[0] == 'p') {
    rest = w.substr(1);
    glued = true;
  }
  if (!glued)
    return false;
  if (!rest.empty() && rest.front() == '#')
    rest.remove_prefix(1);
  // "p10", "pin#10" and "Ball7" give their numbers, and "P10" is never tried. Like every pin here,
  // the number must fit in 16 bits.
  return WholeNumber(rest, pinNo) && pinNo <= 0xFFFF;
}

// Words outside 2 to 8 characters are cut off first; every listed spelling fits this range.
Verdict VerdictOf(std::string_view w) {
  if (w.size() < 2 || w.size() > 8)
    return Verdict::None;
  // The short ones only in capitals: "ok", "go" and "ng" are words of prose.
  if (w == "OK" || w == "GO")
    return Verdict::Pass;
  if (w == "NG")
    return Verdict::Fail;
  for (std::string_view p : {"pass"sv, "passed"sv, "good"sv})
    if (IsWord(w, p))
      return Verdict::Pass;
  for (std::string_view f : {"fail"sv, "failed"sv, "failure"sv, "nogo"sv, "error"sv, "open"sv, "opens"sv, "short"sv,
                             "shorts"sv, "shorted"sv})
    if (IsWord(w, f))
      return Verdict::Fail;
  return Verdict::None;
}

// One trailing '#' or ':' is dropped, so "S/N:" and "Serial#" match.
bool SerialLabel(std::string_view w) {
  if (!w.empty() && (w.back() == '#' || w.back() == ':'))
    w.remove_suffix(1);
  for (std::string_view p :
       {"sn"sv, "s/n"sv, "s.n"sv, "serial"sv, "serialno"sv, "serialnumber"sv, "serial-no"sv, "serial_no"sv})
    if (IsWord(w, p))
      return true;
  return false;
}

// Compared through IsWord, so "No." and "NUMBER:" match as well.
bool SerialFiller(std::string_view w) {
  for (std::string_view p : {"no"sv, "no."sv, "nr"sv, "nr."sv, "number"sv, "#"sv, ":"sv, "="sv, "no:"sv, "number:"sv})
    if (IsWord(w, p))
      return true;
  return false;
}

} // namespace spelling

using namespace spelling;

// One to three capitals, then one to four digits, then at most one more capital and nothing else:
// "U12", "Q3A" and "ABC1234" fit, while "U12AB" and "U" do not.
bool DesignatorShaped(std::string_view w) {
  std::size_t i = 0;
  while (i < w.size() && IsCapital(w[i]))
    ++i;
  const std::size_t letters = i;
  while (i < w.size() && IsDigit(w[i]))
    ++i;
  const std::size_t digits = i - letters;
  if (i < w.size() && IsCapital(w[i]))
    ++i;
  return i == w.size() && letters >= 1 && letters <= 3 && digits >= 1 && digits <= 4;
}

namespace {
bool IsPinSeparator(char c) { return c == '.' || c == '-' || c == ':' || c == '/'; }
} // namespace

// The last '.', '-', ':' or '/' splits part from pin: "U5.10" gives U5 and 10, while "J1-A-3"
// fails because its part "J1-A" still holds a separator.
bool PinForm(std::string_view word, std::string_view &part, std::uint32_t &pinNo) {
  std::size_t at = 0, after = 0;
  const std::size_t mark = word.find_last_of(".-:/");
  if (mark != std::string_view::npos) {
    at = mark;
    after = mark + 1;
  } else {
    // "U9pin42": the digits at the end, "pin" before them.
    std::size_t digits = word.size();
    while (digits > 0 && IsDigit(word[digits - 1]))
      --digits;
    // With no separator, the word must end in digits that follow "pin" in any case: "U9PIN42"
    // gives U9 and 42.
    if (digits == word.size() || digits < 3 || !IsWord(word.substr(digits - 3, 3), "pin"))
      return false;
    at = digits - 3;
    after = digits;
  }
  // An empty part fails, as for "pin42" or ".10", and so does a part longer than kLongestPartWord.
  if (at == 0 || at > kLongestPartWord)
    return false;
  part = word.substr(0, at);
  if (std::any_of(part.begin(), part.end(), IsPinSeparator))
    return false;
  return WholeNumber(word.substr(after), pinNo) && pinNo <= 0xFFFF;
}

std::string FoldCase(std::string_view s) {
  std::string out;
  FoldInto(out, s);
  return out;
}

} // namespace kelvo
