// The window's surface copies repeated outlines from stamps and keeps label
// layouts; none of that may change a pixel. Every case sends the same calls to
// the surface and to a plain painter surface that hands each call straight to
// QPainter, and compares the two whole images. On a sharper screen both draw
// at its device pixel ratio: the painter scaled, the stamps made for it.
#include <QPainter>
#include <QTest>
#include <QtMath>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "DemoBoard.h"
#include "board/BoardFiles.h"
#include "render/QtSurface.h"
#include "support/TempDir.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/StartView.h"
#include "view/Transforms.h"

using namespace kelvo;
using kelvo::test::TempDir;

namespace {

// Every call goes to QPainter as it comes, with the surface's pen (square
// caps, miter joins, no antialiasing), its brush, its pen modes and its text
// placement by the font's ascent. It shares no code with the surface.
class PainterSurface : public DrawSurface {
public:
  PainterSurface(QSize size, const QFont &font, double ratio = 1)
      : image_(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)), QImage::Format_RGB32), size_(size),
        font_(font) {
    image_.setDevicePixelRatio(ratio);
    image_.fill(Qt::black);
  }

  const QImage &Image() {
    painter_.reset();
    return image_;
  }

  void SetPenColor(Color c) override {
    penColor_ = c;
    ApplyPen();
  }
  void SetPenWidth(int w) override {
    penWidth_ = w;
    ApplyPen();
  }
  void SetPenMode(PenMode m) override {
    penMode_ = m;
    if (painter_)
      painter_->setCompositionMode(Mode());
  }
  PenMode GetPenMode() const override { return penMode_; }
  void SetBrushStyle(BrushStyle s) override {
    brush_ = s;
    if (painter_)
      painter_->setBrush(Brush());
  }
  void SetFontColor(Color c) override { fontColor_ = c; }
  void MoveTo(std::int32_t x, std::int32_t y) override { current_ = QPoint(x, y); }
  void LineTo(std::int32_t x, std::int32_t y) override {
    const QPointF from(current_), to(x, y);
    current_ = QPoint(x, y);
    if (Offscreen(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::max(from.x(), to.x()),
                  std::max(from.y(), to.y())))
      return;
    Painter().drawLine(QLineF(from, to));
  }
  void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    const qreal l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    if (!Offscreen(l, t, r, b))
      Painter().drawRect(QRectF(l, t, r - l, b - t));
  }
  void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    const qreal l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    if (!Offscreen(l, t, r, b))
      Painter().drawEllipse(QRectF(l, t, r - l, b - t));
  }
  void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override {
    if (Offscreen(x, y, static_cast<qreal>(x) + 400, static_cast<qreal>(y) + 40))
      return;
    QPainter &p = Painter();
    const QPen pen = p.pen();
    const auto mode = p.compositionMode();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QtSurface::ToQColor(fontColor_));
    p.drawText(QPointF(x, static_cast<qreal>(y) + p.fontMetrics().ascent()),
               QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    p.setPen(pen);
    p.setCompositionMode(mode);
  }
  std::int32_t TextWidth(std::string_view text) const override {
    return QFontMetrics(font_).horizontalAdvance(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  }
  void Erase() override {
    painter_.reset();
    image_.fill(Qt::black);
  }
  void SetStatusText(int, std::string_view) override {}
  void SetCursor(CursorShape) override {}

private:
  QPainter::CompositionMode Mode() const {
    return penMode_ == PenMode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                       : QPainter::CompositionMode_SourceOver;
  }
  QBrush Brush() const { return brush_ == BrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(Qt::white); }
  QPainter &Painter() {
    if (!painter_) {
      painter_ = std::make_unique<QPainter>(&image_);
      painter_->setRenderHint(QPainter::Antialiasing, false);
      painter_->setFont(font_);
      painter_->setCompositionMode(Mode());
      ApplyPen();
      painter_->setBrush(Brush());
    }
    return *painter_;
  }
  void ApplyPen() {
    if (!painter_)
      return;
    QPen pen(QtSurface::ToQColor(penColor_));
    pen.setWidth(penWidth_);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(pen);
  }
  bool Offscreen(qreal l, qreal t, qreal r, qreal b) const {
    return r < -8 || b < -8 || l > size_.width() + 8 || t > size_.height() + 8;
  }

  QImage image_;
  QSize size_;
  std::unique_ptr<QPainter> painter_;
  QFont font_;
  Color penColor_ = 0;
  int penWidth_ = 1;
  PenMode penMode_ = PenMode::Copy;
  BrushStyle brush_ = BrushStyle::Solid;
  Color fontColor_ = 0;
  QPoint current_;
};

