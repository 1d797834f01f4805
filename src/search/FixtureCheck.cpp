/*
 * Checks a board's fixture for wiring and placement problems and reports its test coverage. A
 * Wiring is built once from the pins and nails and shared by the probe and net checks; the
 * placement checks run after them. The findings are then ordered by kind, and coverage counts are
 * added. kKinds gives each kind its id, title and severity, and MakeCheckReport turns findings
 * into report rows that name each item and its side.
 */
#include "search/FixtureCheck.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "search/BoardLists.h"
#include "search/FixtureCheckParts.h"

namespace kelvo {
namespace {

struct KindInfo {
  const char *id;
  const char *title;
  Severity severity;
};

// In the order of CheckKind.
constexpr KindInfo kKinds[kCheckKindCount] = {
    {"probe-on-two-nets", "Probe wired to more than one net", Severity::WiringFault},
    {"net-without-probe", "Net with no probe", Severity::Warning},
    {"pins-without-net", "Pins with neither net nor probe", Severity::Warning},
    {"probe-without-nail", "Probe with no nail", Severity::Warning},
    {"nail-without-pin", "Nail wired to no pin", Severity::Warning},
    {"duplicate-nail-number", "Nail number used more than once", Severity::Warning},
    {"nails-too-close", "Nails closer than a marker", Severity::Warning},
    {"no-outline", "Side with items but no outline", Severity::Warning},
    {"outside-outline", "Items outside the outline", Severity::Warning},
    {"part-on-both-sides", "Part with pins on both sides", Severity::Warning},
    {"box-without-pin", "Box with none of its part's pins", Severity::Warning},
    {"no-side", "Items of neither side", Severity::Warning},
};

// A kind outside the table falls back to the first entry.
const KindInfo &Info(CheckKind kind) {
  const auto k = static_cast<std::size_t>(kind);
  return kKinds[k < kCheckKindCount ? k : 0];
}

using fixture::Count;
using fixture::Listed;
using fixture::Shown;

// Lists of slots by a key, back to back: the slots of key k are
// slots[begin[k]] .. slots[begin[k + 1]].
struct Groups {
  std::vector<std::uint32_t> begin;
  std::vector<std::uint32_t> slots;
  // Returns a copy of key k's slots; k must be less than begin.size() - 1.
  std::vector<std::uint32_t> Of(std::size_t k) const {
    return {slots.begin() + begin[k], slots.begin() + begin[k + 1]};
  }
  std::size_t Size(std::size_t k) const { return begin[k + 1] - begin[k]; }
};

// What the wiring checks look things up by, built once.
struct Wiring {
  // Nets by id, in order of first appearance; pins without a net have none.
  std::vector<std::string_view> netNames;
  std::vector<std::uint32_t> netOfPin; // by pin slot; kNoNet for none
  Groups pinsOfNet;
  // (probe, pin slot) for pins wired to a probe, and (number, nail slot),
  // each sorted.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> probePins;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> numberedNails;
  // Sized 65536 so that a nail number indexes it directly.
  std::vector<bool> nailNumbered; // by number 0..65535

  static constexpr std::uint32_t kNoNet = 0xFFFFFFFFu;

  // Net ids are assigned in order of each net's first pin, then laid out by counting: per-net
  // sizes, prefix sums into begin, then a second pass writes the slots. Example: pins 1:A, 2:B,
  // 3:A give netNames A, B, sizes 2, 1, begin 0, 2, 3, and slots 1, 3, 2.
  explicit Wiring(const BoardState &s) : netOfPin(std::size_t{s.PinCount} + 1, kNoNet), nailNumbered(65536, false) {
    std::unordered_map<std::string_view, std::uint32_t> ids;
    ids.reserve(s.PinCount);
    std::vector<std::uint32_t> sizes;
    for (std::uint32_t i = 1; i <= s.PinCount; ++i) {
      const Pin &p = s.Pins[i];
      // A probe number of 0 means the pin has no probe.
      if (p.Probe != 0)
        probePins.emplace_back(p.Probe, i);
      if (p.Net.Empty())
        continue;
      const auto [it, fresh] = ids.try_emplace(p.Net.View(), static_cast<std::uint32_t>(netNames.size()));
      if (fresh) {
        netNames.push_back(p.Net.View());
        sizes.push_back(0);
      }
      netOfPin[i] = it->second;
      ++sizes[it->second];
    }
    pinsOfNet.begin.assign(netNames.size() + 1, 0);
    for (std::size_t k = 0; k < sizes.size(); ++k)
      pinsOfNet.begin[k + 1] = pinsOfNet.begin[k] + sizes[k];
    pinsOfNet.slots.resize(pinsOfNet.begin.back());
    // One write cursor per net, starting at its begin, so that each net's slots fill in ascending
    // order.
    std::vector<std::uint32_t> at(pinsOfNet.begin.begin(), pinsOfNet.begin.end() - 1);
    for (std::uint32_t i = 1; i <= s.PinCount; ++i)
      if (netOfPin[i] != kNoNet)
        pinsOfNet.slots[at[netOfPin[i]]++] = i;
    std::sort(probePins.begin(), probePins.end());
    for (std::uint32_t i = 1; i <= s.NailCount; ++i) {
      numberedNails.emplace_back(s.Nails[i].Number, i);
      nailNumbered[s.Nails[i].Number] = true;
    }
    std::sort(numberedNails.begin(), numberedNails.end());
  }

