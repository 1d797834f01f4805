// The window's surface copies repeated outlines from stamps and keeps label
// layouts; none of that may change a pixel. Every case sends the same calls to
// the surface and to a plain painter surface that hands each call straight to
// QPainter, and compares the two whole images. On a sharper screen both draw
// at its device pixel ratio: the painter scaled, the stamps made for it.
//
// Here: random calls, markers of every size at every edge, and ellipses at
// fractional ratios.
#include <random>

#include "ReferenceSurface.h"

using namespace kelvo;
using kelvo::test::Both;
using kelvo::test::Difference;
using kelvo::test::kColors;

namespace {

// What a random sequence may contain.
struct Mix {
  int maxMarker = 40;      // markers of 0..maxMarker pixels, corners given as the pass does
  int maxBox = 0;          // boxes up to this size, corners in any order (0: none)
  bool farAway = false;    // corners at and beyond the image, up to the int32 limits
  bool labels = false;     // TextOut of numbers and names among the shapes
  bool notXor = false;     // the rubber band's pen mode now and then
  bool solidBrush = false; // a filled brush now and then
  bool lines = false;      // MoveTo / LineTo
  bool ellipses = true;    // ellipses among the rectangles
};

void RunRandom(Both &both, const Mix &mix, unsigned seed, int calls, QSize size) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto chance = [&](int percent) { return pick(0, 99) < percent; };
  const int w = size.width(), h = size.height();
  // A few sizes recur, as they do in a pass, so that stamps are made and reused.
  std::vector<int> markers;
  for (int i = 0; i < 4; ++i)
    markers.push_back(pick(0, mix.maxMarker));
  both([](DrawSurface &s) {
    s.SetBrushStyle(BrushStyle::Clear);
    s.SetPenWidth(2);
  });
  for (int i = 0; i < calls; ++i) {
    const int what = pick(0, 99);
    if (what < 8) {
      const Color c = chance(80) ? kColors[pick(0, 8)] : static_cast<Color>(rng() & 0xFFFFFF);
      both([&](DrawSurface &s) { s.SetPenColor(c); });
    } else if (what < 12) {
      const int pw = pick(1, 2);
      both([&](DrawSurface &s) { s.SetPenWidth(pw); });
    } else if (what < 14 && mix.notXor) {
      const PenMode m = chance(50) ? PenMode::NotXor : PenMode::Copy;
      both([&](DrawSurface &s) { s.SetPenMode(m); });
    } else if (what < 16 && mix.solidBrush) {
      const BrushStyle b = chance(50) ? BrushStyle::Solid : BrushStyle::Clear;
      both([&](DrawSurface &s) { s.SetBrushStyle(b); });
    } else if (what < 30 && mix.labels) {
      const Color c = kColors[pick(0, 8)];
      const int x = pick(-60, w + 10), y = pick(-30, h + 10);
      std::string text;
      switch (pick(0, 2)) {
      case 0:
        text = std::to_string(pick(0, 65535));
        break;
      case 1:
        for (int n = pick(1, 6); n > 0; --n)
          text += static_cast<char>(chance(70) ? pick('A', 'Z') : pick('0', '9'));
        break;
      default:
        // Not the soft hyphen: at a label's end the kept layout shows it as a
        // hyphen and drawText leaves it out, a difference of its own.
        for (int n = pick(0, 6); n > 0; --n)
          if (const int c = pick(0x20, 0xFF); c != 0xAD)
            text += static_cast<char>(c);
      }
      both([&](DrawSurface &s) {
        s.SetFontColor(c);
        s.TextOut(x, y, text);
      });
    } else if (what < 36 && mix.lines) {
      const int x1 = pick(-50, w + 50), y1 = pick(-50, h + 50), x2 = pick(-50, w + 50), y2 = pick(-50, h + 50);
      both([&](DrawSurface &s) {
        s.MoveTo(x1, y1);
        s.LineTo(x2, y2);
      });
    } else if (what < 40 && mix.maxBox > 0) {
      const int x1 = pick(-mix.maxBox, w + 20), y1 = pick(-mix.maxBox, h + 20);
      const int x2 = x1 + pick(-mix.maxBox, mix.maxBox), y2 = y1 + pick(-mix.maxBox, mix.maxBox);
      const bool ellipse = mix.ellipses && chance(30);
      both([&](DrawSurface &s) {
        if (ellipse)
          s.Ellipse(x1, y1, x2, y2);
        else
          s.Rectangle(x1, y1, x2, y2);
      });
    } else if (what < 44 && mix.farAway) {
      const std::int32_t far[] = {INT32_MIN, -2000000000, -100000, -60, -9, w + 9, w + 100000, 2000000000, INT32_MAX};
      const std::int32_t x1 = chance(50) ? far[pick(0, 8)] : pick(-20, w + 20);
      const std::int32_t y1 = chance(50) ? far[pick(0, 8)] : pick(-20, h + 20);
      const std::int32_t x2 = chance(50) ? far[pick(0, 8)] : pick(-20, w + 20);
      const std::int32_t y2 = chance(50) ? far[pick(0, 8)] : pick(-20, h + 20);
      const bool ellipse = mix.ellipses && chance(50);
      both([&](DrawSurface &s) {
        if (ellipse)
          s.Ellipse(x1, y1, x2, y2);
        else
          s.Rectangle(x1, y1, x2, y2);
      });
    } else if (what < 45) {
      both([](DrawSurface &s) { s.Erase(); });
    } else {
      // A marker as the pass draws it: bottom-left corner, then M right and M up.
      const int m = chance(85) ? markers[static_cast<std::size_t>(pick(0, 3))] : pick(0, mix.maxMarker);
      const int px = pick(-m - 12, w + 12), py = pick(-12, h + m + 12);
      const bool ellipse = mix.ellipses && chance(60);
      both([&](DrawSurface &s) {
        if (ellipse)
          s.Ellipse(px, py, px + m, py - m);
        else
          s.Rectangle(px, py, px + m, py - m);
      });
    }
  }
}

} // namespace

