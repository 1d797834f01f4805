// The window's font and a surface like the window's, shared by the
// benchmarks that draw the board.
#pragma once

#include <QFont>
#include <QSize>
#include <memory>

#include "render/QtSurface.h"

namespace kelvo::bench {

// The main window's font.
inline QFont WindowFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  return font;
}

// A window's surface of a logical size at a device pixel ratio, ready for a pass.
inline std::unique_ptr<QtSurface> MakeSurface(QSize size, double ratio = 1) {
  auto surface = std::make_unique<QtSurface>();
  surface->SetFont(WindowFont());
  surface->SetDevicePixelRatio(ratio);
  surface->Resize(size);
  surface->SetBrushStyle(BrushStyle::Clear);
  surface->SetPenWidth(2);
  return surface;
}

} // namespace kelvo::bench
