// The surface against the plain painter surface (ReferenceSurface.h) over
// whole drawing passes: the demo board at every zoom, labels from pass to
// pass; and what the surface keeps between passes.
#include "ReferenceSurface.h"
#include "support/TempDir.h"

using namespace kelvo;
using kelvo::test::Both;
using kelvo::test::kColors;
using kelvo::test::TempDir;
using kelvo::test::WindowFont;

class SurfacePassesTest : public QObject {
  Q_OBJECT

private slots:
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

  // Within one pass nothing is old enough to go: a pass of many long labels
  // and many box sizes must still not take the caches past their budgets,
  // and what is past them is drawn all the same. A surface no longer shown
  // lets everything go.
  void oneLongPassStaysWithinTheBudgetsAndDroppingEmptiesTheCaches() {
    QtSurface surface;
    surface.SetFont(WindowFont());
    surface.Resize(QSize(800, 600));
    surface.SetBrushStyle(BrushStyle::Clear);
    surface.SetPenWidth(1);
    surface.SetPenColor(0x0000FF);
    surface.SetFontColor(0x00FFFF);
    surface.Erase();
    const std::string padding(60, 'W');
    for (int i = 0; i < 3000; ++i) {
      surface.TextOut(10, 20 + i % 500, padding + std::to_string(i));
      const int w = 60 + i % 60, h = 60 + i / 60 % 60;
      surface.Rectangle(100, 100, 100 + w, 100 + h);
      surface.Rectangle(300, 300, 300 + w, 300 + h);
    }
    QVERIFY2(surface.LabelCacheBytes() <= QtSurface::kLabelBudgetBytes,
             qPrintable(QString::number(surface.LabelCacheBytes())));
    QVERIFY2(surface.StampCacheBytes() <= ShapeStamps::kBudgetBytes + 64 * 1024,
             qPrintable(QString::number(surface.StampCacheBytes())));
    QVERIFY(surface.KeptLabels() > 0 && surface.KeptLabels() < 3000);
    // A label past the budget, where no other is, is on the picture anyway.
    surface.TextOut(10, 560, padding);
    const QImage picture = surface.Image();
    bool drawn = false;
    for (int x = 10; x < 400 && !drawn; ++x)
      for (int y = 555; y < 590 && !drawn; ++y)
        drawn = picture.pixelColor(x, y) == QColor(Qt::yellow);
    QVERIFY(drawn);
    surface.DropCaches();
    QCOMPARE(surface.KeptLabels(), std::size_t{0});
    QCOMPARE(surface.KeptStamps(), std::size_t{0});
    QCOMPARE(surface.LabelCacheBytes(), std::size_t{0});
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

QTEST_MAIN(SurfacePassesTest)
#include "surface_passes_test.moc"
