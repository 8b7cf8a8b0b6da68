#pragma once
// Where the magnifier's lens goes for a pointer position: beside the area it magnifies (below and
// right of the pointer, or above or left of it where there is no room), and always wholly on the
// screen. A lens larger than the screen is cut to the screen's size first.
#include <algorithm>

#include <QPoint>
#include <QRect>
#include <QSize>

// The lens size that fits on the screen.
inline QSize FitLensToScreen(const QSize& lens, const QRect& screen) {
  return QSize(std::min(lens.width(), screen.width()), std::min(lens.height(), screen.height()));
}

namespace lensplacement {

// The lens's start on one axis: after the pointer and the gap, or before them when it does not
// fit there, or against the screen's edge when it fits on neither side.
inline int PlaceOnAxis(int pointer, int gap, int size, int low, int length) {
  const int high = low + length;
  const int after = pointer + gap;
  if (after + size <= high) return after;
  const int before = pointer - gap - size;
  if (before >= low) return before;
  return std::max(low, std::min(after, high - size));
}

}  // namespace lensplacement

// The top-left corner of a lens of that size (fitted to the screen) for the pointer; gap is the
// distance kept between the pointer and the lens on each axis.
inline QPoint PlaceLens(const QPoint& pointer, const QSize& lens, const QSize& gap,
                        const QRect& screen) {
  const QSize size = FitLensToScreen(lens, screen);
  return QPoint(lensplacement::PlaceOnAxis(pointer.x(), gap.width(), size.width(), screen.x(),
                                           screen.width()),
                lensplacement::PlaceOnAxis(pointer.y(), gap.height(), size.height(), screen.y(),
                                           screen.height()));
}
