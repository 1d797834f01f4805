// The board at the format's capacity that the speed benchmarks share: on
// disk and in memory, the 1920 x 1080 picture it is drawn onto, the pictures
// of sharper screens, the two-side view, and the yardstick pass.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QThreadPool>
#include <QtMath>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>

#include "BenchSurface.h"
#include "DemoBoard.h"
#include "ResidentMemory.h"
#include "board/BoardFiles.h"
#include "paper/Pictures.h"
#include "render/BoardPanes.h"
#include "render/QtSurface.h"
#include "search/Find.h"
#include "search/GoTo.h"
#include "search/Marking.h"
#include "ui/canvas/ScreenAids.h"
#include "ui/panels/find/FindPanel.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Navigation.h"
#include "view/Panes.h"
#include "view/Pointer.h"
#include "view/StartView.h"
#include "view/Transforms.h"

namespace kelvo::bench {

// One full board on disk and in memory, shared by every benchmark.
struct Fixture {
  std::string folder;
  std::unique_ptr<BoardState> loaded = std::make_unique<BoardState>();

  Fixture() {
    folder = (std::filesystem::temp_directory_path() / ("kelvo-bench-" + std::to_string(getpid()))).string() + "/";
    WriteBoard(folder, MakeFullCapacityBoard());
    SetDefaultPalette(*loaded);
    if (!LoadBoardFiles(*loaded, folder))
      std::abort();
    SetStartingView(*loaded, 1920);
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
};

inline Fixture &Board() {
  static Fixture f;
  return f;
}

inline std::unique_ptr<BoardState> Copy() { return std::make_unique<BoardState>(*Board().loaded); }

// The board area of a maximised 1920 x 1080 window.
inline constexpr DrawArea kBoardArea{0, 41, 1920, 1018};

inline QtSurface &Surface() {
  static QtSurface *s = MakeSurface(QSize(1920, 1080), 1).release();
  return *s;
}

// The pictures of sharper screens, by logical width, height and the device
// pixel ratio in hundredths.
struct Screen {
  int width, height, ratioPercent;
  QSize Size() const { return QSize(width, height); }
  double Ratio() const { return ratioPercent / 100.0; }
};
inline constexpr Screen k4K{3840, 2160, 100};
inline constexpr Screen kHalf4KAt2{1920, 1080, 200};

// The board as a window of that logical width starts it.
inline std::unique_ptr<BoardState> CopyFor(const Screen &screen) {
  auto s = Copy();
  SetStartingView(*s, screen.width);
  return s;
}

// The two-side view of a maximised window: both panes, redrawn together.
struct TwoSideFixture {
  std::unique_ptr<BoardState> s;
  QtSurface window;
  BoardPanes view{*s, window};

  explicit TwoSideFixture(const Screen &screen = {1920, 1080, 100}) : s(CopyFor(screen)) {
    view.SetDevicePixelRatio(screen.Ratio());
    view.SetFont(WindowFont());
    view.SetTwoSides(true);
    view.Resize(screen.Size());
    view.PrepareSurfaces();
    view.Draw(false);
    view.Flush();
  }
};

// The same shapes issued one by one straight to a QPainter: the yardstick the
// drawing pass is judged against. On an image with a device pixel ratio the
// painter scales as the window's surface does.
void ReferencePass(const BoardState &state, QImage &img);

} // namespace kelvo::bench
