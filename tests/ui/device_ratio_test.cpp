// The board on a sharper screen: the real main window at the device pixel
// ratio its test run gives it (the test runs at 1, 1.5 and 2 through
// QT_SCALE_FACTOR, KELVO_TEST_RATIO telling which), and once more with two
// screens of different ratios to move between.
//
// Pointer events go to the window as the window system sends them: a device
// pixel d arrives as the logical position d / ratio. A device pixel shows the
// logical pixel its centre lies in, counted from the first device column of
// its pane; the tests find that column in the picture (after the divider)
// and count from it with their own arithmetic.
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "paper/Pictures.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Panes.h"

using namespace kelvo;

namespace {

const QColor kUnmarked(0, 0, 255);
const QColor kPicked(0, 255, 0);
const QColor kOutline(255, 0, 0);
const QColor kDivider(96, 96, 96);

// At Scale 2048 a world value v is pixel v / 2 and markers are 10 pixels.
constexpr std::int32_t kScale = 2048;
constexpr std::int32_t kMarker = 10;

// A top pin and a bottom pin, and on each side an outline line across the
// whole window at pixel row 200.
BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 8000;
  b.Pins = {MakePin("U1", 1, 400, 500, "T", "GND", 11), MakePin("U2", 2, 600, 700, "B", "VCC", 12)};
  b.Outline = {MakeOutlinePoint(-200, 400, "T"), MakeOutlinePoint(-200, 400, "B"), MakeOutlinePoint(4000, 400, "T"),
               MakeOutlinePoint(4000, 400, "B")};
  return b;
}

// The logical pixel whose square holds the centre of device pixel d, counted
// from a pane's first device column.
std::int64_t LogicalOf(std::int64_t d, double ratio) {
  return static_cast<std::int64_t>(std::floor((static_cast<double>(d) + 0.5) / ratio));
}

// The device pixels (from the pane's first) that show logical pixel u.
std::vector<int> DevicePixelsOf(int u, double ratio) {
  std::vector<int> out;
  for (int d = static_cast<int>(std::floor(u * ratio)) - 2; d <= static_cast<int>(std::ceil((u + 1) * ratio)) + 2; ++d)
    if (LogicalOf(d, ratio) == u)
      out.push_back(d);
  return out;
}

} // namespace

class DeviceRatioTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  double ratio_ = 1;

  void Start(bool twoSides) {
    MakeWindow(Board(), false);
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(900, 600));
    state->Scale = kScale;
    QCOMPARE(MarkerSize(*state), kMarker);
    form->Run(CommandId::Redraw);
    if (twoSides) {
      // Both panes as the view lays them out, the bottom seen from below
      // (the mirrored way through the panes), at the view the cases reckon
      // with: not the fit that entering through the command may make.
      form->Canvas().View().SetBottomFromBelow(true);
      form->Canvas().View().SetTwoSides(true);
      form->Run(CommandId::Redraw);
    }
    QCOMPARE(form->Canvas().View().TwoSides(), twoSides);
    ratio_ = form->Canvas().View().DevicePixelRatio();
    // The run gives the ratio it says it gives: otherwise every case here
    // would check ratio 1 again.
    const double expected = qEnvironmentVariableIsSet("KELVO_TEST_RATIO")
                                ? qEnvironmentVariable("KELVO_TEST_RATIO").toDouble()
                                : form->devicePixelRatio();
    QCOMPARE(ratio_, expected);
    QCOMPARE(form->Canvas().devicePixelRatio(), expected);
  }

  QImage Picture() { return form->Canvas().View().Picture(); }

  // The window as painted (the widgets render as they paint on screen) shows
  // the picture between the tool strip and the status bar, leaving out a
  // device row at either edge that a strip may share with the board.
  void ShowsPicture() {
    const QImage window = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = Picture();
    QCOMPARE(window.width(), picture.width());
    const int top = static_cast<int>(std::ceil(41 * ratio_)) + 1;
    const int bottom = static_cast<int>(std::floor((form->height() - 21) * ratio_)) - 1;
    QVERIFY(bottom - top > 300 * ratio_);
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (window.pixel(x, y) != picture.pixel(x, y))
          QFAIL(qPrintable(QStringLiteral("device (%1, %2): shown %3, drawn %4")
                               .arg(x)
                               .arg(y)
                               .arg(window.pixel(x, y), 8, 16)
                               .arg(picture.pixel(x, y), 8, 16)));
  }

  // The first device column of the bottom pane: the first after the divider,
  // on a row where nothing else is drawn.
  int BottomPaneOrigin() {
    const QImage img = Picture();
    int x = 0;
    while (x < img.width() && img.pixelColor(x, 2) != kDivider)
      ++x;
    while (x < img.width() && img.pixelColor(x, 2) == kDivider)
      ++x;
    return x;
  }

  // A pointer event at a device pixel of the client, sent to the window.
  void Send(QEvent::Type type, QPoint device, Qt::MouseButton button, Qt::MouseButtons held) {
    QWindow *w = form->windowHandle();
    const QPointF at(device.x() / ratio_, device.y() / ratio_);
    QMouseEvent e(type, at, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  void Click(QPoint device) {
    Send(QEvent::MouseButtonPress, device, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, device, Qt::LeftButton, Qt::NoButton);
  }

  // Pin k's marker square in the logical pixels of its pane's own picture
  // (mirrored for the bottom pane), and that pane's first device column.
  struct Marker {
    QRect square; // left..right, top..bottom inclusive, as the hit test takes them
    int origin = 0;
  };
  Marker MarkerOf(int k, bool twoSides) {
    const std::int32_t px = ToScreen(*state, state->Pins[k].X), py = ToScreen(*state, state->Pins[k].Y);
    if (!twoSides || !(state->Pins[k].Side == kBottom))
      return {QRect(QPoint(px, py - kMarker), QPoint(px + kMarker, py)), 0};
    const Pane bottom = TwoSides(form->width(), form->height(), true).bottom;
    const int right = bottom.width - 1 - px, left = right - kMarker;
    return {QRect(QPoint(left, py - kMarker), QPoint(right, py)), BottomPaneOrigin()};
  }

  // The device pixels of a connected patch of `color` around a device pixel.
  std::vector<QPoint> Patch(const QImage &img, QPoint seed, const QColor &color) {
    std::vector<QPoint> found, todo{seed};
    std::vector<bool> seen(static_cast<std::size_t>(img.width()) * static_cast<std::size_t>(img.height()));
    while (!todo.empty()) {
      const QPoint p = todo.back();
      todo.pop_back();
      if (!img.rect().contains(p))
        continue;
      const std::size_t i =
          static_cast<std::size_t>(p.y()) * static_cast<std::size_t>(img.width()) + static_cast<std::size_t>(p.x());
      if (seen[i] || img.pixelColor(p) != color)
        continue;
      seen[i] = true;
      found.push_back(p);
      for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
        todo.push_back(p + d);
    }
    return found;
  }

private slots:
  void cleanup() { CloseWindow(); }

  // The pin's circle is drawn at device resolution: across its middle row a
  // ring as thick as the pen (2 logical pixels) in device pixels around a
  // hole, and not the picture of ratio 1 with its pixels enlarged; at ratio 1
  // it is exactly that picture.
  void aPinsCircleIsAThinRingOfDevicePixels() {
    Start(false);
    const Marker m = MarkerOf(1, false);
    const QImage img = Picture();
    const int row = static_cast<int>(std::floor((m.square.top() + kMarker / 2.0) * ratio_));
    std::vector<std::pair<int, int>> runs; // first column, length
    for (int x = static_cast<int>((m.square.left() - 4) * ratio_); x < (m.square.right() + 4) * ratio_; ++x) {
      if (img.pixelColor(x, row) != kUnmarked)
        continue;
      if (!runs.empty() && runs.back().first + runs.back().second == x)
        ++runs.back().second;
      else
        runs.push_back({x, 1});
    }
    QCOMPARE(runs.size(), std::size_t{2});
    for (const auto &[first, length] : runs)
      QVERIFY2(std::abs(length - 2 * ratio_) <= 1, qPrintable(QString::number(length)));
    const int hole = runs[1].first - (runs[0].first + runs[0].second);
    QVERIFY2(std::abs(hole - (kMarker - 2) * ratio_) <= 2, qPrintable(QString::number(hole)));

    // The same board drawn at ratio 1, each pixel enlarged to the device size.
    QtSurface plain;
    plain.SetFont(form->font());
    plain.Resize(QSize(form->width(), form->height()));
    plain.SetBrushStyle(BrushStyle::Clear);
    plain.SetPenWidth(2);
    DrawBoard(*state, plain);
    const QImage enlarged = plain.Image().scaled(img.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QRect ring(static_cast<int>((m.square.left() - 2) * ratio_), static_cast<int>((m.square.top() - 2) * ratio_),
                     static_cast<int>((kMarker + 4) * ratio_), static_cast<int>((kMarker + 4) * ratio_));
    if (ratio_ == 1)
      QCOMPARE(img.copy(ring), enlarged.copy(ring));
    else
      QVERIFY(img.copy(ring) != enlarged.copy(ring));
  }

  // A click on the pin's circle as it shows picks it, and the pick's marker
  // covers exactly the circle's pixels, in the single view and in either pane
  // of the two-side view (the bottom one mirrored).
  void thePickMarkerSitsOnThePin_data() {
    QTest::addColumn<bool>("twoSides");
    QTest::addColumn<int>("pin");
    QTest::newRow("single view") << false << 1;
    QTest::newRow("top pane") << true << 1;
    QTest::newRow("bottom pane") << true << 2;
  }

  void thePickMarkerSitsOnThePin() {
    QFETCH(bool, twoSides);
    QFETCH(int, pin);
    Start(twoSides);
    const Marker m = MarkerOf(pin, twoSides);
    const QImage before = Picture();
    // The circle's leftmost pixel on its middle row, as drawn.
    const int row = static_cast<int>(std::floor((m.square.top() + kMarker / 2.0) * ratio_));
    int x = m.origin + static_cast<int>((m.square.left() - 3) * ratio_);
    while (x < before.width() && before.pixelColor(x, row) != kUnmarked)
      ++x;
    const std::vector<QPoint> circle = Patch(before, QPoint(x, row), kUnmarked);
    QVERIFY2(circle.size() > static_cast<std::size_t>(20 * ratio_ * ratio_),
             qPrintable(QString::number(circle.size())));
    // Its middle, where a person would click.
    QPoint sum;
    for (const QPoint &p : circle)
      sum += p;
    const QPoint middle = sum / static_cast<int>(circle.size());
    Click(middle);
    QCOMPARE(form->StatusText(1), QStringLiteral("Pin:%1").arg(pin));

    const QImage after = Picture();
    const std::vector<QPoint> marker = Patch(after, QPoint(x, row), kPicked);
    QCOMPARE(marker.size(), circle.size());
    for (const QPoint &p : circle)
      QCOMPARE(after.pixelColor(p), kPicked);
    // Nothing else changed.
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
      for (int x2 = 0; x2 < after.width(); ++x2)
        changed += after.pixel(x2, y) != before.pixel(x2, y);
    QCOMPARE(changed, static_cast<int>(circle.size()));
  }

  // The pin's hit square is its marker square, bounds included: a click on
  // any device pixel of a logical pixel at or just outside each edge and
  // corner picks the pin exactly where a click on that pixel at ratio 1
  // would.
  void aClickAtEachEdgeOfAMarkerPicksAsAtRatio1_data() {
    QTest::addColumn<bool>("twoSides");
    QTest::addColumn<int>("pin");
    QTest::newRow("single view") << false << 1;
    QTest::newRow("bottom pane, mirrored") << true << 2;
  }

  void aClickAtEachEdgeOfAMarkerPicksAsAtRatio1() {
    QFETCH(bool, twoSides);
    QFETCH(int, pin);
    Start(twoSides);
    const Marker m = MarkerOf(pin, twoSides);
    const QRect sq = m.square;
    int clicks = 0;
    for (int u : {sq.left() - 1, sq.left(), sq.left() + 1, sq.right() - 1, sq.right(), sq.right() + 1})
      for (int v : {sq.top() - 1, sq.top(), sq.bottom(), sq.bottom() + 1}) {
        const bool hits = sq.contains(u, v);
        for (int dx : DevicePixelsOf(u, ratio_))
          for (int dy : DevicePixelsOf(v, ratio_)) {
            form->Run(CommandId::Redraw); // no pick to begin with
            Click(QPoint(m.origin + dx, dy));
            ++clicks;
            QVERIFY2((form->StatusText(1) == QStringLiteral("Pin:%1").arg(pin)) == hits,
                     qPrintable(QStringLiteral("logical (%1, %2), device (%3, %4): %5")
                                    .arg(u)
                                    .arg(v)
                                    .arg(m.origin + dx)
                                    .arg(dy)
                                    .arg(form->StatusText(1))));
          }
      }
    QVERIFY(clicks >= 24);
  }

  // The zoom box is drawn in the not-XOR mode and drawn again to wipe it: at
  // any ratio, moved about and then ended without a zoom, it leaves every
  // device pixel as it was.
  void theZoomBoxWipesCleanly_data() {
    QTest::addColumn<bool>("twoSides");
    QTest::addColumn<int>("startX"); // device pixels of the client
    QTest::newRow("single view") << false << 301;
    QTest::newRow("bottom pane, mirrored") << true << 0;
  }

  void theZoomBoxWipesCleanly() {
    QFETCH(bool, twoSides);
    QFETCH(int, startX);
    Start(twoSides);
    if (twoSides)
      startX = BottomPaneOrigin() + static_cast<int>(101 * ratio_);
    const QImage before = Picture();
    const QPoint start(startX, static_cast<int>(157 * ratio_) + 1);
    Send(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    QVERIFY(state->Dragging);
    // Odd device pixels, across the pin and the outline, and back over itself.
    for (const QPoint d : {QPoint(37, 41), QPoint(151, 263), QPoint(153, 265), QPoint(-31, 95), QPoint(3, 3)}) {
      Send(QEvent::MouseMove, start + d, Qt::NoButton, Qt::RightButton);
      QVERIFY(Picture() != before);
    }
    // Any key ends a drag without zooming.
    QTest::keyClick(form.get(), Qt::Key_Shift);
    QVERIFY(!state->Dragging);
    QCOMPARE(Picture(), before);
  }

  // The two panes and the divider meet without a gap or an overlap: along
  // the outline's row every device column is the outline's red in the top
  // pane, then the divider's grey about three logical pixels wide, then red
  // again across a pane as wide as the first; only what the panes leave at
  // the right edge is black.
  void thePanesMeetWithoutSeams() {
    Start(true);
    const QImage img = Picture();
    const int row = static_cast<int>(std::floor(200 * ratio_));
    int x = 0;
    while (x < img.width() && img.pixelColor(x, row) == kOutline)
      ++x;
    const int paneWidth = x;
    // As many device pixels as have their centres in the logical columns.
    const int w = TwoSides(form->width(), form->height(), true).top.width;
    const auto devicePixels = [&](int from, int to) {
      int n = 0;
      for (int d = 0; d < img.width(); ++d)
        n += LogicalOf(d, ratio_) >= from && LogicalOf(d, ratio_) < to ? 1 : 0;
      return n;
    };
    QCOMPARE(paneWidth, devicePixels(0, w));
    while (x < img.width() && img.pixelColor(x, row) == kDivider)
      ++x;
    QCOMPARE(x - paneWidth, devicePixels(w, w + kPaneDivider));
    const int bottomLeft = x;
    while (x < img.width() && img.pixelColor(x, row) == kOutline)
      ++x;
    QCOMPARE(x - bottomLeft, paneWidth);
    QVERIFY(img.width() - x <= static_cast<int>(std::ceil(ratio_)) + 1);
    for (; x < img.width(); ++x)
      QCOMPARE(img.pixelColor(x, row), QColor(Qt::black));
  }

  // The window shows the picture device pixel for device pixel between the
  // tool strip and the status bar, in either view.
  void theWindowShowsThePictureAsDrawn_data() {
    QTest::addColumn<bool>("twoSides");
    QTest::newRow("single view") << false;
    QTest::newRow("two sides") << true;
  }

  void theWindowShowsThePictureAsDrawn() {
    QFETCH(bool, twoSides);
    Start(twoSides);
    ShowsPicture();
  }

  // Ctrl+S saves the picture as shown with every device pixel of it, the
  // caption strip drawn at the same resolution under it.
  void theExportedPictureHasTheScreensPixels() {
    Start(false);
    const Marker m = MarkerOf(1, false);
    Click(QPoint(static_cast<int>((m.square.left() + 5) * ratio_), static_cast<int>((m.square.top() + 5) * ratio_)));
    const std::string path = dir->File("out.png");
    QString error;
    QVERIFY2(form->Pictures().ExportTo(path, error), qPrintable(error));
    const QImage png = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    const BoardCanvas &canvas = form->Canvas();
    QCOMPARE(png.width(), static_cast<int>(std::ceil(canvas.width() * ratio_)));
    // Under it the caption's line and the legend's.
    QVERIFY(std::abs(png.height() - (canvas.height() + 2 * kCaptionHeight) * ratio_) <= 2);
    // The board as the window holds it, from the first device row under the
    // tool strip, the pick's marker in it at full resolution.
    QImage picture = Picture();
    picture.setDevicePixelRatio(1); // a PNG keeps no ratio
    const int top = static_cast<int>(std::ceil(41 * ratio_ - 0.5));
    const int rows = static_cast<int>(std::floor((41 + canvas.height()) * ratio_)) - top - 1;
    QCOMPARE(png.copy(0, 0, png.width(), rows), picture.copy(0, top, png.width(), rows));
    int picked = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < png.width(); ++x)
        picked += png.pixelColor(x, y) == kPicked ? 1 : 0;
    QVERIFY2(picked > 20 * ratio_ * ratio_, qPrintable(QString::number(picked)));
    // The caption strip, as many device rows high as it has logical ones
    // times the ratio, with text in it.
    int strip = 0, text = 0;
    for (int y = 0; y < png.height(); ++y) {
      strip += png.pixelColor(png.width() - 1, y) == QColor(32, 32, 32) ? 1 : 0;
      for (int x = 0; x < png.width(); ++x)
        text += png.pixelColor(x, y) == QColor(230, 230, 230) ? 1 : 0;
    }
    QVERIFY2(std::abs(strip - 2 * kCaptionHeight * ratio_) <= 1, qPrintable(QString::number(strip)));
    QVERIFY2(text > 20 * ratio_ * ratio_, qPrintable(QString::number(text)));
  }

  // Printing draws the board as vectors, sharp at any zoom whatever the
  // screen's ratio: the PDF holds no raster image at all.
  void printingIsVectorAtEveryRatio() {
    Start(false);
    const std::string pdf = dir->File("board.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageOrientation(QPageLayout::Landscape);
    QVERIFY(form->Pictures().PrintTo(printer));
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(pdf)});
    QVERIFY(list.waitForFinished(60000) && list.exitCode() == 0);
    // Only the two header lines: page num type width height ...
    const QStringList lines = QString::fromLatin1(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == 2, qPrintable(lines.join('\n')));
    QVERIFY(lines[0].startsWith(QStringLiteral("page")));
  }

  // kelvo --export --size WxH writes a picture of W x H pixels, whatever the
  // ratio of the screens of the session it starts from.
  void theHeadlessExportsSizeIsInPixelsOfThePicture() {
    kelvo::test::TempDir work;
    WriteBoard(work.Path(), Board());
    const QString out = QString::fromStdString(work.File("out.png"));
    QProcess p;
    p.start(qEnvironmentVariable("KELVO_BIN"), {QString::fromStdString(work.Path()), QStringLiteral("--export"), out,
                                                QStringLiteral("--size"), QStringLiteral("640x480")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QImage(out).size(), QSize(640, 480));
  }

  // Moving the window to a screen of another ratio draws the board anew at
  // that screen's ratio. Runs where the test's screens say there are two of
  // different ratios.
  void movingToAScreenOfAnotherRatioRedrawsAtIt() {
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens[0]->devicePixelRatio() == screens[1]->devicePixelRatio())
      QSKIP("one screen, or screens of one ratio");
    Start(false);
    QScreen *now = form->screen();
    QScreen *other = now == screens[0] ? screens[1] : screens[0];
    // A pick and a zoom box under way: the pick is kept, the box is let go.
    const Marker m = MarkerOf(1, false);
    Click(QPoint(static_cast<int>((m.square.left() + 5) * ratio_), static_cast<int>((m.square.top() + 5) * ratio_)));
    QCOMPARE(form->StatusText(1), QStringLiteral("Pin:1"));
    Send(QEvent::MouseButtonPress, QPoint(50, 400), Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseMove, QPoint(450, 700), Qt::NoButton, Qt::RightButton);
    QVERIFY(state->Dragging);

    form->setScreen(other);
    form->move(other->geometry().topLeft() + QPoint(10, 10));
    const double ratio = other->devicePixelRatio();
    QTRY_COMPARE(form->Canvas().devicePixelRatio(), ratio);
    QTRY_COMPARE(form->Canvas().View().DevicePixelRatio(), ratio);
    QVERIFY(!state->Dragging);
    ratio_ = ratio;
    const QImage img = Picture();
    QCOMPARE(img.devicePixelRatio(), ratio);
    QCOMPARE(img.width(), static_cast<int>(std::ceil(form->width() * ratio)));
    // The picked pin in the pick colour, drawn at the new ratio, where its
    // circle lies at that ratio; no trace of the box.
    const int row = static_cast<int>(std::floor((m.square.top() + kMarker / 2.0) * ratio));
    int x = static_cast<int>((m.square.left() - 3) * ratio);
    while (x < img.width() && img.pixelColor(x, row) != kPicked)
      ++x;
    QVERIFY(std::abs(x - (m.square.left() - 1) * ratio) <= 2);
    const std::vector<QPoint> marker = Patch(img, QPoint(x, row), kPicked);
    QVERIFY2(marker.size() > static_cast<std::size_t>(20 * ratio * ratio), qPrintable(QString::number(marker.size())));
    for (const QPoint &p : marker)
      QVERIFY(std::abs(p.x() - (m.square.left() + kMarker / 2.0) * ratio) <= (kMarker / 2.0 + 2) * ratio);
    QCOMPARE(form->StatusText(1), QStringLiteral("Pin:1"));
    ShowsPicture();
  }
};

QTEST_MAIN(DeviceRatioTest)
#include "device_ratio_test.moc"
