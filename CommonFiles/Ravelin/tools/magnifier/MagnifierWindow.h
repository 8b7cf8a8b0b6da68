#pragma once
// The lens of our screen magnifier: a frameless window that stays on top, follows the pointer and
// shows the screen around it magnified by the zoom, in the lens size, optionally with inverted
// colours. The settings come from the magnifier's INI file (MagnifierSettings.h).
#include <QImage>
#include <QString>
#include <QWidget>

#include "CopyPolicy.h"
#include "MagnifierSettings.h"

class QTimer;

class MagnifierWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MagnifierWindow(const MagnifierSettings& settings);
  // A copy would share the native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(MagnifierWindow);

  // The lens image for the pointer at (x, y): the screen around it, magnified (and inverted).
  QImage Magnify(int x, int y) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private slots:
  void slot_onTick();

 private:
  MagnifierSettings m_settings;
  QTimer* m_timer;
  QImage m_lens;
};
