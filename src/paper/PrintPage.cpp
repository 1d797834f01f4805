#include "paper/PrintPage.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "paper/PainterSurface.h"
#include "search/GoTo.h"
#include "view/Drawing.h"
#include "view/Labels.h"
#include "view/Mapping.h"
#include "view/Navigation.h"
#include "view/Panes.h"
#include "view/Pointer.h"

namespace kelvo {

namespace {

QColor Ink(Color screen) {
  const Color c = PaperInk(screen);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

const QColor kCaptionText(40, 40, 40);
constexpr double kPaneGap = 12;

QString CodeMeaning(std::uint8_t code) {
  switch (code) {
  case kCodeUnmarkedItem:
    return QStringLiteral("pin, nail");
  case kCodeUnmarkedBox:
    return QStringLiteral("part box");
  case kCodeHighlight1:
    return QStringLiteral("search, first line (red on screen)");
  case kCodeHighlight2:
    return QStringLiteral("search, second line (yellow on screen)");
  case kCodeHighlight3:
    return QStringLiteral("search, third line (white on screen)");
  default:
    return QStringLiteral("colour code %1 of the data").arg(code);
  }
}

// One side drawn into `area` of the page: the board's own pass, its names
// and overlay, and the pick, all in paper's inks.
void DrawSide(QPainter &p, const QRectF &area, BoardState &s, const SideStr &side, bool mirrored, const QFont &font) {
  p.save();
  p.translate(area.topLeft());
  p.setClipRect(QRectF(0, 0, area.width(), area.height()));
  const QSize size(static_cast<int>(area.width()), static_cast<int>(area.height()));
  PainterSurface paper(p, size, &PaperInk, font);
  MirroredSurface mirror(paper, size.width());
  DrawSurface &surface = mirrored ? static_cast<DrawSurface &>(mirror) : paper;
  surface.SetBrushStyle(BrushStyle::Clear);
  surface.SetPenWidth(2);
  OnSide(s, side, [&] {
    DrawBoard(s, surface);
    if (const std::optional<ItemRef> picked = PickedItem(s); picked && *ItemSide(s, *picked) == side)
      RedrawPick(s, surface);
  });
  p.restore();
}

// Items of the caption block laid out in lines across a width: text, and
// swatches before texts, wrapping where the width ends.
class Lines {
public:
  Lines(const QFont &font, double width) : metrics_(font), boldMetrics_(Bold(font)), width_(width) {}

  void Text(const QString &text, bool bold = false) { Place({text, {}, false, bold}); }
  void Entry(const LegendEntry &e) { Place({e.meaning, Ink(e.colour), e.ringed, false}); }
  void Break() {
    if (!lines_.empty() && !lines_.back().empty())
      lines_.emplace_back();
  }
  std::size_t Count() const { return lines_.size() - (lines_.back().empty() ? 1 : 0); }
  double Height() const { return static_cast<double>(Count()) * LineHeight(); }
  double LineHeight() const { return metrics_.height() * 1.35; }

  void Paint(QPainter &p, QPointF at) const {
    const double line = LineHeight();
    const double swatch = metrics_.height() * 0.7;
    for (std::size_t i = 0; i < Count(); ++i) {
      double x = at.x();
      const double top = at.y() + static_cast<double>(i) * line;
      for (const Item &item : lines_[i]) {
        if (item.swatch) {
          // A ring in the colour, as found items and pins are marked.
          p.setPen(QPen(item.colour, 1.5));
          p.setBrush(Qt::NoBrush);
          p.drawEllipse(QRectF(x, top + (line - swatch) / 2, swatch, swatch));
          x += swatch + 4;
        }
        const QFont plain = p.font();
        if (item.bold)
          p.setFont(Bold(plain));
        p.setPen(kCaptionText);
        p.drawText(QPointF(x, top + (line + metrics_.ascent() - metrics_.descent()) / 2), item.text);
        x += Width(item) - (item.swatch ? swatch + 4 : 0) + 14;
        p.setFont(plain);
      }
    }
  }

private:
  struct Item {
    QString text;
    QColor colour;
    bool swatch;
    bool bold;
  };
  static QFont Bold(QFont f) {
    f.setBold(true);
    return f;
  }
  double TextWidth(const Item &item) const {
    return (item.bold ? boldMetrics_ : metrics_).horizontalAdvance(item.text);
  }
  double Width(const Item &item) const { return TextWidth(item) + (item.swatch ? metrics_.height() * 0.7 + 4 : 0); }
  void Place(Item item) {
    const double available = width_ - 20;
    // A text wider than the line is cut to fit it.
    if (Width(item) > available)
      item.text = (item.bold ? boldMetrics_ : metrics_)
                      .elidedText(item.text, Qt::ElideMiddle, available - (Width(item) - TextWidth(item)));
    double used = 0;
    for (const Item &i : lines_.back())
      used += Width(i) + 14;
    if (!lines_.back().empty() && used + Width(item) > available)
      lines_.emplace_back();
    lines_.back().push_back(std::move(item));
  }

  QFontMetricsF metrics_;
  QFontMetricsF boldMetrics_;
  double width_;
  std::vector<std::vector<Item>> lines_{1};
};

QString Number(double v) { return v >= 1 ? QString::number(v, 'f', 0) : QString::number(v, 'g', 3); }

} // namespace

QString ScaleBarText(double units, const QString &boardUnit) {
  if (boardUnit == QLatin1String("um"))
    return units >= 1000 ? Number(units / 1000) + QStringLiteral(" mm") : Number(units) + QStringLiteral(" \u00B5m");
  if (boardUnit == QLatin1String("mil"))
    return units >= 1000 ? Number(units / 1000) + QStringLiteral(" in") : Number(units) + QStringLiteral(" mil");
  if (boardUnit == QLatin1String("mm"))
    return Number(units) + QStringLiteral(" mm");
  return Number(units) + QStringLiteral(" units");
}

std::vector<LegendEntry> LegendOf(const BoardState &s, bool bothSides, const std::vector<LegendEntry> &found) {
  std::vector<LegendEntry> legend;
  auto add = [&](Color c, const QString &meaning) {
    const LegendEntry e{c, meaning};
    if (std::find(legend.begin(), legend.end(), e) == legend.end())
      legend.push_back(e);
  };
  auto drawn = [&](const SideStr &side) {
    return side == s.CurSide || (bothSides && (side == kTop || side == kBottom));
  };
  bool outline = false;
  for (std::size_t i = 3; i <= s.OutlineCount; ++i)
    outline = outline || drawn(s.Outline[i].Side);
  if (outline)
    add(s.Palette[kPaletteOutline], QStringLiteral("outline"));
  std::set<std::uint8_t> items, boxes;
  for (std::size_t i = 1; i <= s.PinCount; ++i)
    if (drawn(s.Pins[i].Side))
      items.insert(s.Pins[i].Color);
  for (std::size_t i = 1; i <= s.NailCount; ++i)
    if (drawn(s.Nails[i].Side))
      items.insert(s.Nails[i].Color);
  for (std::size_t i = 1; i <= s.PartCount; ++i)
    if (drawn(s.Parts[i].Side))
      boxes.insert(s.Parts[i].Color);
  for (std::uint8_t code : items)
    add(PaletteColor(s, code), code == kCodeUnmarkedItem ? QStringLiteral("pin, nail") : CodeMeaning(code));
  for (std::uint8_t code : boxes)
    add(PaletteColor(s, code), code == kCodeUnmarkedBox ? QStringLiteral("part box") : CodeMeaning(code));
  if (PickedItem(s))
    add(s.Palette[kPalettePick], QStringLiteral("picked item"));
  if (!s.Marks.TracedPins.empty())
    add(kTracedColor, QStringLiteral("traced net"));
  if (!s.Marks.NotedPins.empty() || !s.Marks.NotedNails.empty() || !s.Marks.NotedBoxes.empty())
    add(kNoteFlagColor, QStringLiteral("note"));
  if (!s.Marks.Chosen.Empty())
    add(kChosenColor, QStringLiteral("chosen item"));
  // Found rows listed with their colours say what those colours mean; only
  // without such a list do they need a line here.
  if (found.empty())
    for (const MarkGroup &g : s.Marks.Found)
      if (!g.Empty())
        add(g.color, QStringLiteral("found"));
  return legend;
}

double ScaleBarUnits(std::int32_t scale, double pixels) {
  const double raw = pixels * std::max(1, scale) / 1024.0;
  const double base = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {5.0, 2.0, 1.0})
    if (m * base <= raw)
      return m * base;
  return base;
}

void FitForPicture(BoardState &s, const DrawArea &area, Sides sides, const FoundItems *focus) {
  const bool board = FitView(s, area, sides);
  if (!focus || focus->Empty())
    return;
  const FoundItems whole = WithTheirParts(s, *focus);
  const std::optional<Bounds> b = ViewItemBounds(s, sides, whole.pins, whole.nails, whole.boxes);
  if (!b)
    return;
  // One point (a pin, a nail) has no extent to fit: it is shown as going to
  // it shows it, closer than the whole board by the same step.
  if (b->left == b->right && b->top == b->bottom && board)
    s.Scale = ItemScale(s.Scale, s.Scale);
  FitBounds(s, area, *b, kFoundMargin);
}

void PaintBoardPage(QPainter &p, const QRectF &page, const BoardState &s, bool twoSides, bool bottomFromBelow,
                    const PageCaption &caption, const QFont &font, const FoundItems *focus) {
  p.save();
  p.fillRect(page, Qt::white);
  // Sizes in page units whatever the device: a size in points would be taken
  // at the printer's resolution and then scaled once more. The board's labels
  // as large as on a screen; the caption a little larger, since paper is read
  // from further off.
  const double pixels = font.pixelSize() > 0 ? font.pixelSize() : std::max(1.0, font.pointSizeF()) * 96 / 72;
  QFont boardFont = font, captionFont = font;
  boardFont.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  captionFont.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * 4 / 3))));
  p.setFont(captionFont);

  // The caption block, laid out first: the board takes what is left above.
  const QString view = twoSides            ? (bottomFromBelow ? QStringLiteral("Top and bottom (seen from below)")
                                                              : QStringLiteral("Top and bottom (seen through from the top)"))
                       : s.CurSide == kTop ? QStringLiteral("Top")
                       : bottomFromBelow   ? QStringLiteral("Bottom, seen from below")
                                           : QStringLiteral("Bottom, seen through from the top");
  static const char *const kTurns[] = {"0", "90", "180", "270"};
  // On a page wider than high the caption stands in a column at the right,
  // so the board has the page's whole height; on a tall page it goes under
  // the board, which has the whole width.
  const bool captionBeside = page.width() > page.height() * 1.15;
  const double columnWidth = captionBeside ? std::clamp(page.width() * 0.26, 160.0, page.width() / 2) : page.width();
  const double textWidth = columnWidth - 8;
  Lines head(captionFont, textWidth);
  head.Text(caption.folder, true);
  // In pieces, so that a narrow column wraps them instead of cutting them.
  const qsizetype paren = view.indexOf(QStringLiteral(" ("));
  head.Text(paren < 0 ? view : view.left(paren));
  if (paren >= 0)
    head.Text(view.mid(paren + 1));
  head.Text(QStringLiteral("\u00B7 rotation ") + QString::fromLatin1(kTurns[s.Rotation % 4]));
  head.Text(caption.when);
  head.Text(caption.version);
  head.Break();
  Lines legend(captionFont, textWidth);
  legend.Text(QStringLiteral("Legend:"), true);
  for (const LegendEntry &e : LegendOf(s, twoSides, caption.found))
    legend.Entry(e);
  Lines found(captionFont, textWidth);
  constexpr std::size_t kFoundLines = 4;
  if (!caption.found.empty()) {
    found.Text(QStringLiteral("Found:"), true);
    // As many rows as fit, leaving room to say how many more there are.
    std::size_t shown = 0;
    for (const LegendEntry &e : caption.found) {
      Lines trial = found;
      trial.Entry(e);
      Lines withMore = trial;
      if (shown + 1 < caption.found.size())
        withMore.Text(QStringLiteral("and %1 more").arg(caption.found.size() - shown - 1));
      if (withMore.Count() > kFoundLines)
        break;
      found = trial;
      ++shown;
    }
    if (shown < caption.found.size())
      found.Text(QStringLiteral("and %1 more").arg(caption.found.size() - shown));
  }
  Lines more(captionFont, textWidth);
  if (!caption.picked.isEmpty())
    more.Text(QStringLiteral("Picked: ") + caption.picked);
  if (!caption.traced.isEmpty()) {
    more.Break();
    more.Text(QStringLiteral("Traced: ") + caption.traced);
  }
  const double line = head.LineHeight();
  const double captionHeight = head.Height() + line /* scale bar */ + legend.Height() + found.Height() +
                               (caption.picked.isEmpty() && caption.traced.isEmpty() ? 0 : more.Height()) + line / 2;
  const QRectF board =
      captionBeside ? QRectF(page.left(), page.top(), page.width() - columnWidth, page.height())
                    : QRectF(page.left(), page.top(), page.width(), std::max(40.0, page.height() - captionHeight));

  // The board, fitted into its part of the page.
  auto copy = std::make_unique<BoardState>(s);
  copy->Dragging = false;
  if (!twoSides) {
    const DrawArea area{0, 0, static_cast<std::int32_t>(board.width()), static_cast<std::int32_t>(board.height())};
    FitForPicture(*copy, area, Sides::Viewed, focus);
    const bool mirrored = bottomFromBelow && copy->CurSide == kBottom;
    DrawSide(p, board, *copy, copy->CurSide, mirrored, boardFont);
  } else {
    // Side by side or one above the other, whichever fits the board larger
    // (the smaller scale).
    auto panes = [&](bool stacked) {
      const QRectF first = stacked ? QRectF(board.left(), board.top(), board.width(), (board.height() - kPaneGap) / 2)
                                   : QRectF(board.left(), board.top(), (board.width() - kPaneGap) / 2, board.height());
      const QRectF second =
          stacked ? first.translated(0, first.height() + kPaneGap) : first.translated(first.width() + kPaneGap, 0);
      return std::pair(first, second);
    };
    auto fitted = [&](BoardState &state, const QRectF &pane) {
      const DrawArea area{0, 0, static_cast<std::int32_t>(pane.width()), static_cast<std::int32_t>(pane.height())};
      FitForPicture(state, area, Sides::Both, focus);
      return state.Scale;
    };
    const std::int32_t besideScale = fitted(*copy, panes(false).first);
    auto stackedCopy = std::make_unique<BoardState>(s);
    stackedCopy->Dragging = false;
    const bool stacked = fitted(*stackedCopy, panes(true).first) < besideScale;
    if (stacked)
      copy = std::move(stackedCopy);
    const auto [first, second] = panes(stacked);
    DrawSide(p, first, *copy, kTop, false, boardFont);
    DrawSide(p, second, *copy, kBottom, bottomFromBelow, boardFont);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    if (stacked)
      p.drawLine(QPointF(board.left(), first.bottom() + kPaneGap / 2),
                 QPointF(board.right(), first.bottom() + kPaneGap / 2));
    else
      p.drawLine(QPointF(first.right() + kPaneGap / 2, board.top()),
                 QPointF(first.right() + kPaneGap / 2, board.bottom()));
    p.setPen(kCaptionText);
    const double ascent = QFontMetricsF(captionFont).ascent();
    p.drawText(QPointF(first.left() + 6, first.top() + ascent + 4), QStringLiteral("Top"));
    p.drawText(QPointF(second.left() + 6, second.top() + ascent + 4),
               bottomFromBelow ? QStringLiteral("Bottom, seen from below") : QStringLiteral("Bottom"));
  }

  // The caption block beside it or under it.
  const double x0 = captionBeside ? board.right() + 8 : page.left() + 4;
  double y = captionBeside ? page.top() : board.bottom() + line / 2;
  p.setPen(QPen(QColor(160, 160, 160), 1));
  if (captionBeside)
    p.drawLine(QPointF(board.right() + 3, page.top()), QPointF(board.right() + 3, page.bottom()));
  else
    p.drawLine(QPointF(page.left(), y - line / 4), QPointF(page.right(), y - line / 4));
  head.Paint(p, QPointF(x0, y));
  y += head.Height();
  // The scale bar: a length of the board, in its own units, at the page's scale.
  const double units = ScaleBarUnits(copy->Scale, 120);
  const double length = units * 1024.0 / std::max(1, copy->Scale);
  const double barY = y + line / 2;
  p.setPen(QPen(kCaptionText, 1.5));
  p.drawLine(QPointF(x0, barY), QPointF(x0 + length, barY));
  for (double x : {x0, x0 + length / 2, x0 + length})
    p.drawLine(QPointF(x, barY - 4), QPointF(x, barY + (x == x0 + length / 2 ? 0 : 4)));
  p.drawText(QPointF(x0 + 10 + length, barY + QFontMetricsF(captionFont).ascent() / 2 - 1),
             ScaleBarText(units, caption.boardUnit));
  y += line;
  legend.Paint(p, QPointF(x0, y));
  y += legend.Height();
  found.Paint(p, QPointF(x0, y));
  y += found.Height();
  if (!caption.picked.isEmpty() || !caption.traced.isEmpty())
    more.Paint(p, QPointF(x0, y));
  p.restore();
}

} // namespace kelvo
