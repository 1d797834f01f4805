/*
 * Draws the program's logo and window icon with QPainter at run time. One glyph routine scales a
 * rounded green board, four gold pads and an outline rectangle to any square. The logo draws it
 * beside the name, and the icon draws it at three sizes.
 */
#include "render/Artwork.h"

#include <QFont>
#include <QPainter>

namespace kelvo {
namespace {

// A green board with a row of pads and a probe mark: what the program shows.
void DrawBoardGlyph(QPainter &p, const QRectF &r) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(200, 30, 30), r.width() / 40.0));
  p.setBrush(QColor(20, 90, 40));
  // The rectangle is inset by a pixel so the outline is not cut at the picture's edge.
  p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.width() / 10.0, r.width() / 10.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 180, 60));
  // With d = width / 9, the pads start at 1.2d, 3.0d, 4.8d and 6.6d. The last one ends at 7.6d,
  // inside the board.
  const qreal d = r.width() / 9.0;
  for (int i = 0; i < 4; ++i)
    p.drawEllipse(QRectF(r.left() + d * (1.2 + 1.8 * i), r.top() + r.height() * 0.62, d, d));
  p.setPen(QPen(QColor(0, 220, 0), r.width() / 30.0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(r.left() + d * 1.8, r.top() + r.height() * 0.2, d * 5.2, r.height() * 0.3));
}

} // namespace

QPixmap MakeLogo() {
  QPixmap pm(100, 56);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  // The glyph takes the left 44 pixels, and the name is set in the 52 to its right.
  DrawBoardGlyph(p, QRectF(2, 6, 44, 44));
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(15);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(30, 60, 140));
  p.drawText(QRectF(48, 0, 52, 56), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Kelvo"));
  return pm;
}

QIcon MakeIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    DrawBoardGlyph(p, QRectF(0, 0, size, size));
    // The painting is finished before the pixmap is handed to the icon.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

} // namespace kelvo