class SurfacePixelsTest : public QObject {
  Q_OBJECT

private slots:
  void randomCallsDrawWhatThePainterDraws_data() {
    QTest::addColumn<int>("maxMarker");
    QTest::addColumn<int>("maxBox");
    QTest::addColumn<bool>("farAway");
    QTest::addColumn<bool>("labels");
    QTest::addColumn<bool>("notXor");
    QTest::addColumn<bool>("solidBrush");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<double>("ratio");
    // clang-format off
    //                                                 marker box   far      labels   notXor   solid    lines    seed   ratio
    QTest::newRow("small markers")                    << 6  << 0   << false << false << false << false << false << 1u  << 1.0;
    QTest::newRow("markers up to 40 pixels")          << 40 << 0   << false << false << false << false << false << 2u  << 1.0;
    QTest::newRow("markers and boxes")                << 40 << 300 << false << false << false << false << false << 3u  << 1.0;
    QTest::newRow("boxes larger than a stamp")        << 10 << 700 << false << false << false << false << false << 4u  << 1.0;
    QTest::newRow("corners far outside the image")    << 20 << 60  << true  << false << false << false << false << 5u  << 1.0;
    QTest::newRow("labels over shapes")               << 12 << 120 << false << true  << false << false << false << 6u  << 1.0;
    QTest::newRow("not-XOR between copies")           << 30 << 200 << false << true  << true  << false << true  << 7u  << 1.0;
    QTest::newRow("filled shapes between clear ones") << 30 << 150 << false << true  << false << true  << false << 8u  << 1.0;
    QTest::newRow("everything")                       << 40 << 400 << true  << true  << true  << true  << true  << 9u  << 1.0;
    QTest::newRow("everything, another sequence")     << 40 << 400 << true  << true  << true  << true  << true  << 10u << 1.0;
    QTest::newRow("everything at ratio 2")            << 40 << 400 << true  << true  << true  << true  << true  << 11u << 2.0;
    QTest::newRow("everything at ratio 1.5")          << 40 << 400 << true  << true  << true  << true  << true  << 12u << 1.5;
    QTest::newRow("everything at ratio 1.25")         << 40 << 400 << true  << true  << true  << true  << true  << 13u << 1.25;
    QTest::newRow("everything at ratio 1.75")         << 40 << 400 << true  << true  << true  << true  << true  << 14u << 1.75;
    QTest::newRow("everything at ratio 3")            << 40 << 400 << true  << true  << true  << true  << true  << 15u << 3.0;
    QTest::newRow("small markers at ratio 1.5")       << 6  << 0   << false << false << false << false << false << 16u << 1.5;
    // clang-format on
  }

  void randomCallsDrawWhatThePainterDraws() {
    QFETCH(int, maxMarker);
    QFETCH(int, maxBox);
    QFETCH(bool, farAway);
    QFETCH(bool, labels);
    QFETCH(bool, notXor);
    QFETCH(bool, solidBrush);
    QFETCH(bool, lines);
    QFETCH(unsigned, seed);
    QFETCH(double, ratio);
    const QSize size(400, 300);
    Both both(size, ratio);
    // At ratios that are not whole numbers the painter's own ellipses vary
    // with their place; they have a test of their own below.
    const Mix mix{maxMarker, maxBox, farAway, labels, notXor, solidBrush, lines, ratio == std::floor(ratio)};
    // Compare often, so that a difference is caught before later shapes hide it.
    for (int round = 0; round < 20; ++round) {
      RunRandom(both, mix, seed * 1000 + static_cast<unsigned>(round), 400, size);
      COMPARE_PICTURES(both);
    }
    // The surface did take the stamp path; otherwise this compared the painter with itself.
    QVERIFY(both.Fast().StampedShapes() > 200);
  }

