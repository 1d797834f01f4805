#include "render/BoardPanes.h"

#include <QPainter>
#include <cmath>

#include "render/DevicePixels.h"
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

BoardPanes::BoardPanes(BoardState &state, QtSurface &window)
    : state_(state), window_(window), single_(window, 1), bottom_(panes_[1], 1), layout_(kelvo::TwoSides(1, 1, false)) {
}

void BoardPanes::SetTwoSides(bool on) {
  // The panes' passes are what prune their caches; while the two-side view is
  // off none run, so what they kept would be held for nothing.
  if (twoSides_ && !on)
    for (QtSurface &pane : panes_)
      pane.DropCaches();
  twoSides_ = on;
  Resize(client_);
}

void BoardPanes::SetBottomFromBelow(bool on) {
  bottomFromBelow_ = on;
  Resize(client_);
}

bool BoardPanes::MirrorsSingleView() const { return !twoSides_ && bottomFromBelow_ && state_.CurSide == kBottom; }

void BoardPanes::Resize(QSize client) {
  client_ = client;
  single_.SetWidth(client.width());
  layout_ = kelvo::TwoSides(client.width(), client.height(), bottomFromBelow_);
  const QSize pane(std::max(1, layout_.top.width), std::max(1, client.height()));
  // Only the surfaces that show take the size: the window's image is not
  // shown in the two-side view, and at an export's size it is a gigabyte.
  if (twoSides_) {
    panes_[0].Resize(pane);
    panes_[1].Resize(pane);
  } else {
    window_.Resize(client);
  }
  bottom_.SetWidth(layout_.bottom.width);
  device_ = device::ImageSize(client, ratio_);
  const int paneWidth = static_cast<int>(device::Edge(layout_.top.width, ratio_));
  const int bottomLeft = static_cast<int>(device::Edge(layout_.bottom.left, ratio_));
  columns_ = DeviceColumns{paneWidth, bottomLeft, paneWidth, bottomLeft + paneWidth};
}

void BoardPanes::SetDevicePixelRatio(double ratio) {
  ratio = device::Usable(ratio);
  if (ratio == ratio_)
    return;
  ratio_ = ratio;
  for (QtSurface *surface : {&window_, &panes_[0], &panes_[1]})
    surface->SetDevicePixelRatio(ratio);
  Resize(client_);
}

void BoardPanes::SetFont(const QFont &font) {
  window_.SetFont(font);
  for (QtSurface &pane : panes_)
    pane.SetFont(font);
}

void BoardPanes::SetOnChanged(const std::function<void()> &changed) {
  window_.SetOnChanged(changed);
  for (QtSurface &pane : panes_)
    pane.SetOnChanged(changed);
}

void BoardPanes::SetPickLabels(const std::array<QLabel *, 6> &labels) {
  window_.SetStatusLabels(labels);
  // A pane writes the pick's fields; the side and the turn are the window's
  // to say, for the side that is current.
  std::array<QLabel *, 6> pick = labels;
  pick[kFieldSide] = nullptr;
  pick[kFieldRotation] = nullptr;
  for (QtSurface &pane : panes_)
    pane.SetStatusLabels(pick);
}

void BoardPanes::PrepareSurfaces() {
  for (QtSurface *surface : {&window_, &panes_[0], &panes_[1]}) {
    surface->SetBrushStyle(BrushStyle::Clear);
    surface->SetPenWidth(2);
  }
}

DrawSurface &BoardPanes::SingleSurface() { return MirrorsSingleView() ? static_cast<DrawSurface &>(single_) : window_; }

