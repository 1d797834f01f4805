/*
 * Chooses the drawing surfaces for the board and composes them into the canvas picture, in one of
 * two modes. In single mode everything goes through window_, or through the mirroring single_ when
 * the bottom is viewed from below. In two-side mode panes_[0] holds the top and panes_[1] the
 * bottom, and the bottom is drawn through the mirroring bottom_ when its pane is mirrored. layout_
 * is rebuilt on each Resize and gives the pane geometry used by Draw, Paint, At and the linked
 * pointer mark. Each mode setter calls Resize, so the panes and the layout always match the
 * current mode.
 */
#include "ui/BoardView.h"

#include <QPainter>

#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Pointer.h"

namespace kelvo {

namespace {

const QColor kDividerColor(96, 96, 96);
constexpr Color kPaneTitleColor = 0x00C0C0C0; // silver: read, but not loud
// The linked cursor: white, its arms clear of the point itself, so the item
// there stays in sight.
const QColor kPointerMarkColor(255, 255, 255);
constexpr int kMarkArm = 8, kMarkGap = 3;

} // namespace

// layout_ starts from a 1×1 client, and the first Resize replaces it with the real size.
BoardView::BoardView(BoardState &state, QtSurface &window)
    : state_(state), window_(window), single_(window, 1), bottom_(panes_[1], 1), layout_(kelvo::TwoSides(1, 1, false)) {
}

void BoardView::SetTwoSides(bool on) {
  twoSides_ = on;
  Resize(client_);
}

void BoardView::SetBottomFromBelow(bool on) {
  bottomFromBelow_ = on;
  Resize(client_);
}

// Mirroring needs all three conditions: single mode, the option to view the bottom from below, and
// the bottom as the current side.
bool BoardView::MirrorsSingleView() const { return !twoSides_ && bottomFromBelow_ && state_.CurSide == kBottom; }

void BoardView::Resize(QSize client) {
  client_ = client;
  window_.Resize(client);
  single_.SetWidth(client.width());
  layout_ = kelvo::TwoSides(client.width(), client.height(), bottomFromBelow_);
  // Each pane is at least 1×1, so a collapsed window still gives valid images.
  const QSize pane(std::max(1, layout_.top.width), std::max(1, client.height()));
  // Panes are resized only in two-side mode, which is why SetTwoSides calls Resize after setting
  // the mode.
  if (twoSides_) {
    panes_[0].Resize(pane);
    panes_[1].Resize(pane);
  }
  bottom_.SetWidth(layout_.bottom.width);
}

void BoardView::SetFont(const QFont &font) {
  window_.SetFont(font);
  for (QtSurface &pane : panes_)
    pane.SetFont(font);
}

void BoardView::SetOnChanged(const std::function<void()> &changed) {
  window_.SetOnChanged(changed);
  for (QtSurface &pane : panes_)
    pane.SetOnChanged(changed);
}

void BoardView::SetPickLabels(const std::array<QLabel *, 6> &labels) {
  window_.SetStatusLabels(labels);
  // A pane writes the pick's fields; the side and the turn are the window's
  // to say, for the side that is current.
  std::array<QLabel *, 6> pick = labels;
  // Clearing these two labels leaves the side and the rotation to window_ alone, and DrawPanes
  // writes them.
  pick[kFieldSide] = nullptr;
  pick[kFieldRotation] = nullptr;
  for (QtSurface &pane : panes_)
    pane.SetStatusLabels(pick);
}

void BoardView::PrepareSurfaces() {
  for (QtSurface *surface : {&window_, &panes_[0], &panes_[1]}) {
    surface->SetBrushStyle(BrushStyle::Clear);
    surface->SetPenWidth(2);
  }
}

DrawSurface &BoardView::SingleSurface() { return MirrorsSingleView() ? static_cast<DrawSurface &>(single_) : window_; }

void BoardView::Draw(bool keepPick) {
  if (!twoSides_) {
    DrawBoard(state_, SingleSurface());
    if (MirrorsSingleView()) {
      // Said on the board, as the panes say their sides: this is not the
      // picture seen through from the top.
      window_.SetFontColor(kPaneTitleColor);
      window_.TextOut(10, 48, kBottomFromBelowTitle);
    }
    if (keepPick)
      RedrawPick(state_, SingleSurface());
    return;
  }
  DrawPanes();
  if (!keepPick)
    return;
  const std::optional<ItemRef> picked = PickedItem(state_);
  const SideStr *side = picked ? ItemSide(state_, *picked) : nullptr;
  if (side && (*side == kTop || *side == kBottom))
    OnSide(state_, *side, [&] { RedrawPick(state_, SurfaceFor(*side)); });
  else
    state_.SelColor = 0;
}

void BoardView::DrawPanes() {
  for (const Pane *pane : {&layout_.top, &layout_.bottom}) {
    QtSurface &surface = pane == &layout_.bottom ? panes_[1] : panes_[0];
    // Each pane is drawn for its own side, so the bottom pane draws the bottom even while the top
    // is current.
    OnSide(state_, pane->side,
           [&] { DrawBoard(state_, pane->mirrored ? static_cast<DrawSurface &>(bottom_) : surface); });
    // The pane's side, read in the pane: its title under the tool strip.
    surface.SetFontColor(kPaneTitleColor);
    surface.TextOut(10, 48, PaneTitle(*pane));
  }
  window_.SetStatusText(kFieldSide, SideFieldText(state_));
  window_.SetStatusText(kFieldRotation, RotationFieldText(state_));
}

BoardView::Target BoardView::SingleTarget(QPoint client) {
  if (!MirrorsSingleView())
    return Target{&window_, Point{client.x(), client.y()}, state_.CurSide, 0, -1, false};
  // The x coordinate is mirrored in 64 bits and then clamped: a width of 800 and x of 10 give 789.
  // The pane index is -1 and the pane width 0, because no pane is in use.
  const Point local{Clamp32(static_cast<std::int64_t>(client_.width()) - 1 - client.x()), client.y()};
  return Target{&single_, local, state_.CurSide, 0, -1, true};
}

std::optional<BoardView::Target> BoardView::At(QPoint client) {
  if (!twoSides_)
    return SingleTarget(client);
  const Pane *pane = PaneAt(layout_, client.x());
  // PaneAt gives null between or past the panes, and such a point has no target.
  if (!pane)
    return std::nullopt;
  return InPane(pane == &layout_.bottom ? 1 : 0, client);
}

BoardView::Target BoardView::InPane(int pane, QPoint client) {
  // A negative pane, or single mode, falls back to the single-view target.
  if (pane < 0 || !twoSides_)
    return SingleTarget(client);
  const Pane &p = pane == 0 ? layout_.top : layout_.bottom;
  DrawSurface *surface = pane == 0 ? &panes_[0] : p.mirrored ? static_cast<DrawSurface *>(&bottom_) : &panes_[1];
  return Target{surface, ToPane(p, Point{client.x(), client.y()}), p.side, p.width, pane, p.mirrored};
}

DrawSurface &BoardView::SurfaceFor(const SideStr &side) {
  // Unlike MirrorsSingleView, this ignores the current side: any bottom item goes to single_ when
  // the bottom is viewed from below.
  if (!twoSides_)
    return side == kBottom && bottomFromBelow_ ? static_cast<DrawSurface &>(single_) : window_;
  if (!(side == kBottom))
    return panes_[0];
  return layout_.bottom.mirrored ? static_cast<DrawSurface &>(bottom_) : panes_[1];
}

std::optional<Bounds> BoardView::Extent(const std::vector<std::uint32_t> *pins, const std::vector<std::uint32_t> *nails,
                                        const std::vector<std::uint32_t> *boxes) {
  const Sides sides = twoSides_ ? Sides::Both : Sides::Viewed;
  // Bounds of the listed items need all three lists, and otherwise the whole view's bounds are
  // taken.
  if (pins && nails && boxes)
    return ViewItemBounds(state_, sides, *pins, *nails, *boxes);
  return ViewBounds(state_, sides);
}

DrawArea BoardView::Area(std::int32_t stripHeight, std::int32_t statusHeight) const {
  const std::int32_t width = twoSides_ ? layout_.top.width : client_.width();
  // In two-side mode the area is one pane wide. Its height is never negative: 600 - 40 - 20 = 540.
  return {0, stripHeight, width, std::max(0, client_.height() - stripHeight - statusHeight)};
}

void BoardView::Flush() {
  window_.Flush();
  for (QtSurface &pane : panes_)
    pane.Flush();
}

void BoardView::Paint(QPainter &p, const QRect &dirty) {
  if (!twoSides_) {
    // The image is the size of the client, so the source and target rectangles are the same.
    p.drawImage(dirty, window_.Image(), dirty);
    return;
  }
  for (const Pane *pane : {&layout_.top, &layout_.bottom}) {
    const QRect at(pane->left, 0, pane->width, pane->height);
    const QRect part = dirty.intersected(at);
    if (!part.isEmpty())
      p.drawImage(part, (pane == &layout_.bottom ? panes_[1] : panes_[0]).Image(), part.translated(-pane->left, 0));
  }
  const QRect divider(layout_.top.width, 0, kPaneDivider, client_.height());
  if (dirty.intersects(divider))
    p.fillRect(divider, kDividerColor);
  // What the panes leave at the right edge of an odd width.
  const int end = layout_.bottom.left + layout_.bottom.width;
  if (end < client_.width())
    p.fillRect(QRect(end, 0, client_.width() - end, client_.height()), Qt::black);
}

std::optional<QPoint> BoardView::LinkedPoint() const {
  if (!twoSides_ || !pointer_)
    return std::nullopt;
  const Pane *pane = PaneAt(layout_, pointer_->x());
  if (!pane)
    return std::nullopt;
  // Both panes show one mapping: the same pane pixel is the same board point.
  const Pane &other = pane == &layout_.top ? layout_.bottom : layout_.top;
  // The pointer's pane-local point is carried into the other pane and turned back into client
  // coordinates.
  const Point at = FromPane(other, ToPane(*pane, Point{pointer_->x(), pointer_->y()}));
  return QPoint(at.x, at.y);
}

QRect BoardView::PointerMarkRect() const {
  const std::optional<QPoint> at = LinkedPoint();
  // A 17×17 square centred on the mark, and empty when there is no mark.
  return at ? QRect(*at - QPoint(kMarkArm, kMarkArm), QSize(2 * kMarkArm + 1, 2 * kMarkArm + 1)) : QRect();
}

QRect BoardView::SetPointer(std::optional<QPoint> client) {
  const QRect before = PointerMarkRect();
  pointer_ = client;
  // Covers the old mark and the new one, so one repaint erases the first and draws the second.
  return before.united(PointerMarkRect());
}

void BoardView::PaintPointerMark(QPainter &p) const {
  const std::optional<QPoint> at = LinkedPoint();
  if (!at)
    return;
  // The top pane is used unless the mark lies in the bottom one, and the clip keeps the arms from
  // crossing the divider.
  const Pane &pane = PaneAt(layout_, at->x()) == &layout_.bottom ? layout_.bottom : layout_.top;
  p.save();
  p.setClipRect(QRect(pane.left, 0, pane.width, pane.height));
  p.setPen(QPen(kPointerMarkColor, 1));
  const int x = at->x(), y = at->y();
  // Each arm runs from 3 to 8 pixels out, leaving a 7-pixel gap across the centre so the item
  // under the mark stays visible.
  p.drawLine(x - kMarkArm, y, x - kMarkGap, y);
  p.drawLine(x + kMarkGap, y, x + kMarkArm, y);
  p.drawLine(x, y - kMarkArm, x, y - kMarkGap);
  p.drawLine(x, y + kMarkGap, x, y + kMarkArm);
  p.restore();
}

QImage BoardView::Picture() {
  // A deep copy, so later drawing into window_ does not change the returned picture.
  if (!twoSides_)
    return window_.Image().copy();
  QImage picture(client_, QImage::Format_RGB32);
  // The black fill shows through at the divider's place and at any right-edge strip the panes
  // leave.
  picture.fill(Qt::black);
  QPainter p(&picture);
  Paint(p, picture.rect());
  return picture;
}

} // namespace kelvo
