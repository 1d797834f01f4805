// Writes the seed corpora of the three fuzz targets.
// Usage: make_seeds LOADER_DIR SEARCH_DIR FIND_DIR
//
// Loader seeds are boards made by the board writer (a tiny one and a slice of
// the demo board), read back from the files it wrote and packed in the layout
// of FuzzInput.h, plus hostile variants of them: short-string lengths over
// capacity, NaN and infinite coordinates, odd sides, colour codes 0 and 18 and
// up, scales of 0, negative and extreme, files over capacity, cut short or
// missing, and extreme window sizes and pixels. Search seeds are entry lines.
// Find seeds are small boards (see FindInput.h) with pasted reports: every
// form of item, names alike but for case, Latin-1 capitals, the longest net,
// words too long to name anything, and bytes of no text at all.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "BoardWriter.h"
#include "DemoBoard.h"
#include "FindInput.h"
#include "FuzzInput.h"
#include "board/BoardFiles.h"

namespace fs = std::filesystem;
using namespace kelvo;
using namespace kelvo::fuzz;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const char *const kNames[kFileCount] = {kInfoFile, kNailsFile, kPinsFile, kPartsFile, kOutlineFile};

std::vector<std::uint8_t> ReadAll(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The five files exactly as the board writer writes them.
LoaderInput Pack(const BoardDescription &board, const fs::path &scratch) {
  WriteBoard(scratch.string(), board);
  LoaderInput in;
  for (int f = 0; f < kFileCount; ++f)
    in.Files[f].Bytes = ReadAll(scratch / kNames[f]);
  return in;
}

void Save(const fs::path &dir, const std::string &name, const std::vector<std::uint8_t> &bytes) {
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + (dir / name).string());
}

BoardDescription TinyBoard() {
  BoardDescription b;
  b.BaseScale = 13000; // 8000 in a window 1920 wide: 1024 pixels per 8000 units
  b.Nails = {MakeNail(1, 4000, 2000, "T"), MakeNail(2, 6000, 3000, "B", 13), MakeNail(65535, 100, 100, "T", 17)};
  b.Pins = {MakePin("U1", 1, 4000, 2000, "T", "GND", 1), MakePin("U1", 2, 4100, 2000, "T", "VCC", 2, 16),
            MakePin("R7", 1, 6000, 3000, "B", "N$12", 70000)};
  b.Parts = {MakePart("U1", 3900, 1900, 4300, 2100, "T"), MakePart("R7", 5900, 2900, 6100, 3100, "B", 13)};
  b.Outline = {MakeOutlinePoint(0, 0, "T"),       MakeOutlinePoint(0, 0, "B"),    MakeOutlinePoint(9000, 0, "T"),
               MakeOutlinePoint(9000, 5000, "T"), MakeOutlinePoint(0, 5000, "B"), MakeOutlinePoint(0, 0, "T")};
  return b;
}

// The first few records of each array of the demo board.
BoardDescription DemoSlice() {
  BoardDescription b = MakeDemoBoard();
  b.Nails.resize(std::min<std::size_t>(b.Nails.size(), 40));
  b.Pins.resize(std::min<std::size_t>(b.Pins.size(), 60));
  b.Parts.resize(std::min<std::size_t>(b.Parts.size(), 30));
  b.Outline.resize(std::min<std::size_t>(b.Outline.size(), 40));
  return b;
}

ViewParams NormalView() {
  ViewParams v;
  v.PickX = 514; // on pin 1 of U1 of the tiny board
  v.PickY = 254;
  v.PressX = 100;
  v.PressY = 80;
  v.MoveX = 200;
  v.MoveY = 150;
  v.ReleaseX = 300;
  v.ReleaseY = 200;
  v.CentreX = 700;
  v.CentreY = 400;
  return v;
}

