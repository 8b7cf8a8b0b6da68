#pragma once
// Rising on the toes for a higher reach: a pose of the whole human (base transform and joints) is
// raised onto the balls of its feet. Both feet turn heel up about the toe joints, which stay where
// they were on the floor; the toe joints bend back so that the toes stay flat. The ankles take the
// plantar flexion (no more than their limits leave), the body above them leans forward about the
// balls of the feet until its centre of mass stands the balance margin ahead of them (over the
// forefoot, the only support left), and the rise of the ankles is held to the most a person rises.
// A pose whose ankles have no plantar flexion left, or whose toes cannot bend back enough to carry
// the lean, is not raised.
//
// The centre of mass of a pose is the caller's (the human's bodies carry the masses): the solver
// only asks for it. Nothing is owned; the pose given is changed in place. No numbered messages.
#include <functional>

#include <osg/Vec3d>

#include "CopyPolicy.h"

class DataConfiguration;

class TipToeRise {
 public:
  // The centre of mass of the human standing in the given pose (with its global transforms).
  using CentreOfMass = std::function<osg::Vec3d(DataConfiguration*)>;

  // mostRise: the most the ankles rise (m); balanceMargin: how far ahead of the balls of the feet
  // the lean brings the centre of mass (m), along the way the feet point.
  TipToeRise(CentreOfMass centreOfMass, double mostRise, double balanceMargin);
  VANTOR_NO_COPY_NO_MOVE(TipToeRise);
  ~TipToeRise() = default;

  // The published median height of a heel rise (m) and the balance margin of our choosing (m):
  // the figures the reach uses (Data/README.md).
  static double PublishedRise();
  static double BalanceMargin();

  // Raises the pose (its base transform, both ankles and both toe joints) as high as the ankles,
  // the toes, balance and the most rise allow, and returns the rise of the ankles (m). A pose that
  // cannot rise (no plantar flexion left, a foot joint missing, toes that cannot carry the lean)
  // is left as it was and 0 returned.
  double Raise(DataConfiguration* pose) const;

 private:
  CentreOfMass m_centreOfMass;
  double m_mostRise;
  double m_balanceMargin;
};
