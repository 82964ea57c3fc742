#include "frame_constraint.h"

#include <algorithm>

namespace corvantix::host {

std::optional<QRect> constrainFrameRect(const QRect& proposed, const QList<QRect>& screenFrames) {
  QRect bounds;
  for (const QRect& frame : screenFrames) bounds = bounds.united(frame);
  if (bounds.isEmpty()) return std::nullopt;
  // Exclusive right/bottom edges: QRect::right() is x + width - 1.
  const int maxX = bounds.x() + bounds.width();
  const int maxY = bounds.y() + bounds.height();
  const int x = std::max(bounds.x(), std::min(proposed.x(), maxX - proposed.width()));
  const int y = std::max(bounds.y(), std::min(proposed.y(), maxY - proposed.height()));
  return QRect(QPoint(x, y), proposed.size());
}

}  // namespace corvantix::host
