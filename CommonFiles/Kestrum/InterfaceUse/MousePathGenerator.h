#pragma once
// Generates the path along which the virtual user moves the pointer from one screen point to a
// target: a few hesitant points near the start, a Bezier sweep whose control points scatter with
// the user's dexterity, and a few searching points near the target. One point per replay step
// of the interface-use simulation (the process-wide time step, KestrumObject parameter 0).
//
// The shape comes from the user's transfer-function parameters: wZ, the number of Bezier control
// points, and wP, the lateral spread of the inner control points as a fraction of the distance.
// wZ outside 2..13 is taken as the nearest of the two (2 gives a straight path; above 13 the
// binomial coefficients would overflow). Random numbers come from the library's generator
// (SimRandom) in the range 0..32767, so two runs from the same seed draw the same paths.
// Raises no message.
#include <opencv2/core/types.hpp>

#include "CopyPolicy.h"
#include "Human/Model/InterfaceUseParameters.h"
#include "InterfaceUse/GUIEvent.h"

class MousePathGenerator {
 public:
  explicit MousePathGenerator(const InterfaceUseParameters& user);
  VANTOR_DEFAULT_COPY_AND_MOVE(MousePathGenerator);

  // The path from start to end for a movement of movementTime seconds; count receives its
  // number of points. With wZ = 2 the path is the straight segment between the truncated ends;
  // otherwise it starts with the near-start points, sweeps the curve and ends with the near-end
  // points in reverse order (within a tenth of the distance of the end, not necessarily on it).
  MousePath calculateMousePathWexcombe(const double start[2], const double end[2],
                                       double movementTime, unsigned& count);
  // Random points near p within a tenth of the distance d, each near the previous one; p itself
  // first when include is set. The time does not influence the result.
  MousePath calculateCloseToStartMovement(const double p[2], double d, double time, bool include);
  // The k-th inner control point between p0 and pn.
  cv::Point getBezierBasePoint(const cv::Point& p0, const cv::Point& pn, int k);
  // The point at t in [0, 1] of the Bezier curve over the control points, each Bernstein term
  // rounded to whole pixels before summing.
  cv::Point getBezierCurvePoint(const MousePath& control, double t) const;
  // The binomial coefficient of (wZ - 1) over i.
  int getBinomialCoefficient(int i) const;

  // The number of control points in use (wZ within 2..13).
  int GetNumControlPoints() const { return m_numControlPoints; }

 private:
  static int draw();

  int m_numControlPoints;
  double m_spread;
};