  // Every marker size from 0 to 40 with both pen widths and both shapes, at
  // every position relative to the image's edges (cut on each side and in
  // each corner), twice each so the second copy comes from its stamp; at
  // ratios above 1 every phase of a corner within a device pixel comes too.
  // (Ellipses at ratios that are not whole numbers: see below.)
  void markersOfEverySizeAtEveryEdge_data() {
    QTest::addColumn<double>("ratio");
    for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0})
      QTest::addRow("ratio %g", ratio) << ratio;
  }

  void markersOfEverySizeAtEveryEdge() {
    QFETCH(double, ratio);
    const bool ellipses = ratio == std::floor(ratio);
    const QSize size(120, 90);
    Both both(size, ratio);
    both([](DrawSurface &s) { s.SetBrushStyle(BrushStyle::Clear); });
    for (int pw = 1; pw <= 2; ++pw)
      for (int m = 0; m <= 40; ++m) {
        both([&](DrawSurface &s) {
          s.Erase();
          s.SetPenWidth(pw);
        });
        int k = 0;
        for (int px : {-m - 1, -m + 1, -1, 0, 1, 50, 51, 53, size.width() - m - 1, size.width() - 1, size.width() + 1})
          for (int py : {-1, 0, m - 1, m, 45, 46, 47, size.height() - 1, size.height(), size.height() + m - 1}) {
            const Color c = kColors[static_cast<std::size_t>(k++ % 9)];
            const bool ellipse = ellipses && (px + py) % 2;
            both([&](DrawSurface &s) {
              s.SetPenColor(c);
              if (ellipse)
                s.Ellipse(px, py, px + m, py - m);
              else
                s.Rectangle(px, py, px + m, py - m);
            });
            both([&](DrawSurface &s) {
              s.SetPenColor(c ^ 0xFFFFFF);
              if (ellipse)
                s.Ellipse(px, py, px + m, py - m);
              else
                s.Rectangle(px, py, px + m, py - m);
            });
          }
        const QString diff = Difference(both.Fast().Image(), both.Reference().Image());
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("pen %1, marker %2: ").arg(pw).arg(m) + diff));
      }
    QVERIFY(both.Fast().StampedShapes() > 0);
  }

  // Labels that come back pass after pass are blended from the coverage of
  // their glyphs: on black, on the pen colours of shapes and filled boxes,
  // across the image's edges, in every font colour, names whose glyphs lean
  // into each other among them.
  void labelsDrawnPassAfterPassBlendAsThePainterDoes_data() {
    QTest::addColumn<double>("ratio");
    for (double ratio : {1.0, 2.0, 3.0, 1.5})
      QTest::addRow("ratio %g", ratio) << ratio;
  }

  void labelsDrawnPassAfterPassBlendAsThePainterDoes() {
    QFETCH(double, ratio);
    const QSize size(300, 200);
    Both both(size, ratio);
    std::vector<std::string> texts = {"1",   "7",   "16",  "64",  "1024", "65535", "U12", "R7",  "AVWA",
                                      "ff",  "fi",  "Wij", "T.",  "LT",   "|||",   "--",  "j_y", "C101",
                                      "Q_4", "XYZ", "mmm", "ÄÖÜ", "été",  "J1-3",  "%&@"};
    std::mt19937 rng(41);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int pass = 0; pass < 12; ++pass) {
      both([](DrawSurface &s) { s.Erase(); });
      // Backgrounds that are not black: filled boxes and outlines.
      for (int k = 0; k < 12; ++k) {
        const int x = pick(-20, size.width()), y = pick(-20, size.height()), w = pick(10, 80), h = pick(10, 60);
        const Color c = kColors[static_cast<std::size_t>(pick(0, 8))];
        const bool solid = k % 2 == 0;
        both([&](DrawSurface &s) {
          s.SetBrushStyle(solid ? BrushStyle::Solid : BrushStyle::Clear);
          s.SetPenColor(c);
          s.Rectangle(x, y, x + w, y + h);
        });
      }
      both([](DrawSurface &s) { s.SetBrushStyle(BrushStyle::Clear); });
      for (const std::string &text : texts)
        for (int copy = 0; copy < 5; ++copy) {
          const Color c = kColors[static_cast<std::size_t>(pick(0, 8))];
          // Now and then across an edge, where the painter clips, or just
          // past the top or left edge, where only the glyphs' empty margin is.
          int x = copy == 2 ? pick(-30, size.width() + 5) : pick(0, size.width() - 60);
          int y = copy == 2 ? pick(-15, size.height() + 5) : pick(0, size.height() - 20);
          if (copy == 3)
            x = -pick(1, 3);
          if (copy == 4)
            y = -pick(1, 3);
          both([&](DrawSurface &s) {
            s.SetFontColor(c);
            s.TextOut(x, y, text);
          });
        }
      COMPARE_PICTURES(both);
    }
    // At whole-number ratios most labels were blended; otherwise this compared
    // the painter with itself.
    if (ratio == std::floor(ratio))
      QVERIFY(both.Fast().BlendedLabels() > texts.size() * 2 * 6);
    else
      QCOMPARE(both.Fast().BlendedLabels(), 0u);
  }

  // At a ratio that is not a whole number the painter's own ellipse of one
  // size moves a pixel here and there with its place, as its curves go
  // through products that round. The surface draws every ellipse of a size,
  // pen and phase (where its corner falls within a device pixel) with the
  // same pixels, so that a pick drawn over a pin and the pin drawn back over
  // the pick cover each other exactly, and those pixels are the painter's
  // but for at most two.
  void ellipsesAtFractionalRatiosAreOneShapePerPhase_data() {
    QTest::addColumn<double>("ratio");
    for (double ratio : {1.25, 1.5, 1.75, 2.5})
      QTest::addRow("ratio %g", ratio) << ratio;
  }

  void ellipsesAtFractionalRatiosAreOneShapePerPhase() {
    QFETCH(double, ratio);
    const int period = ratio * 2 == std::floor(ratio * 2) ? 2 : 4; // logical pixels until the phase repeats
    const QSize size(800, 140);
    Both both(size, ratio);
    both([](DrawSurface &s) { s.SetBrushStyle(BrushStyle::Clear); });
    const auto window = [&](const QImage &image, int x, int y, int side) {
      const QRect device(static_cast<int>(std::floor(x * ratio)), static_cast<int>(std::floor(y * ratio)),
                         static_cast<int>(side * ratio) + 2, static_cast<int>(side * ratio) + 2);
      return image.copy(device);
    };
    for (int pw = 1; pw <= 2; ++pw)
      for (int m = 0; m <= 40; ++m)
        for (int phaseX = 0; phaseX < period; ++phaseX)
          for (int phaseY = 0; phaseY < period; ++phaseY) {
            both([&](DrawSurface &s) {
              s.Erase();
              s.SetPenWidth(pw);
              s.SetPenColor(kYellow);
            });
            // The corner (x, y - m) of each copy has the same phase.
            std::vector<QPoint> corners;
            for (int k = 0; k < 8; ++k)
              corners.push_back(QPoint(8 + phaseX + period * 24 * k, 8 + phaseY + period * (k % 3) * 4));
            for (const QPoint &c : corners)
              both([&](DrawSurface &s) { s.Ellipse(c.x(), c.y() + m, c.x() + m, c.y()); });
            const QImage fast = both.Fast().Image(), painter = both.Reference().Image();
            const int side = m + 4;
            const QImage first = window(fast, corners[0].x() - 2, corners[0].y() - 2, side);
            for (const QPoint &c : corners) {
              const QImage mine = window(fast, c.x() - 2, c.y() - 2, side);
              QVERIFY2(mine == first, qPrintable(QStringLiteral("pen %1, size %2, at (%3, %4): not the same pixels")
                                                     .arg(pw)
                                                     .arg(m)
                                                     .arg(c.x())
                                                     .arg(c.y())));
              const QImage theirs = window(painter, c.x() - 2, c.y() - 2, side);
              int differ = 0;
              for (int y = 0; y < mine.height(); ++y)
                for (int x = 0; x < mine.width(); ++x)
                  differ += mine.pixel(x, y) != theirs.pixel(x, y);
              QVERIFY2(differ <= 2,
                       qPrintable(QStringLiteral("pen %1, size %2, at (%3, %4): %5 pixels off the painter's")
                                      .arg(pw)
                                      .arg(m)
                                      .arg(c.x())
                                      .arg(c.y())
                                      .arg(differ)));
            }
          }
    QVERIFY(both.Fast().StampedShapes() > 0);
  }
};

QTEST_MAIN(SurfacePixelsTest)
#include "surface_pixels_test.moc"
