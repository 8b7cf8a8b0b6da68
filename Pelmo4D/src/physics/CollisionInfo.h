#pragma once
#include "Support/CopyPolicy.h"

namespace Pelmo {

// Contact parameters of one collision category, in the terms of the rigid-body library's
// contact surface parameters.
class CollisionInfo {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(CollisionInfo);
  static constexpr int MODE_DEFAULT = 0;
  static constexpr int MODE_BOUNCE = 4;
  // Approximate friction in both directions (the rigid-body library's 0x1000 | 0x2000).
  static constexpr int MODE_APPROX1 = 12288;

  CollisionInfo(int modes, float mu);

  int modes;
  float mu;
  float mu2;
  float bounce;
  float bounce_vel;
};

}  // namespace Pelmo
