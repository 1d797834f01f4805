/*
 * Splits the client width into a top and a bottom pane with a divider between them. It maps client
 * pixels into a pane's own columns and back, mirroring them when the bottom is viewed from below,
 * and places mirrored text so it stays within its mirrored span.
 */
#include "view/Panes.h"

#include "view/Mapping.h"

namespace kelvo {

TwoSideLayout TwoSides(std::int32_t clientWidth, std::int32_t clientHeight, bool bottomFromBelow) {
  // An odd leftover pixel is dropped, and a client narrower than the divider gives empty panes.
  const std::int32_t width = std::max<std::int32_t>(0, (clientWidth - kPaneDivider) / 2);
  TwoSideLayout layout;
  layout.top = Pane{0, width, clientHeight, false, kTop};
  layout.bottom = Pane{width + kPaneDivider, width, clientHeight, bottomFromBelow, kBottom};
  return layout;
}

const Pane *PaneAt(const TwoSideLayout &layout, std::int32_t x) {
  for (const Pane *pane : {&layout.top, &layout.bottom})
    if (x >= pane->left && x < static_cast<std::int64_t>(pane->left) + pane->width)
      return pane;
  return nullptr;
}

Point ToPane(const Pane &pane, Point client) {
  const std::int64_t x = static_cast<std::int64_t>(client.x) - pane.left;
  return {Clamp32(pane.mirrored ? pane.width - 1 - x : x), client.y};
}

Point FromPane(const Pane &pane, Point local) {
  const std::int64_t x = pane.mirrored ? static_cast<std::int64_t>(pane.width) - 1 - local.x : local.x;
  return {Clamp32(x + pane.left), local.y};
}

const char *PaneTitle(const Pane &pane) {
  if (pane.mirrored)
    return kBottomFromBelowTitle;
  return pane.side == kBottom ? "Bottom" : "Top";
}

std::int32_t MirroredSurface::Mirror(std::int32_t x) const {
  return Clamp32(static_cast<std::int64_t>(width_) - 1 - x);
}

void MirroredSurface::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
  // The label's first column lands where its last would have been mirrored.
  inner_.TextOut(Clamp32(static_cast<std::int64_t>(Mirror(x)) - inner_.TextWidth(text) + 1), y, text);
}

} // namespace kelvo
