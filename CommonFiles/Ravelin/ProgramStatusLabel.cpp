/*
 * Shows the state of an outside program by polling two functions from a timer. Each tick
 * recomputes text and style, and a problem takes precedence over the running text.
 */
#include "ProgramStatusLabel.h"

#include <QTimer>

ProgramStatusLabel::ProgramStatusLabel(std::function<bool()> running,
                                       std::function<std::string()> problem,
                                       const QString& runningText)
    : m_running(std::move(running)),
      m_problem(std::move(problem)),
      m_runningText(runningText),
      m_timer(new QTimer(this)) {
  setWordWrap(true);
  connect(m_timer, SIGNAL(timeout()), this, SLOT(slot_onRefresh()));
  m_timer->start(kRefreshMillis);
  // Fills the label at once instead of after the first interval.
  slot_onRefresh();
}

void ProgramStatusLabel::slot_onRefresh() {
  const std::string problem = m_problem();
  const QString text = !problem.empty() ? QString::fromStdString(problem)
                       : m_running()    ? m_runningText
                                        : QString();
  const QString style = problem.empty() ? QString() : QString("QLabel { color : red; }");
  // Unchanged values are not set again, which spares needless layout and repainting on every tick.
  if (text != this->text()) setText(text);
  if (style != styleSheet()) setStyleSheet(style);
}
