#include "ik/IKChainNode.h"

namespace Pelmo {

IKChainNode::IKChainNode(const std::string& name_, Purpose purpose_, double minTheta_,
                         double maxTheta_, const IKVector& attach_, const IKVector& axis_)
    : name(name_),
      purpose(purpose_),
      attach(attach_),
      axis(axis_),
      minTheta(minTheta_),
      maxTheta(maxTheta_) {}

void IKChainNode::computePosition() {
  IKVector p = relativePosition;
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