void PutI32(std::vector<std::uint8_t> &b, std::int32_t v) {
  b.assign(4, 0);
  for (int i = 0; i < 4; ++i)
    b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Script commands of fuzz_loader.cpp: ops 0..9 take no argument.
void Op(std::vector<std::uint8_t> &s, std::uint8_t op) { s.push_back(op); }
void Op(std::vector<std::uint8_t> &s, std::uint8_t op, std::int32_t x, std::int32_t y) {
  s.push_back(op);
  PutLE(s, static_cast<std::uint32_t>(x), 4);
  PutLE(s, static_cast<std::uint32_t>(y), 4);
}
void Op(std::vector<std::uint8_t> &s, std::uint8_t op, const std::string &text) {
  s.push_back(op);
  s.push_back(static_cast<std::uint8_t>(text.size()));
  s.insert(s.end(), text.begin(), text.end());
}

std::vector<std::uint8_t> EveryScriptCommand() {
  std::vector<std::uint8_t> s;
  for (std::uint8_t op = 0; op < 10; ++op)
    Op(s, op);
  Op(s, 10, 960, 540);
  Op(s, 11, 514, 254);
  Op(s, 12, 300, 200);
  Op(s, 13, 250, 150);
  Op(s, 14, 100, 80); // up and left of the press: zooms out
  Op(s, 15, 1024, 768);
  Op(s, 16);
  Op(s, 17, "1,2,65535");
  Op(s, 18, "U1,1,2");
  Op(s, 19);
  Op(s, 12, kMin, kMax);
  Op(s, 13, kMax, kMin);
  Op(s, 14, kMax, kMax);
  Op(s, 10, kMin, kMin);
  return s;
}

void WriteLoaderSeeds(const fs::path &dir, const fs::path &scratch) {
  int n = 0;
  auto save = [&](const std::string &what, const LoaderInput &in) {
    Save(dir, "seed-" + std::to_string(n++) + "-" + what, Encode(in));
  };

  LoaderInput tiny = Pack(TinyBoard(), scratch);
  tiny.View = NormalView();
  save("tiny", tiny);

  LoaderInput demo = Pack(DemoSlice(), scratch);
  demo.View = NormalView();
  save("demo-slice", demo);

  LoaderInput scripted = tiny;
  scripted.Script = EveryScriptCommand();
  save("tiny-script", scripted);

  // Length bytes over capacity: side, part name, net, box name, outline side.
  {
    LoaderInput in = tiny;
    in.Files[1].Bytes[24] = 255;
    in.Files[2].Bytes[0] = 200;
    in.Files[2].Bytes[7] = 2;
    in.Files[2].Bytes[32] = 255;
    in.Files[2].Bytes[80 + 32] = 36;
    in.Files[3].Bytes[0] = 7;
    in.Files[4].Bytes[0] = 255;
    save("long-strings", in);
  }

  // NaN and infinite coordinates in every record type.
  {
    BoardDescription b = TinyBoard();
    b.Nails[0].X = kNaN;
    b.Nails[1].Y = kInf;
    b.Pins[0].X = -kInf;
    b.Pins[1].Y = kNaN;
    b.Pins[2].X = 1e308;
    b.Parts[0].X1 = kNaN;
    b.Parts[0].Y2 = kInf;
    b.Parts[1].X2 = -1e308;
    b.Outline[0].X = kInf;
    b.Outline[1].Y = kNaN;
    b.Outline[2].X = -kInf;
    LoaderInput in = Pack(b, scratch);
    in.View = NormalView();
    in.Script = EveryScriptCommand();
    save("nan-inf", in);
  }

  // Odd sides and colour codes out of the palette.
  {
    BoardDescription b = TinyBoard();
    b.Nails[0].Side = "t";
    b.Nails[1].Side = "";
    b.Nails[1].Color = 0;
    b.Nails[2].Color = 18;
    b.Pins[0].Side = "X";
    b.Pins[0].Color = 255;
    b.Pins[1].Color = 0;
    b.Pins[2].Color = 200;
    b.Parts[0].Side = "b";
    b.Parts[0].Color = 0;
    b.Parts[1].Color = 18;
    b.Outline[0].Side = "";
    LoaderInput in = Pack(b, scratch);
    in.View = NormalView();
    save("odd-sides-colours", in);
  }

  // Base scales of 0, negative and extreme, with window widths around the
  // starting-scale steps and at the int32 ends.
  const std::int32_t scales[] = {0, -1, -5000, 1, 2000, 5000, 5001, kMax, kMin};
  const std::int32_t widths[] = {1920, 0, kMin, kMax};
  int k = 0;
  for (std::int32_t scale : scales) {
    LoaderInput in = tiny;
    PutI32(in.Files[0].Bytes, scale);
    in.View.OuterWidth = widths[k % 4];
    in.View.OuterHeight = widths[(k + 1) % 4];
    in.Script = EveryScriptCommand();
    save("scale-" + std::to_string(k++), in);
  }

  // Files at and over their capacities, one file at a time.
  for (int f = 1; f < kFileCount; ++f)
    for (std::uint8_t mode = kModeGrowFirst; mode <= kModeGrowLast; ++mode) {
      LoaderInput in = tiny;
      in.Files[f].Mode = mode;
      save("grow-" + std::to_string(f) + "-" + std::to_string(mode - kModeGrowFirst), in);
    }

  // Missing files, files cut short, an info file too short and one too long.
  for (int f = 0; f < kFileCount; ++f) {
    LoaderInput in = tiny;
    in.Files[f].Mode = kModeMissing;
    save("missing-" + std::to_string(f), in);
    LoaderInput cut = tiny;
    cut.Files[f].Bytes.pop_back();
    save("cut-" + std::to_string(f), cut);
  }
  {
    LoaderInput in = tiny;
    in.Files[0].Bytes.resize(8, 0x7F);
    for (int f = 1; f < kFileCount; ++f)
      in.Files[f].Bytes.clear();
    save("long-info-empty-records", in);
  }

  // Pixels and window sizes at the int32 ends.
  {
    LoaderInput in = tiny;
    in.View = {kMax, kMax, kMin, kMin, kMin, kMax, kMax, kMin, kMax, kMax, kMin, kMax};
    save("extreme-pixels", in);
    in.View = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    save("zero-pixels", in);
    in.View = {-1, -1, -1, -1, kMax, kMax, kMin, kMin, kMin, kMin, -1, -1};
    save("negative-window", in);
  }
}

void WriteSearchSeeds(const fs::path &dir) {
  // Mode byte 0: probe search; 1: component pin search.
  const std::vector<std::pair<std::uint8_t, std::string>> lines = {
      {0, "1,2,3"},
      {0, "65537\n-1\n$FFFF"},
      {0, "0x10,x1F,$c, 12"},
      {0, "1,"},
      {0, ",1"},
      {0, "1,,2"},
      {0, "7 "},
      {0, "   "},
      {0, "2147483647,-2147483648"},
      {0, "2147483648"},
      {0, "$FFFFFFFF,$100000000"},
      {0, "+4,-0,00000000000000000001"},
      {0, "1\n\n2"},
      {1, "U1,1,2"},
      {1, "U505,2,12"},
      {1, "U1"},
      {1, "U1,"},
      {1, "U1,2,"},
      {1, "u1,1"},
      {1, "U1 ,1"},
      {1, "U1, 3"},
      {1, "U1,65537"},
      {1, ",0"},
      {1, "ABCDEF,$FFFF"},
      {1, "ABCDEFG,1"},
      {1, "U2,1\nU1,1,2\nU1,3"},
      {1, "C 1,7,x"},
  };
  int n = 0;
  for (const auto &[mode, text] : lines) {
    std::vector<std::uint8_t> bytes{mode};
    bytes.insert(bytes.end(), text.begin(), text.end());
    Save(dir, "seed-" + std::to_string(n++), bytes);
  }
}

// The find target's board: parts, pins, nets and probes that reports name,
// and the awkward cases (a part named like a net, a net named like a probe,
// names alike but for case, Latin-1 capitals, an empty name, odd sides).
fuzz::FindInput FindBoard() {
  fuzz::FindInput in;
  in.pins = {MakePin("U9", 1, 0, 0, "T", "GND", 1),
             MakePin("U9", 42, 0, 0, "T", "N162", 163),
             MakePin("R12", 1, 0, 0, "B", "GND", 11),
             MakePin("R12", 2, 0, 0, "B", "VCC3V3", 12),
             MakePin("VCC", 1, 0, 0, "T", "VCC", 13),
             MakePin("Q1", 1, 0, 0, "T", "q1", 14),
             MakePin("J2", 5, 0, 0, "B", "GND", 70000),
             MakePin("C3", 1, 0, 0, "T", "163", 15),
             MakePin("u9", 2, 0, 0, "B", "gnd", 163),
             MakePin("\xC4X", 7, 0, 0, "X", "\xD6L", 0xFFFFFFFFu),
             MakePin("", 0, 0, 0, "", "", 0),
             MakePin("ABCDEF", 65535, 0, 0, "T", "NET-WITH-THE-LONGEST-NAME-THERE-IS-", 65535)};
  in.nails = {MakeNail(163, 0, 0, "T"), MakeNail(7, 0, 0, "B"), MakeNail(65535, 0, 0, "t"), MakeNail(0, 0, 0, "")};
  in.boxes = {MakePart("U9", 0, 0, 0, 0, "T"), MakePart("R12", 0, 0, 0, 0, "B"), MakePart("VCC", 0, 0, 0, 0, "T"),
              MakePart("\xE4x", 0, 0, 0, 0, "B")};
  return in;
}

void WriteFindSeeds(const fs::path &dir) {
  const std::vector<std::string> texts = {
      "U9",
      "U9.42 U9-42 U9:42 u9.2",
      "U9 pin 42 u9 PIN 2 R12 pin U9 pin",
      "GND gnd VCC vcc3v3 q1 Q1 163 #163 #70000 65536 7 #0",
      "FAIL  R12   measured 1.2k  (10k  +/-5%)\nOPEN  probe #163  U9.42\nSHORT nets GND VCC3V3\n",
      "\xE4X \xC4x \xF6l \xC4X.7 #4294967295 4294967296",
      "NET-WITH-THE-LONGEST-NAME-THERE-IS- NET-WITH-THE-LONGEST-NAME-THERE-IS-X ABCDEF.00000000000000065535",
      "U9,R12;GND\tN162\nq1\r\n#7 U9 U9 U9",
      std::string("\0\x01\xFF U9 \x80\x9F", 9),
      "pin 42 pin pin U9 pin 42 pin 42",
      "STEP 0001  U9.42   10.02K  LIM 9.5K-10.5K  FAIL\nSTEP 0002 R999 short to GND\nSTEP 0003 probe 163 nail #7",
      "U9/42 U9pin42 U9PIN2 U9 pin42 U9 p42 R12 P1 U4pin3 U4 pin 3 U9.99 u9 p98 TP5 CN12 Q1A RR R12345",
      "2024-01-15 13:45:07 12:30 1.2 10/20 PROBE 12 Nail #65535 probe",
      "Ref;Pin;Status\nU9;42;NG\n\"R12\";\"1/2\";OK\nSerial,RefDes,Node\nA1,\"U9\",\"#7\"",
      "R12-R14 R12..R13 R12 to R20 U9.1/42 U9/R12 probes 7 & 163 nodes #7, #163 P-0163 (u9.42) [R12]. U9 pad 2",
      "S/N: 0042 FAIL R12\nPASS U9 pin#42\nOpen #7 Job #163\n#163 R0603 QFN16 M001 U9 ball 1",
      "\xFF\xFEU\x009\x00 \x00#\x001\x006\x003\x00",
  };
  int n = 0;
  for (const std::string &text : texts) {
    fuzz::FindInput in = FindBoard();
    in.text = text;
    Save(dir, "seed-" + std::to_string(n++), fuzz::EncodeFind(in));
  }
  // A board of one pin, and no board at all.
  fuzz::FindInput one;
  one.pins = {MakePin("U1", 1, 0, 0, "T", "GND", 1)};
  one.text = "U1 U1.1 GND #1 1";
  Save(dir, "seed-" + std::to_string(n++), fuzz::EncodeFind(one));
  fuzz::FindInput none;
  none.text = "U1 U1.1 GND #1 1";
  Save(dir, "seed-" + std::to_string(n++), fuzz::EncodeFind(none));
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s LOADER_DIR SEARCH_DIR FIND_DIR\n", argv[0]);
    return 2;
  }
  try {
    const fs::path loader = argv[1], search = argv[2], find = argv[3];
    fs::create_directories(loader);
    fs::create_directories(search);
    fs::create_directories(find);
    // The board writer needs a real folder; keep it out of the corpus.
    const fs::path scratch = fs::temp_directory_path() / ("fuzz-seeds-" + std::to_string(getpid()));
    WriteLoaderSeeds(loader, scratch);
    fs::remove_all(scratch);
    WriteSearchSeeds(search);
    WriteFindSeeds(find);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