void BoardPanes::Draw(bool keepPick) {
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

void BoardPanes::DrawPanes() {
  for (const Pane *pane : {&layout_.top, &layout_.bottom}) {
    QtSurface &surface = pane == &layout_.bottom ? panes_[1] : panes_[0];
    OnSide(state_, pane->side,
           [&] { DrawBoard(state_, pane->mirrored ? static_cast<DrawSurface &>(bottom_) : surface); });
    // The pane's side, read in the pane: its title under the tool strip.
    surface.SetFontColor(kPaneTitleColor);
    surface.TextOut(10, 48, PaneTitle(*pane));
  }
  window_.SetStatusText(kFieldSide, SideFieldText(state_));
  window_.SetStatusText(kFieldRotation, RotationFieldText(state_));
}

BoardPanes::Target BoardPanes::SingleTarget(QPoint client) {
  if (!MirrorsSingleView())
    return Target{&window_, Point{client.x(), client.y()}, state_.CurSide, 0, -1, false};
  const Point local{Clamp32(static_cast<std::int64_t>(client_.width()) - 1 - client.x()), client.y()};
  return Target{&single_, local, state_.CurSide, 0, -1, true};
}

std::optional<BoardPanes::Target> BoardPanes::At(QPoint client) {
  if (!twoSides_)
    return SingleTarget(client);
  const Pane *pane = PaneAt(layout_, client.x());
  if (!pane)
    return std::nullopt;
  return InPane(pane == &layout_.bottom ? 1 : 0, client);
}

BoardPanes::Target BoardPanes::InPane(int pane, QPoint client) {
  if (pane < 0 || !twoSides_)
    return SingleTarget(client);
  const Pane &p = pane == 0 ? layout_.top : layout_.bottom;
  DrawSurface *surface = pane == 0 ? &panes_[0] : p.mirrored ? static_cast<DrawSurface *>(&bottom_) : &panes_[1];
  return Target{surface, ToPane(p, Point{client.x(), client.y()}), p.side, p.width, pane, p.mirrored};
}

QPoint BoardPanes::PixelAt(QPointF client) const {
  const std::int64_t dx = device::DeviceAt(client.x(), ratio_), dy = device::DeviceAt(client.y(), ratio_);
  const std::int64_t y = device::LogicalPixel(dy, ratio_);
  std::int64_t x = 0;
  if (!twoSides_ || dx < columns_.dividerLeft) {
    x = device::LogicalPixel(dx, ratio_);
  } else if (dx < columns_.bottomLeft) {
    // On the divider, whichever of its logical columns holds the pixel.
    x = std::clamp<std::int64_t>(device::LogicalPixel(dx, ratio_), layout_.top.width,
                                 static_cast<std::int64_t>(layout_.bottom.left) - 1);
  } else {
    // Read in the bottom pane's own picture, which starts at its own device column.
    x = layout_.bottom.left + device::LogicalPixel(dx - columns_.bottomLeft, ratio_);
  }
  return QPoint(Clamp32(x), Clamp32(y));
}

DrawSurface &BoardPanes::SurfaceFor(const SideStr &side) {
  if (!twoSides_)
    return side == kBottom && bottomFromBelow_ ? static_cast<DrawSurface &>(single_) : window_;
  if (!(side == kBottom))
    return panes_[0];
  return layout_.bottom.mirrored ? static_cast<DrawSurface &>(bottom_) : panes_[1];
}

std::optional<Bounds> BoardPanes::Extent(const std::vector<std::uint32_t> *pins,
                                         const std::vector<std::uint32_t> *nails,
                                         const std::vector<std::uint32_t> *boxes) {
  const Sides sides = twoSides_ ? Sides::Both : Sides::Viewed;
  if (pins && nails && boxes)
    return ViewItemBounds(state_, sides, *pins, *nails, *boxes);
  return ViewBounds(state_, sides);
}

DrawArea BoardPanes::Area(std::int32_t stripHeight, std::int32_t statusHeight) const {
  const std::int32_t width = twoSides_ ? layout_.top.width : client_.width();
  return {0, stripHeight, width, std::max(0, client_.height() - stripHeight - statusHeight)};
}

void BoardPanes::Flush() {
  window_.Flush();
  for (QtSurface &pane : panes_)
    pane.Flush();
}

void BoardPanes::Paint(QPainter &p, const QRect &dirty) {
  p.save();
  // In device pixels from here, on whole ones: the widget's own origin may
  // lie between two.
  p.scale(1 / ratio_, 1 / ratio_);
  const QTransform t = p.deviceTransform();
  if (std::abs(t.m11() - 1) > 1e-6 || std::abs(t.m22() - 1) > 1e-6) {
    // Painted at another ratio than the pictures were drawn at (the window
    // has just changed screens, and the redraw is on its way): scaled.
    p.restore();
    const QImage picture = Picture();
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(picture.width() / ratio_, picture.height() / ratio_)), picture,
                QRectF(picture.rect()));
    return;
  }
  p.translate(std::round(t.dx()) - t.dx(), std::round(t.dy()) - t.dy());
  // A device pixel more all round: the dirty area's edges may cut one.
  PaintDevice(p, device::ToDevice(dirty, ratio_).adjusted(-1, -1, 1, 1));
  p.restore();
}

