#pragma once
// A line on a test page about the outside program its module starts: while the program runs it
// says so; when the program could not be started, or has ended with a failure, it shows what the
// module tells (in red), so that a failure is seen where the user looks and not only on the
// terminal. It asks the module twice a second, and at once through Refresh.
//
// The functions it asks are the page's (they reach the page's module, which must outlive the
// label). Raises no numbered message.
#include <functional>
#include <string>

#include <QLabel>

#include "CopyPolicy.h"

class QTimer;

class ProgramStatusLabel : public QLabel {
  Q_OBJECT

 public:
  // running: whether the program runs; problem: "" or what went wrong; runningText: shown while
  // it runs.
  ProgramStatusLabel(std::function<bool()> running, std::function<std::string()> problem,
                     const QString& runningText);
  // A copy would share the label's native window and the timer Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(ProgramStatusLabel);

  static constexpr int kRefreshMillis = 500;

 public slots:
  void slot_onRefresh();

 private:
  std::function<bool()> m_running;
  std::function<std::string()> m_problem;
  QString m_runningText;
  QTimer* m_timer;
};