QFont WindowFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  return font;
}

// Sends every call to both surfaces.
class Both {
public:
  explicit Both(QSize size, double ratio = 1) : reference_(size, WindowFont(), ratio) {
    fast_.SetFont(WindowFont());
    fast_.SetDevicePixelRatio(ratio);
    fast_.Resize(size);
  }
  template <typename F> void operator()(F call) {
    call(static_cast<DrawSurface &>(fast_));
    call(static_cast<DrawSurface &>(reference_));
  }
  QtSurface &Fast() { return fast_; }
  PainterSurface &Reference() { return reference_; }

private:
  QtSurface fast_;
  PainterSurface reference_;
};

// Empty when equal, else the first differing pixel.
QString Difference(const QImage &fast, const QImage &reference) {
  if (fast.size() != reference.size())
    return QStringLiteral("sizes differ");
  for (int y = 0; y < fast.height(); ++y)
    for (int x = 0; x < fast.width(); ++x)
      if (fast.pixel(x, y) != reference.pixel(x, y))
        return QStringLiteral("pixel (%1, %2): surface %3, painter %4")
            .arg(x)
            .arg(y)
            .arg(fast.pixel(x, y), 8, 16, QLatin1Char('0'))
            .arg(reference.pixel(x, y), 8, 16, QLatin1Char('0'));
  return {};
}

#define COMPARE_PICTURES(both)                                                                                         \
  do {                                                                                                                 \
    const QString diff = Difference((both).Fast().Image(), (both).Reference().Image());                                \
    QVERIFY2(diff.isEmpty(), qPrintable(diff));                                                                        \
  } while (false)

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

