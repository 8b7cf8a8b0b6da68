/*
 * Computes where a node sits and which way its axis points, in two ways that agree when the frames
 * are current. computeFrame builds on the parent's stored matrix and costs the same at any depth,
 * while the other two methods walk up the ancestors and need only angles, axes and offsets.
 */
#include "ik/IKChainNode.h"

#include <cmath>

namespace Pelmo {

IKChainNode::IKChainNode(const std::string& name_, Purpose purpose_, double minTheta_,
                         double maxTheta_, const IKVector& attach_, const IKVector& axis_)
    : name(name_),
      purpose(purpose_),
      attach(attach_),
      axis(axis_),
      minTheta(minTheta_),
      maxTheta(maxTheta_) {}

void IKChainNode::computeFrame() {
  static const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double* f = parent != nullptr ? parent->frame : kIdentity;
  const IKVector origin = parent != nullptr ? parent->position : IKVector();
  const auto turn = [f](const IKVector& v) {
    return IKVector(f[0] * v.x + f[1] * v.y + f[2] * v.z, f[3] * v.x + f[4] * v.y + f[5] * v.z,
                    f[6] * v.x + f[7] * v.y + f[8] * v.z);
  };
  // The node's own theta plays no part here: turning a joint moves its descendants, not itself.
  position = turn(relativePosition) + origin;
  worldAxis = turn(axis);

  // frame = parent frame * rotation about the own axis by theta (Rodrigues).
  const double c = std::cos(theta), s = std::sin(theta), t = 1.0 - c;
  // The matrix is a rotation only for a unit axis. An effector with a zero axis and theta 0 gets
  // the identity.
  const double x = axis.x, y = axis.y, z = axis.z;
  const double r[9] = {t * x * x + c,     t * x * y - s * z, t * x * z + s * y,
                       t * x * y + s * z, t * y * y + c,     t * y * z - s * x,
                       t * x * z - s * y, t * y * z + s * x, t * z * z + c};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      frame[3 * row + col] =
          f[3 * row] * r[col] + f[3 * row + 1] * r[3 + col] + f[3 * row + 2] * r[6 + col];
}

void IKChainNode::computePosition() {
  IKVector p = relativePosition;
  // For a root with axis z at 90 degrees, a child offset (1,0,0) becomes (0,1,0).
  for (const IKChainNode* m = parent; m != nullptr; m = m->parent)
    p = p.rotated(m->axis, m->theta) + m->relativePosition;
  position = p;
}

void IKChainNode::computeWorldAxis() {
  IKVector w = axis;
  for (const IKChainNode* m = parent; m != nullptr; m = m->parent) w = w.rotated(m->axis, m->theta);
  worldAxis = w;
}

}  // namespace Pelmo