void BoardPanes::PaintDevice(QPainter &p, const QRect &dirty) {
  const QRect all(QPoint(0, 0), device_);
  const QRect area = dirty.intersected(all);
  if (area.isEmpty())
    return;
  if (!twoSides_) {
    p.drawImage(QRectF(area), window_.Image(), QRectF(area));
    return;
  }
  const int height = device_.height();
  for (int i = 0; i < 2; ++i) {
    const int left = i == 0 ? 0 : columns_.bottomLeft;
    const QRect part = area.intersected(QRect(left, 0, columns_.paneWidth, height));
    if (!part.isEmpty())
      p.drawImage(QRectF(part), panes_[static_cast<std::size_t>(i)].Image(), QRectF(part.translated(-left, 0)));
  }
  const QRect divider =
      area.intersected(QRect(columns_.dividerLeft, 0, columns_.bottomLeft - columns_.dividerLeft, height));
  if (!divider.isEmpty())
    p.fillRect(divider, kDividerColor);
  // What the panes leave at the right edge of an odd width.
  const QRect end = area.intersected(QRect(columns_.blackLeft, 0, device_.width() - columns_.blackLeft, height));
  if (!end.isEmpty())
    p.fillRect(end, Qt::black);
}

QImage BoardPanes::TakePicture() {
  if (!twoSides_)
    return window_.TakeImage();
  QImage picture = Picture();
  for (QtSurface &pane : panes_)
    pane.TakeImage();
  return picture;
}

std::optional<QPoint> BoardPanes::LinkedPoint() const {
  if (!twoSides_ || !pointer_)
    return std::nullopt;
  const Pane *pane = PaneAt(layout_, pointer_->x());
  if (!pane)
    return std::nullopt;
  // Both panes show one mapping: the same pane pixel is the same board point.
  const Pane &other = pane == &layout_.top ? layout_.bottom : layout_.top;
  const Point at = FromPane(other, ToPane(*pane, Point{pointer_->x(), pointer_->y()}));
  return QPoint(at.x, at.y);
}

QRect BoardPanes::PointerMarkRect() const {
  const std::optional<QPoint> at = LinkedPoint();
  return at ? QRect(*at - QPoint(kMarkArm, kMarkArm), QSize(2 * kMarkArm + 1, 2 * kMarkArm + 1)) : QRect();
}

QRect BoardPanes::SetPointer(std::optional<QPoint> client) {
  const QRect before = PointerMarkRect();
  pointer_ = client;
  return before.united(PointerMarkRect());
}

void BoardPanes::PaintPointerMark(QPainter &p) const {
  const std::optional<QPoint> at = LinkedPoint();
  if (!at)
    return;
  const Pane &pane = PaneAt(layout_, at->x()) == &layout_.bottom ? layout_.bottom : layout_.top;
  p.save();
  p.setClipRect(QRect(pane.left, 0, pane.width, pane.height));
  p.setPen(QPen(kPointerMarkColor, 1));
  const int x = at->x(), y = at->y();
  p.drawLine(x - kMarkArm, y, x - kMarkGap, y);
  p.drawLine(x + kMarkGap, y, x + kMarkArm, y);
  p.drawLine(x, y - kMarkArm, x, y - kMarkGap);
  p.drawLine(x, y + kMarkGap, x, y + kMarkArm);
  p.restore();
}

QImage BoardPanes::Picture() {
  QImage picture;
  if (!twoSides_) {
    picture = window_.Image().copy();
  } else {
    picture = QImage(device_, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter p(&picture);
    PaintDevice(p, picture.rect());
  }
  picture.setDevicePixelRatio(ratio_);
  return picture;
}

} // namespace kelvo