constexpr Color kColors[] = {kBlue, kAqua, kGray, kLime, kRed, kYellow, kWhite, kFuchsia, 0x0000A5FF};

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

  // The whole pass on the demo board, from tiny markers to the largest the
  // zoom reaches, with highlights and labels, on both sides.
  void drawingPassOnTheDemoBoardDrawsWhatThePainterDraws_data() {
    QTest::addColumn<std::int32_t>("scale");
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<double>("ratio");
    QTest::newRow("starting view") << 0 << false << 1.0;
    QTest::newRow("farthest out") << kMaxZoomScale << false << 1.0;
    QTest::newRow("zoomed in") << 4000 << false << 1.0;
    QTest::newRow("farthest in, bottom side") << kMinZoomScale << true << 1.0;
    QTest::newRow("starting view at ratio 2") << 0 << false << 2.0;
    QTest::newRow("zoomed in at ratio 2") << 4000 << false << 2.0;
    QTest::newRow("farthest in, bottom side, at ratio 3") << kMinZoomScale << true << 3.0;
  }

  void drawingPassOnTheDemoBoardDrawsWhatThePainterDraws() {
    QFETCH(std::int32_t, scale);
    QFETCH(bool, bottom);
    QFETCH(double, ratio);
    TempDir dir;
    WriteBoard(dir.Folder(), MakeDemoBoard());
    auto s = std::make_unique<BoardState>();
    SetDefaultPalette(*s);
    QVERIFY(LoadBoardFiles(*s, dir.Folder()));
    const QSize size(1000, 700);
    SetStartingView(*s, size.width());
    if (scale != 0) {
      s->Scale = scale;
      // Bring the middle of the board to the middle of the image.
      double x = 0, y = 0;
      for (std::size_t i = 1; i <= s->PinCount; ++i) {
        x += s->Pins[i].X / s->PinCount;
        y += s->Pins[i].Y / s->PinCount;
      }
      CentreOn(*s, ToScreen(*s, x), ToScreen(*s, y), size.width(), size.height());
    }
    if (bottom)
      s->CurSide.Assign("B");
    // Highlight every seventh item so that labels appear in all their colours.
    for (std::size_t i = 1; i <= s->PinCount; i += 7)
      s->Pins[i].Color = static_cast<std::uint8_t>(i % 3 ? 13 : 17);
    for (std::size_t i = 1; i <= s->NailCount; i += 7)
      s->Nails[i].Color = 16;
    for (std::size_t i = 1; i <= s->PartCount; i += 7)
      s->Parts[i].Color = 13;
    Both both(size, ratio);
    both([&](DrawSurface &c) {
      c.SetBrushStyle(BrushStyle::Clear);
      c.SetPenWidth(2);
      DrawBoard(*s, c);
      DrawBoard(*s, c); // the second pass draws from stamps made in the first
    });
    COMPARE_PICTURES(both);
    QVERIFY(both.Fast().StampedShapes() > 0);
  }

  // Labels keep their layout from one pass to the next; kerned pairs, 8-bit
  // characters and text cut by the image's edges must come out as drawText
  // places them, in any colour, over shapes and over other labels.
  void labelsDrawAsThePainterDrawsThem_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("ratio");
    const QByteArray texts[] = {QByteArray("65535"),
                                QByteArray("AVATAR WAY To LT1"),
                                QByteArray("U12"),
                                QByteArray("\xC5\xE9\xFF\xB5\xA7"),
                                QByteArray("\x01\x1F \x00\x7F\x80\x9F", 7),
                                QByteArray()};
    const char *names[] = {
        "number", "kerned capitals", "part name", "8-bit characters", "control, blank and zero bytes", "empty"};
    for (double ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
      for (std::size_t i = 0; i < std::size(texts); ++i)
        QTest::addRow("%s, ratio %g", names[i], ratio) << texts[i] << ratio;
  }

  void labelsDrawAsThePainterDrawsThem() {
    QFETCH(QByteArray, text);
    QFETCH(double, ratio);
    const QSize size(160, 80);
    Both both(size, ratio);
    both([](DrawSurface &s) {
      s.SetBrushStyle(BrushStyle::Clear);
      s.SetPenWidth(1);
      s.SetPenColor(kGray);
      s.Rectangle(5, 5, 150, 70);
      s.SetPenWidth(2);
    });
    const std::string_view label(text.constData(), static_cast<std::size_t>(text.size()));
    int k = 0;
    for (int x : {-30, -3, 0, 7, 60, 140})
      for (int y : {-12, -2, 0, 9, 33, 70, 78}) {
        const Color c = kColors[static_cast<std::size_t>(k++ % 9)];
        both([&](DrawSurface &s) {
          s.SetPenColor(c ^ 0x00FF00);
          s.Ellipse(x, y + 6, x + 6, y);
          s.SetFontColor(c);
          s.TextOut(x, y, label);
          s.TextOut(x + 1, y + 3, label); // again, from the kept layout, over itself
        });
      }
    COMPARE_PICTURES(both);
  }

  // A copy of the picture (the window keeps one while it paints) must not
  // see the pixels of later shapes, which the surface writes directly.
  // Over a long session every search labels other numbers and every zoom
  // gives boxes other sizes; what the surface keeps for them used to pile
  // up to its hard limits (16384 labels, 4096 stamps) and never come down.
  void whatTheSurfaceKeepsStaysBoundedByWhatRecentPassesDrew() {
    QtSurface surface;
    surface.Resize(QSize(800, 600));
    surface.SetBrushStyle(BrushStyle::Clear);
    surface.SetPenWidth(1);
    surface.SetPenColor(0x0000FF);
    surface.SetFontColor(0x00FFFF);
    for (int pass = 0; pass < 1000; ++pass) {
      surface.Erase();
      for (int i = 0; i < 10; ++i) {
        surface.TextOut(10 + 40 * i, 20, std::to_string(pass * 10 + i));
        // Each box size twice, so that it is stamped.
        const int w = 1 + (pass * 10 + i) % 120, h = 1 + (pass * 10 + i) / 120 % 120;
        surface.Rectangle(100, 100, 100 + w, 100 + h);
        surface.Rectangle(300, 300, 300 + w, 300 + h);
      }
      surface.Flush();
    }
    // At most what the last passes drew and a slack of a few hundred.
    QVERIFY2(surface.KeptLabels() <= 300, qPrintable(QString::number(surface.KeptLabels())));
    QVERIFY2(surface.KeptStamps() <= 300, qPrintable(QString::number(surface.KeptStamps())));
    QVERIFY(surface.StampedShapes() > 0);
  }

  void aCopyOfThePictureKeepsItsPixelsWhileDrawingGoesOn() {
    QtSurface surface;
    surface.SetFont(WindowFont());
    surface.Resize(QSize(60, 40));
    surface.SetBrushStyle(BrushStyle::Clear);
    surface.SetPenColor(kBlue);
    for (int i = 0; i < 3; ++i)
      surface.Ellipse(10, 20, 18, 12);
    const QImage copy = surface.Image();
    for (int i = 0; i < 3; ++i)
      surface.Ellipse(30, 20, 38, 12);
    QCOMPARE(copy.pixelColor(30, 16), QColor(Qt::black));
    QVERIFY(surface.Image().pixelColor(30, 16) != QColor(Qt::black));
    QVERIFY(surface.StampedShapes() > 0);
  }
};

QTEST_MAIN(SurfacePixelsTest)
#include "surface_pixels_test.moc"
