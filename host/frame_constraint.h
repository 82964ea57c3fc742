#pragma once

#include <QList>
#include <QRect>

#include <optional>

namespace corvantix::host {

// Keeps a proposed window frame inside the union of all screen frames: the
// size stays, the origin is clamped so that the frame fits where it can; a
// frame larger than the union goes to the union's top-left corner. Returns
// nothing when there are no screens (the platform's own rule then applies).
std::optional<QRect> constrainFrameRect(const QRect& proposed, const QList<QRect>& screenFrames);

}  // namespace corvantix::host
