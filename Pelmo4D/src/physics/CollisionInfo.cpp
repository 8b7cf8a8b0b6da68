/*
 * Stores the modes and first friction value; the other parameters start at zero.
 */
#include "physics/CollisionInfo.h"

namespace Pelmo {

CollisionInfo::CollisionInfo(int modes_, float mu_)
    : modes(modes_), mu(mu_), mu2(0.0f), bounce(0.0f), bounce_vel(0.0f) {}

}  // namespace Pelmo