  bool HasNail(std::uint32_t probe) const { return probe < nailNumbered.size() && nailNumbered[probe]; }

  std::vector<std::uint32_t> NailsNumbered(std::uint32_t number) const {
    std::vector<std::uint32_t> slots;
    // Slots start at 1, so the pair (number, 0) sorts before every nail with that number.
    auto it = std::lower_bound(numberedNails.begin(), numberedNails.end(), std::pair{number, 0u});
    for (; it != numberedNails.end() && it->first == number; ++it)
      slots.push_back(it->second);
    return slots;
  }
};

// Calls f(probe, pins) for each probe number wired to pins, ascending.
template <typename F> void ForEachProbe(const Wiring &w, F f) {
  std::vector<std::uint32_t> pins;
  for (std::size_t k = 0; k < w.probePins.size();) {
    const std::uint32_t probe = w.probePins[k].first;
    pins.clear();
    for (; k < w.probePins.size() && w.probePins[k].first == probe; ++k)
      pins.push_back(w.probePins[k].second);
    f(probe, pins);
  }
}

void CheckProbes(const BoardState &s, const Wiring &w, CheckResult &r) {
  // Wiring faults first: they are listed first.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> perNet; // (net, pins)
  // Counts pins per net for one probe, ignoring pins with no net. A finding is made only when two
  // or more nets share the probe; the nets are listed in natural order, with the first four named.
  ForEachProbe(w, [&](std::uint32_t probe, const std::vector<std::uint32_t> &pins) {
    perNet.clear();
    for (std::uint32_t pin : pins) {
      const std::uint32_t net = w.netOfPin[pin];
      if (net == Wiring::kNoNet)
        continue;
      auto it = std::find_if(perNet.begin(), perNet.end(), [&](const auto &e) { return e.first == net; });
      if (it == perNet.end())
        perNet.emplace_back(net, 1);
      else
        ++it->second;
    }
    if (perNet.size() < 2 || !Listed(r, CheckKind::ProbeOnTwoNets))
      return;
    std::sort(perNet.begin(), perNet.end(),
              [&](const auto &a, const auto &b) { return NaturalLess(w.netNames[a.first], w.netNames[b.first]); });
    Finding f;
    f.kind = CheckKind::ProbeOnTwoNets;
    // Example: probe 7 on five nets reads "Probe 7 is wired to 5 nets: " followed by four "name (n
    // pins)" entries, then " and 1 more".
    f.text = "Probe " + std::to_string(probe) + " is wired to " + std::to_string(perNet.size()) + " nets: ";
    constexpr std::size_t kNamed = 4;
    for (std::size_t k = 0; k < perNet.size() && k < kNamed; ++k)
      f.text +=
          (k ? ", " : "") + Shown(w.netNames[perNet[k].first]) + " (" + Count(perNet[k].second, "pin", "pins") + ")";
    if (perNet.size() > kNamed)
      f.text += " and " + std::to_string(perNet.size() - kNamed) + " more";
    std::vector<std::string> nets;
    for (const auto &e : perNet)
      nets.emplace_back(w.netNames[e.first]);
    fixture::SetNets(f, std::move(nets));
    fixture::SetPins(f, pins);
    fixture::SetNails(f, w.NailsNumbered(probe));
    fixture::SetProbes(f, {probe});
    r.findings.push_back(std::move(f));
  });

  // Flags a probe whose number has no nail at all.
  ForEachProbe(w, [&](std::uint32_t probe, const std::vector<std::uint32_t> &pins) {
    if (w.HasNail(probe) || !Listed(r, CheckKind::ProbeWithoutNail))
      return;
    Finding f;
    f.kind = CheckKind::ProbeWithoutNail;
    std::vector<std::string> nets;
    for (std::uint32_t pin : pins)
      if (w.netOfPin[pin] != Wiring::kNoNet)
        nets.emplace_back(w.netNames[w.netOfPin[pin]]);
    fixture::SetNets(f, std::move(nets));
    fixture::SetPins(f, pins);
    fixture::SetProbes(f, {probe});
    f.text = "Probe " + std::to_string(probe) + " has no nail: " + Count(pins.size(), "pin", "pins") + " unreached";
    // netCount is the count after SetNets removes duplicates, so several pins on one net still
    // give "(net name)".
    if (f.netCount == 1)
      f.text += " (net " + Shown(f.nets[0]) + ")";
    else if (f.netCount > 1)
      f.text += " (" + std::to_string(f.netCount) + " nets)";
    r.findings.push_back(std::move(f));
  });

  // Nails by number: none wired, or the number on more than one nail.
  std::vector<std::uint32_t> lonely, doubled;
  for (std::size_t k = 0; k < w.numberedNails.size();) {
    const std::uint32_t number = w.numberedNails[k].first;
    std::size_t end = k;
    while (end < w.numberedNails.size() && w.numberedNails[end].first == number)
      ++end;
    // probePins is sorted by probe number, and the comparator looks only at that number, so this
    // asks whether any pin carries the probe. A nail number can be both lonely and doubled.
    const bool wired = std::binary_search(w.probePins.begin(), w.probePins.end(), std::pair{number, 0u},
                                          [](const auto &a, const auto &b) { return a.first < b.first; });
    if (!wired)
      lonely.push_back(number);
    if (end - k > 1)
      doubled.push_back(number);
    k = end;
  }
  for (std::uint32_t number : lonely) {
    if (!Listed(r, CheckKind::NailWithoutPin))
      continue;
    Finding f;
    f.kind = CheckKind::NailWithoutPin;
    fixture::SetNails(f, w.NailsNumbered(number));
    fixture::SetProbes(f, {number});
    f.text = f.nailCount == 1
                 ? "Nail " + std::to_string(number) + " is wired to no pin"
                 : std::to_string(f.nailCount) + " nails numbered " + std::to_string(number) + " are wired to no pin";
    r.findings.push_back(std::move(f));
  }
  for (std::uint32_t number : doubled) {
    if (!Listed(r, CheckKind::DuplicateNail))
      continue;
    Finding f;
    f.kind = CheckKind::DuplicateNail;
    const std::vector<std::uint32_t> nails = w.NailsNumbered(number);
    // Nails on neither side count toward the total but toward neither side.
    std::size_t top = 0, bottom = 0;
    for (std::uint32_t n : nails) {
      top += s.Nails[n].Side == kTop ? 1 : 0;
      bottom += s.Nails[n].Side == kBottom ? 1 : 0;
    }
    f.text = std::to_string(nails.size()) + " nails carry number " + std::to_string(number) + " (" +
             std::to_string(top) + " top, " + std::to_string(bottom) + " bottom)";
    fixture::SetNails(f, nails);
    fixture::SetProbes(f, {number});
    r.findings.push_back(std::move(f));
  }
}

// A net counts as untested when none of its pins has a probe; such nets are reported in natural
// name order.
void CheckNets(const BoardState &s, const Wiring &w, CheckResult &r) {
  std::vector<std::uint32_t> untested;
  for (std::uint32_t net = 0; net < w.netNames.size(); ++net) {
    bool probed = false;
    // The scan stops at the first probed pin.
    for (std::size_t k = w.pinsOfNet.begin[net]; k < w.pinsOfNet.begin[net + 1] && !probed; ++k)
      probed = s.Pins[w.pinsOfNet.slots[k]].Probe != 0;
    if (!probed)
      untested.push_back(net);
  }
  std::sort(untested.begin(), untested.end(),
            [&](std::uint32_t a, std::uint32_t b) { return NaturalLess(w.netNames[a], w.netNames[b]); });
  for (std::uint32_t net : untested) {
    if (!Listed(r, CheckKind::NetWithoutProbe))
      continue;
    Finding f;
    f.kind = CheckKind::NetWithoutProbe;
    f.text = "Net " + Shown(w.netNames[net]) + " has no probe: " + Count(w.pinsOfNet.Size(net), "pin", "pins") +
             " untestable";
    fixture::SetNets(f, {std::string(w.netNames[net])});
    fixture::SetPins(f, w.pinsOfNet.Of(net));
    r.findings.push_back(std::move(f));
  }

  // Pins of no net and no probe are often unconnected on purpose: one
  // finding for all of them, not a row each.
  std::vector<std::uint32_t> bare;
  for (std::uint32_t i = 1; i <= s.PinCount; ++i)
    if (s.Pins[i].Net.Empty() && s.Pins[i].Probe == 0)
      bare.push_back(i);
  if (!bare.empty() && Listed(r, CheckKind::PinsWithoutNet)) {
    Finding f;
    f.kind = CheckKind::PinsWithoutNet;
    f.text = Count(bare.size(), "pin has", "pins have") + " neither net nor probe";
    fixture::SetPins(f, std::move(bare));
    r.findings.push_back(std::move(f));
  }
}

// Each pin is counted for its own side (if any) and for the board. Each net collects bits saying
// which sides it touches and where it is probed. Example: a net with a probed top pin and an
// unprobed bottom pin counts as one net on each side and on the board, with a probe on top and on
// the board but not on the bottom.
Coverage CoverageOf(const BoardState &s, const Wiring &w) {
  Coverage c;
  enum : std::uint8_t { kOnTop = 1, kOnBottom = 2, kOnAny = 4, kProbedTop = 8, kProbedBottom = 16, kProbedAny = 32 };
  std::vector<std::uint8_t> net(w.netNames.size(), 0);
  for (std::uint32_t i = 1; i <= s.PinCount; ++i) {
    const Pin &p = s.Pins[i];
    const bool top = p.Side == kTop, bottom = p.Side == kBottom;
    const bool probed = p.Probe != 0, reached = w.HasNail(p.Probe);
    for (SideCoverage *side : {top ? &c.top : nullptr, bottom ? &c.bottom : nullptr, &c.board}) {
      if (!side)
        continue;
      ++side->pins;
      side->pinsWithProbe += probed ? 1 : 0;
      side->pinsReached += reached ? 1 : 0;
    }
    if (w.netOfPin[i] == Wiring::kNoNet)
      continue;
    std::uint8_t &bits = net[w.netOfPin[i]];
    bits |= kOnAny | (top ? kOnTop : 0) | (bottom ? kOnBottom : 0);
    if (probed)
      bits |= kProbedAny | (top ? kProbedTop : 0) | (bottom ? kProbedBottom : 0);
  }
  for (std::uint8_t bits : net) {
    c.top.nets += bits & kOnTop ? 1 : 0;
    c.top.netsWithProbe += bits & kProbedTop ? 1 : 0;
    c.bottom.nets += bits & kOnBottom ? 1 : 0;
    c.bottom.netsWithProbe += bits & kProbedBottom ? 1 : 0;
    c.board.nets += bits & kOnAny ? 1 : 0;
    c.board.netsWithProbe += bits & kProbedAny ? 1 : 0;
  }
  for (std::uint32_t i = 1; i <= s.NailCount; ++i) {
    c.top.nails += s.Nails[i].Side == kTop ? 1 : 0;
    c.bottom.nails += s.Nails[i].Side == kBottom ? 1 : 0;
    ++c.board.nails;
  }
  return c;
}

// Example: part "U9", pin 42 gives "U9.42".
std::string PinName(const Pin &p) { return p.Part.Str() + "." + std::to_string(p.PinNo); }

// A side that is neither top nor bottom gets an empty id.
const char *SideId(const SideStr &side) { return side == kTop ? "T" : side == kBottom ? "B" : ""; }

} // namespace

namespace fixture {

// Sorts and removes duplicates, then returns the full count before trimming to kMostListed.
// Example: {5, 2, 5} keeps {2, 5} and returns 2.
std::uint32_t Keep(std::vector<std::uint32_t> slots, std::vector<std::uint32_t> &into) {
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  const auto n = static_cast<std::uint32_t>(slots.size());
  if (slots.size() > kMostListed)
    slots.resize(kMostListed);
  into = std::move(slots);
  return n;
}

void SetProbes(Finding &f, std::vector<std::uint32_t> probes) { f.probeCount = Keep(std::move(probes), f.probes); }

// The count is taken after removing duplicates but before trimming, so netCount can be larger than
// the number of names kept.
void SetNets(Finding &f, std::vector<std::string> nets) {
  std::sort(nets.begin(), nets.end(), [](const std::string &a, const std::string &b) { return NaturalLess(a, b); });
  nets.erase(std::unique(nets.begin(), nets.end()), nets.end());
  f.netCount = static_cast<std::uint32_t>(nets.size());
  if (nets.size() > kMostListed)
    nets.resize(kMostListed);
  f.nets = std::move(nets);
}

// Control bytes and DEL become spaces; bytes of 0x80 and above are kept as they are.
std::string Shown(std::string_view name) {
  std::string out(name);
  for (char &c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      c = ' ';
  return out;
}

std::string Count(std::size_t n, const char *one, const char *many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Example: (3, 1, 2) gives "3 pins, 1 nail and 2 boxes", (0, 1, 0) gives "1 nail", and all zeros
// give an empty string.
std::string ItemCounts(std::uint32_t pins, std::uint32_t nails, std::uint32_t boxes) {
  std::vector<std::string> parts;
  if (pins)
    parts.push_back(Count(pins, "pin", "pins"));
  if (nails)
    parts.push_back(Count(nails, "nail", "nails"));
  if (boxes)
    parts.push_back(Count(boxes, "box", "boxes"));
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k)
    text += (k == 0 ? "" : k + 1 == parts.size() ? " and " : ", ") + parts[k];
  return text;
}

const char *SideWord(const SideStr &side) { return side == kTop ? "top" : side == kBottom ? "bottom" : "no"; }

} // namespace fixture

const char *CheckKindId(CheckKind kind) { return Info(kind).id; }
const char *CheckKindTitle(CheckKind kind) { return Info(kind).title; }
Severity SeverityOf(CheckKind kind) { return Info(kind).severity; }
// Any severity other than WiringFault gives "warning".
const char *SeverityId(Severity severity) { return severity == Severity::WiringFault ? "wiring-fault" : "warning"; }

// The Wiring is built once and shared by the probe checks, the net checks and the coverage count.
CheckResult CheckFixture(const BoardState &s) {
  CheckResult r;
  const Wiring w(s);
  CheckProbes(s, w, r);
  CheckNets(s, w, r);
  fixture::CheckPlaces(s, r);
  // Each check adds its kind in its own order; the kinds go in theirs.
  std::stable_sort(r.findings.begin(), r.findings.end(),
                   [](const Finding &a, const Finding &b) { return a.kind < b.kind; });
  r.coverage = CoverageOf(s, w);
  return r;
}

// Decides from the per-kind totals rather than from the findings listed.
bool HasWiringFault(const CheckResult &result) {
  for (std::size_t k = 0; k < kCheckKindCount; ++k)
    if (result.totals[k] > 0 && SeverityOf(static_cast<CheckKind>(k)) == Severity::WiringFault)
      return true;
  return false;
}

// Example: "4 nets, 3 with a probe; 10 pins, 8 reached; 6 nails".
std::string CoverageLine(const SideCoverage &c) {
  return Count(c.nets, "net", "nets") + ", " + std::to_string(c.netsWithProbe) + " with a probe; " +
         Count(c.pins, "pin", "pins") + ", " + std::to_string(c.pinsReached) + " reached; " +
         Count(c.nails, "nail", "nails");
}

CheckReport MakeCheckReport(const BoardState &s, const CheckResult &result, std::string board) {
  CheckReport report;
  report.board = std::move(board);
  report.coverage = result.coverage;
  report.wiringFault = HasWiringFault(result);
  report.exitStatus = CheckExitStatus(result);
  for (const Finding &f : result.findings) {
    ReportFinding out;
    out.kind = CheckKindId(f.kind);
    out.severity = SeverityId(SeverityOf(f.kind));
    out.text = f.text;
    // itemCount sums the full counts, while items below lists only the kept slots that are in
    // range.
    out.itemCount = f.pinCount + f.nailCount + f.boxCount;
    out.nets = f.nets;
    out.probes = f.probes;
    // Slots past a count name nothing of this board; a result kept across
    // a load of a smaller board must not read them.
    for (std::uint32_t k : f.items.pins)
      if (k >= 1 && k <= s.PinCount)
        out.items.push_back({"pin", k, PinName(s.Pins[k]), SideId(s.Pins[k].Side)});
    for (std::uint32_t k : f.items.nails)
      if (k >= 1 && k <= s.NailCount)
        out.items.push_back({"nail", k, std::to_string(s.Nails[k].Number), SideId(s.Nails[k].Side)});
    for (std::uint32_t k : f.items.boxes)
      if (k >= 1 && k <= s.PartCount)
        out.items.push_back({"box", k, s.Parts[k].Name.Str(), SideId(s.Parts[k].Side)});
    report.findings.push_back(std::move(out));
  }
  return report;
}

} // namespace kelvo
