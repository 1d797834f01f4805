// The fixture's own data checked against itself: wiring faults that make a
// good board fail (a probe wired to two nets), nets no nail can reach, nails
// and probes without a partner, nails on top of each other, items off the
// board. Nothing on the board's drawing shows these, so they are listed as
// findings, each with the items it concerns so that a row can go to them as
// a found row does. Computed once per loaded board from its records; the
// check reads the board and never changes it.
//
// "No probe" is a pin whose Probe is 0: the loader keeps the number as the
// file holds it, no nail is numbered for it, and the lists count 0 as none.
// "No net" is a pin whose Net is empty.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardState.h"
#include "search/Find.h"

namespace kelvo {

// In the order the findings are listed: wiring faults first.
enum class CheckKind : std::uint8_t {
  ProbeOnTwoNets,   // one probe number wired to pins of two or more nets
  NetWithoutProbe,  // a net with pins, none of them wired to a probe
  PinsWithoutNet,   // pins with neither net nor probe, as one finding
  ProbeWithoutNail, // pins wired to a probe number that no nail has
  NailWithoutPin,   // a nail whose number no pin is wired to
  DuplicateNail,    // two or more nails of one number
  NailsTooClose,    // nails of one side whose markers overlap
  NoOutline,        // a side with items but no outline that encloses an area
  OutsideOutline,   // pins, nails and boxes outside their side's outline
  PartOnBothSides,  // a part with pins on the top and the bottom
  BoxWithoutPin,    // a part's box with none of the part's pins in or near it
  NoSide,           // items whose side is neither "T" nor "B": never drawn
};
inline constexpr std::size_t kCheckKindCount = 12;

enum class Severity : std::uint8_t { WiringFault, Warning };

// A stable id for scripts and JSON: "probe-on-two-nets".
const char *CheckKindId(CheckKind kind);
// What the kind means, for a group's heading and the manual page: "Probe
// wired to more than one net".
const char *CheckKindTitle(CheckKind kind);
Severity SeverityOf(CheckKind kind);
// "wiring-fault" or "warning".
const char *SeverityId(Severity severity);

// The most rows a kind lists, and the most entries a finding's list of
// items, nets or probes holds; the counts beside them stay exact.
inline constexpr std::size_t kMostFindingsPerKind = 1000;
inline constexpr std::size_t kMostListed = 1000;

// Two nails of one side closer than this in x and in y have overlapping
// markers at every zoom: a marker spans 20 world units, or more once it is
// held at its smallest size of 2 pixels.
inline constexpr double kNailMarkerWorld = 20.0;

struct Finding {
  CheckKind kind = CheckKind::ProbeOnTwoNets;
  // One line a technician reads: "Probe 163 is wired to 2 nets: GND (3
  // pins), VCC (1 pin)". Names as the files hold them (8-bit characters),
  // control characters shown as spaces.
  std::string text;
  // Slots of the items it concerns, each list ascending and without repeats,
  // at most kMostListed each: the lowest slots.
  FoundItems items;
  std::uint32_t pinCount = 0; // exact, listed or not
  std::uint32_t nailCount = 0;
  std::uint32_t boxCount = 0;
  // Nets involved, in natural order ("N2" before "N10"), at most kMostListed;
  // names as the files hold them.
  std::vector<std::string> nets;
  std::uint32_t netCount = 0;
  // Probe (nail) numbers involved, ascending, at most kMostListed.
  std::vector<std::uint32_t> probes;
  std::uint32_t probeCount = 0;
};

// How much of the board the fixture reaches, counted over one side's pins
// and nails (or over every pin and nail, sides or not).
struct SideCoverage {
  std::uint32_t pins = 0;
  std::uint32_t pinsWithProbe = 0; // Probe other than 0
  std::uint32_t pinsReached = 0;   // wired to a probe that a nail carries
  std::uint32_t nets = 0;          // named nets with a pin here
  std::uint32_t netsWithProbe = 0; // of those, nets with a pin here wired to a probe
  std::uint32_t nails = 0;
};

struct Coverage {
  SideCoverage top;
  SideCoverage bottom;
  SideCoverage board; // both sides and items of no side
};

struct CheckResult {
  // Grouped by kind in the order of CheckKind; within a kind in a fixed
  // order (probe or nail number, net or part name in natural order, slot).
  std::vector<Finding> findings;
  // Findings of each kind, exactly, listed or not (index: the kind).
  std::array<std::uint32_t, kCheckKindCount> totals{};
  Coverage coverage;
};

// Checks the board's records (slots 1 to each count).
CheckResult CheckFixture(const BoardState &s);

// A finding of a wiring fault among the results: the headless check then
// ends with kExitWiringFault; warnings alone end with 0.
bool HasWiringFault(const CheckResult &result);
inline constexpr int kExitWiringFault = 5;
inline int CheckExitStatus(const CheckResult &result) { return HasWiringFault(result) ? kExitWiringFault : 0; }

// "412 nets, 380 with a probe; 2080 pins, 1816 reached; 640 nails".
std::string CoverageLine(const SideCoverage &c);

// The result as the headless check prints it, in plain values: a caller with
// a JSON writer only copies fields.
struct ReportItem {
  const char *type = "pin"; // "pin", "nail" or "box"
  std::uint32_t slot = 0;
  std::string name;      // "U3.2" for a pin, "17" for a nail, "U3" for a box
  const char *side = ""; // "T", "B", or "" for neither
};

struct ReportFinding {
  const char *kind = "";     // CheckKindId
  const char *severity = ""; // SeverityId
  std::string text;
  std::vector<ReportItem> items; // pins, then nails, then boxes, as listed
  std::uint32_t itemCount = 0;   // exact
  std::vector<std::string> nets;
  std::vector<std::uint32_t> probes;
};

struct CheckReport {
  std::string board; // as the caller names it, a folder's path
  std::vector<ReportFinding> findings;
  Coverage coverage;
  bool wiringFault = false;
  int exitStatus = 0;
};

CheckReport MakeCheckReport(const BoardState &s, const CheckResult &result, std::string board);

} // namespace kelvo
