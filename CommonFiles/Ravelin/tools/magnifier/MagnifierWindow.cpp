/*
 * Captures the screen around the pointer, enlarges it to the lens size and shows it in a window
 * that moves along. A repeating timer drives this: each tick stores a new image, moves the window
 * and asks for a repaint, and painting only draws the stored image. Magnify uses the settings
 * alone, so it also works while the window is hidden.
 */
#include "MagnifierWindow.h"

#include <algorithm>

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "LensPlacement.h"

MagnifierWindow::MagnifierWindow(const MagnifierSettings& settings)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      m_settings(settings),
      m_timer(new QTimer(this)) {
  setWindowTitle("Magnifier");
  // The lens is never larger than the screen, so that it can always be wholly on it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize fitted =
        FitLensToScreen(QSize(m_settings.width, m_settings.height), screen->geometry());
    m_settings.width = fitted.width();
    m_settings.height = fitted.height();
  }
  setFixedSize(m_settings.width, m_settings.height);
  connect(m_timer, SIGNAL(timeout()), this, SLOT(slot_onTick()));
  // Ticks arrive every 30 ms, but only once an event loop runs.
  m_timer->start(30);
}

QImage MagnifierWindow::Magnify(int x, int y) const {
  QScreen* screen = QGuiApplication::primaryScreen();
  // At zoom 2 a 320 x 224 lens grabs 160 x 112 pixels. A 32-pixel side at zoom 64 would truncate
  // to 0, hence the minimum of 1.
  const int grabWidth = std::max(1, static_cast<int>(m_settings.width / m_settings.zoom));
  const int grabHeight = std::max(1, static_cast<int>(m_settings.height / m_settings.zoom));
  QImage image =
      screen ? screen->grabWindow(0, x - grabWidth / 2, y - grabHeight / 2, grabWidth, grabHeight)
                   .toImage()
             : QImage();
  if (image.isNull()) {
    image = QImage(grabWidth, grabHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
  }
  // Stretching to the exact lens size makes up for truncation: at zoom 3, 106 x 74 pixels still
  // fill 320 x 224.
  image = image.convertToFormat(QImage::Format_RGB32)
              .scaled(m_settings.width, m_settings.height, Qt::IgnoreAspectRatio,
                      Qt::FastTransformation);
  if (m_settings.invert) image.invertPixels();
  return image;
}

void MagnifierWindow::slot_onTick() {
  const QPoint pointer = QCursor::pos();
  // The lens sits beside the area it magnifies, so that it never magnifies itself.
  const int gapX = 16 + static_cast<int>(m_settings.width / m_settings.zoom) / 2;
  // Half the grabbed area plus 16 pixels: 16 + 112 / 2 = 72 at the default settings.
  const int gapY = 16 + static_cast<int>(m_settings.height / m_settings.zoom) / 2;
  QPoint place(pointer.x() + gapX, pointer.y() + gapY);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    place = PlaceLens(pointer, size(), QSize(gapX, gapY), screen->geometry());
  m_lens = Magnify(pointer.x(), pointer.y());
  move(place);
  update();
}

void MagnifierWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // No image exists before the first tick.
  if (!m_lens.isNull()) painter.drawImage(0, 0, m_lens);
}
