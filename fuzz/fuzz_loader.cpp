// Loader fuzz target: five arbitrary data files (layout in FuzzInput.h), then
// what the window does with whatever loaded: a drawing pass, a pick, a zoom
// box, a recentre and every view command, each followed by its redraw, and
// then a free script of the same commands plus searches. The sanitizers catch
// memory and arithmetic faults; the checks below catch a loader that accepts
// or refuses the wrong files, a short string longer than its capacity, and
// a view left in a state no command may leave.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "board/BoardFiles.h"
#include "search/Marking.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Pointer.h"
#include "view/StartView.h"
#include "view/Transforms.h"

using namespace kelvo;
using namespace kelvo::fuzz;

namespace {

// Draws nothing, but holds the canvas to what a real one needs: a status field
// that exists, a pen width the pass uses, and text whose every byte is readable.
class NullSurface : public DrawSurface {
public:
  void SetPenColor(Color) override {}
  void SetPenWidth(int w) override { FUZZ_CHECK(w == 1 || w == 2); }
  void SetPenMode(PenMode m) override { mode_ = m; }
  PenMode GetPenMode() const override { return mode_; }
  void SetBrushStyle(BrushStyle) override {}
  void SetFontColor(Color) override {}
  void MoveTo(std::int32_t, std::int32_t) override {}
  void LineTo(std::int32_t, std::int32_t) override {}
  void Rectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void Ellipse(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void TextOut(std::int32_t, std::int32_t, std::string_view text) override { Touch(text); }
  std::int32_t TextWidth(std::string_view text) const override { return static_cast<std::int32_t>(text.size()); }
  void Erase() override {}
  void SetStatusText(int field, std::string_view text) override {
    FUZZ_CHECK(field >= 0 && field <= 5);
    Touch(text);
  }
  void SetCursor(CursorShape) override {}

private:
  void Touch(std::string_view text) {
    unsigned sum = 0;
    for (char c : text)
      sum += static_cast<unsigned char>(c);
    sink_ = sum;
  }
  PenMode mode_ = PenMode::Copy;
  volatile unsigned sink_ = 0;
};

constexpr const char *kFileNames[kFileCount] = {kInfoFile, kNailsFile, kPinsFile, kPartsFile, kOutlineFile};
constexpr std::size_t kRecordSizes[kFileCount] = {kInfoRecordSize, kNailRecordSize, kPinRecordSize, kPartRecordSize,
                                                  kOutlineRecordSize};
constexpr std::size_t kCapacities[kFileCount] = {1, kNailCapacity, kPinCapacity, kPartCapacity, kOutlineCapacity};

// One folder per process, made at the first input and reused: each input
// overwrites or removes the five files.
std::string g_folder;

void RemoveFolder() {
  if (g_folder.empty())
    return;
  for (const char *name : kFileNames)
    unlink((g_folder + name).c_str());
  rmdir(g_folder.c_str());
}

const std::string &Folder() {
  if (g_folder.empty()) {
    const char *tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-loader-XXXXXX";
    if (!mkdtemp(templ.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    g_folder = templ + "/";
    std::atexit(RemoveFolder);
  }
  return g_folder;
}

// The bytes a file part stands for: as given, or tiled to about the capacity.
std::vector<std::uint8_t> FileBytes(const FilePart &part, int file) {
  if (file == 0 || part.Mode < kModeGrowFirst || part.Mode > kModeGrowLast)
    return part.Bytes;
  const std::size_t rec = kRecordSizes[file];
  const int step = part.Mode - kModeGrowFirst; // 0..3
  const std::size_t records = kCapacities[file] - 1 + static_cast<std::size_t>(step > 2 ? 2 : step);
  const std::size_t size = records * rec + (step == 3 ? rec / 2 : 0);
  std::vector<std::uint8_t> bytes(size, 0);
  if (!part.Bytes.empty())
    for (std::size_t i = 0; i < size; ++i)
      bytes[i] = part.Bytes[i % part.Bytes.size()];
  return bytes;
}

void WriteFile(const std::string &path, const std::vector<std::uint8_t> &bytes) {
  // A new file rather than a truncated one: ext4 flushes a file rewritten by
  // truncation at its close, which would cost more than the whole input.
  unlink(path.c_str());
  std::FILE *f = std::fopen(path.c_str(), "wbx");
  FUZZ_CHECK(f != nullptr);
  if (!bytes.empty())
    FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  FUZZ_CHECK(std::fclose(f) == 0);
}

// What the loader must make of the files as written.
struct Expected {
  bool result = true;
  std::size_t records[kFileCount] = {};
  bool ok[kFileCount] = {};
};

template <std::size_t N> void CheckStr(const ShortStr<N> &s) { FUZZ_CHECK(s.Len <= N); }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// After a load that took the board, slot 1 of each file that has a record
// holds that record's fields.
void CheckFirstRecords(const BoardState &s, const std::vector<std::uint8_t> files[kFileCount], const Expected &e) {
  auto has = [&](int f) { return e.result && files[f].size() >= kRecordSizes[f]; };
  if (has(1)) {
    const std::uint8_t *r = files[1].data();
    const Nail &n = s.Nails[1];
    FUZZ_CHECK(n.Number == GetLE(r, 2) && n.Color == r[26]);
    FUZZ_CHECK(n.Side.Len == (r[24] > 1 ? 1 : r[24]));
  }
  if (has(2)) {
    const std::uint8_t *r = files[2].data();
    const Pin &p = s.Pins[1];
    FUZZ_CHECK(p.Part.Len == (r[0] > 6 ? 6 : r[0]) && std::memcmp(p.Part.Ch, r + 1, p.Part.Len) == 0);
    FUZZ_CHECK(p.Net.Len == (r[32] > 35 ? 35 : r[32]) && std::memcmp(p.Net.Ch, r + 33, p.Net.Len) == 0);
    FUZZ_CHECK(p.PinNo == GetLE(r + 10, 2) && p.Probe == GetLE(r + 68, 4) && p.Color == r[72]);
    double x;
    std::memcpy(&x, r + 16, 8);
    FUZZ_CHECK(SameBits(p.X, x));
  }
  if (has(3)) {
    const std::uint8_t *r = files[3].data();
    const PartBox &b = s.Parts[1];
    FUZZ_CHECK(b.Name.Len == (r[0] > 6 ? 6 : r[0]) && b.Color == r[48]);
    double y2;
    std::memcpy(&y2, r + 40, 8);
    FUZZ_CHECK(SameBits(b.Y2, y2));
  }
  if (has(4)) {
    const std::uint8_t *r = files[4].data();
    FUZZ_CHECK(s.Outline[1].Side.Len == (r[0] > 1 ? 1 : r[0]));
  }
}

void CheckLoad(const BoardState &s, const LoadReport &report, const Expected &e,
               const std::vector<std::uint8_t> files[]) {
  FUZZ_CHECK(report.Ok() == e.result);
  std::size_t failed = 0;
  for (bool ok : e.ok)
    failed += ok ? 0 : 1;
  FUZZ_CHECK(report.problems.size() == failed);
  // A fresh board: a failed load takes nothing of the files.
  FUZZ_CHECK(s.NailCount == (e.result ? e.records[1] : 0));
  FUZZ_CHECK(s.PinCount == (e.result ? e.records[2] : 0));
  FUZZ_CHECK(s.PartCount == (e.result ? e.records[3] : 0));
  FUZZ_CHECK(s.OutlineCount == (e.result ? e.records[4] : 0));
  if (e.result) {
    FUZZ_CHECK(s.BaseScale == static_cast<std::int32_t>(GetLE(files[0].data(), 4)));
  } else {
    FUZZ_CHECK(s.BaseScale == 0);
    FUZZ_CHECK(s.Pins[1].Part.Len == 0 && s.Nails[1].Number == 0 && s.Outline[1].Side.Len == 0);
  }
  // Every slot a file reached, counted or not, holds short strings within
  // their capacities.
  for (std::size_t i = 1; i <= kNailCapacity && i <= files[1].size() / kNailRecordSize; ++i)
    CheckStr(s.Nails[i].Side);
  for (std::size_t i = 1; i <= kPinCapacity && i <= files[2].size() / kPinRecordSize; ++i) {
    CheckStr(s.Pins[i].Part);
    CheckStr(s.Pins[i].Side);
    CheckStr(s.Pins[i].Net);
  }
  for (std::size_t i = 1; i <= kPartCapacity && i <= files[3].size() / kPartRecordSize; ++i) {
    CheckStr(s.Parts[i].Name);
    CheckStr(s.Parts[i].Side);
  }
  for (std::size_t i = 1; i <= kOutlineCapacity && i <= files[4].size() / kOutlineRecordSize; ++i)
    CheckStr(s.Outline[i].Side);
  CheckFirstRecords(s, files, e);
}

// Reads little-endian values off the script; past its end, zeros.
class Reader {
public:
  explicit Reader(const std::vector<std::uint8_t> &b) : b_(b) {}
  bool More() const { return pos_ < b_.size(); }
  std::uint8_t U8() { return pos_ < b_.size() ? b_[pos_++] : 0; }
  std::int32_t I32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<std::uint32_t>(U8()) << (8 * i);
    return static_cast<std::int32_t>(v);
  }
  std::string Text() {
    std::string t;
    for (std::uint8_t n = U8(); n > 0 && More(); --n)
      t.push_back(static_cast<char>(U8()));
    return t;
  }

private:
  const std::vector<std::uint8_t> &b_;
  std::size_t pos_ = 0;
};

// The window around the board: its outer size and the press point of the
// right button, which the zoom box needs at the release.
struct Window {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t pressX = 0;
  std::int32_t pressY = 0;
};

void CheckView(const BoardState &s) { FUZZ_CHECK(s.Rotation <= 3); }

void Pick(BoardState &s, NullSurface &c, std::int32_t x, std::int32_t y) {
  PickAt(s, c, x, y);
  CheckView(s);
}

void ZoomBox(BoardState &s, NullSurface &c, Window &w, std::int32_t x, std::int32_t y) {
  if (EndZoomBox(s, c, x, y, w.pressX, w.pressY, w.width, w.height)) {
    FUZZ_CHECK(!s.Dragging);
    FUZZ_CHECK(c.GetPenMode() == PenMode::Copy);
    FUZZ_CHECK(s.ZoomInBox ? s.Scale >= kMinZoomScale : s.Scale <= kMaxZoomScale);
    DrawBoard(s, c);
  }
}

// The view command of a tool button, with the redraw that ends it.
void Command(BoardState &s, NullSurface &c, int op) {
  switch (op) {
  case 0:
    ShiftRight(s);
    break;
  case 1:
    ShiftLeft(s);
    break;
  case 2:
    ShiftDown(s);
    break;
  case 3:
    ShiftUp(s);
    break;
  case 4:
    ZoomIn(s);
    FUZZ_CHECK(s.Scale >= kMinZoomScale);
    break;
  case 5:
    ZoomOut(s);
    FUZZ_CHECK(s.Scale <= kMaxZoomScale);
    break;
  case 6:
    Turn(s);
    FUZZ_CHECK(s.Scale == s.BaseScale);
    break;
  case 7:
    Flip(s);
    FUZZ_CHECK(s.CurSide == kTop || s.CurSide == kBottom);
    break;
  case 8: {
    // A home point that is not a number must not turn the board into NaN:
    // finite coordinates stay numbers (sums of finite values never give NaN).
    std::vector<bool> finite;
    for (std::size_t i = 1; i <= s.PinCount; ++i)
      finite.push_back(std::isfinite(s.Pins[i].X) && std::isfinite(s.Pins[i].Y));
    HomeView(s);
    FUZZ_CHECK(s.Rotation == 0 && s.CurSide == kTop && s.Scale == s.BaseScale);
    for (std::size_t i = 1; i <= s.PinCount; ++i)
      FUZZ_CHECK(!finite[i - 1] || !(std::isnan(s.Pins[i].X) || std::isnan(s.Pins[i].Y)));
    break;
  }
  default:
    RotateQuarter(s); // a building block: no redraw of its own
    CheckView(s);
    return;
  }
  CheckView(s);
  ClearInfoAndDraw(s, c);
}

constexpr int kViewCommands = 10;

void Search(BoardState &s, NullSurface &c, bool components, const std::string &text) {
  HomeView(s);
  ClearInfoAndDraw(s, c);
  ResetHighlights(s);
  try {
    if (components)
      MarkComponentPins(s, text, kCodeHighlight1);
    else
      MarkProbes(s, text, kCodeHighlight1);
  } catch (const ConvertError &) {
    return; // the window shows the error; nothing is redrawn
  }
  ClearInfoAndDraw(s, c);
}

LoadReport Load(BoardState &s, NullSurface &c, const Window &w) {
  LoadReport report = LoadBoardFiles(s, Folder());
  if (report.Ok()) {
    SetStartingView(s, w.width);
    FUZZ_CHECK(s.Scale > 0);
    c.SetPenWidth(2);
    c.SetBrushStyle(BrushStyle::Clear);
  }
  DrawBoard(s, c);
  return report;
}

void RunScript(BoardState &s, NullSurface &c, Window &w, const std::vector<std::uint8_t> &script) {
  Reader r(script);
  for (int n = 0; n < 48 && r.More(); ++n) {
    const int op = r.U8() % 20;
    if (op < kViewCommands) {
      Command(s, c, op);
      continue;
    }
    switch (op) {
    case 10: {
      const std::int32_t x = r.I32(), y = r.I32();
      CentreOn(s, x, y, w.width, w.height);
      DrawBoard(s, c);
      Pick(s, c, x, y);
      break;
    }
    case 11: {
      const std::int32_t x = r.I32(), y = r.I32();
      Pick(s, c, x, y);
      break;
    }
    case 12: {
      w.pressX = r.I32();
      w.pressY = r.I32();
      BeginZoomBox(s, c, w.pressX, w.pressY);
      break;
    }
    case 13: {
      const std::int32_t x = r.I32(), y = r.I32();
      MoveZoomBox(s, c, x, y);
      break;
    }
    case 14: {
      const std::int32_t x = r.I32(), y = r.I32();
      ZoomBox(s, c, w, x, y);
      break;
    }
    case 15:
      w.width = r.I32();
      w.height = r.I32();
      break;
    case 16:
      Load(s, c, w);
      break;
    case 17:
      Search(s, c, false, r.Text());
      break;
    case 18:
      Search(s, c, true, r.Text());
      break;
    default:
      ClearInfoAndDraw(s, c);
      break;
    }
    CheckView(s);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const LoaderInput in = Decode(data, size);
  const std::string &folder = Folder();

  std::vector<std::uint8_t> files[kFileCount];
  Expected e;
  for (int f = 0; f < kFileCount; ++f) {
    const std::string path = folder + kFileNames[f];
    if (in.Files[f].Mode == kModeMissing) {
      unlink(path.c_str());
      e.result = false;
      e.records[f] = ~std::size_t{0};
      continue;
    }
    files[f] = FileBytes(in.Files[f], f);
    WriteFile(path, files[f]);
    const std::size_t rec = kRecordSizes[f];
    if (f == 0) {
      // A base scale of zero or below could never be drawn.
      e.ok[f] = files[f].size() >= rec && static_cast<std::int32_t>(GetLE(files[f].data(), 4)) > 0;
    } else {
      e.records[f] = files[f].size() / rec;
      e.ok[f] = files[f].size() % rec == 0 && e.records[f] <= kCapacities[f];
    }
    e.result = e.result && e.ok[f];
  }

  // A board as at program start for every input. Copying over a kept one
  // costs far less than a fresh allocation, whose pages fault in anew.
  static const auto pristine = std::make_unique<const BoardState>();
  static const auto state = std::make_unique<BoardState>();
  BoardState &s = *state;
  s = *pristine;
  NullSurface c;
  Window w{in.View.OuterWidth, in.View.OuterHeight, 0, 0};
  SetDefaultPalette(s);

  CheckLoad(s, Load(s, c, w), e, files);

  // The fixed pass: every pointer action and every view command once.
  ClearInfoAndDraw(s, c);
  Pick(s, c, in.View.PickX, in.View.PickY);
  w.pressX = in.View.PressX;
  w.pressY = in.View.PressY;
  BeginZoomBox(s, c, w.pressX, w.pressY);
  MoveZoomBox(s, c, in.View.MoveX, in.View.MoveY);
  ZoomBox(s, c, w, in.View.ReleaseX, in.View.ReleaseY);
  CentreOn(s, in.View.CentreX, in.View.CentreY, w.width, w.height);
  DrawBoard(s, c);
  Pick(s, c, in.View.CentreX, in.View.CentreY);
  for (int op = 0; op < kViewCommands; ++op) {
    Command(s, c, op);
    Pick(s, c, in.View.PickX, in.View.PickY);
  }

  RunScript(s, c, w, in.Script);
  return 0;
}
