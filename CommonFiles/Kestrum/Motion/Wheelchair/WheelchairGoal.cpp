#include "Motion/Wheelchair/WheelchairGoal.h"

#include <cmath>

#include <osg/MatrixTransform>

#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairState.h"

WheelchairGoal::WheelchairGoal(WheelchairModel* chair, const ompl::base::SpaceInformationPtr& si)
    : ompl::base::GoalRegion(si), m_chair(chair), m_graphics(new osg::Group) {
  if (!chair || chair->GetPartBaseIdx() == 0xFFFFFFFFu) KestrumObject::SimLogError("0631");
  m_graphics->setName("Wheelchair goal graphics");
  setThreshold(m_toleranceRadius);
  updateGoalGraphics();
}

double WheelchairGoal::distanceGoal(const ompl::base::State* state) const {
  const auto* chairState = static_cast<const WheelchairState*>(state);
  if (chairState->GetDofType() != WheelchairModel::DT_12_7_7_7_7_7_7)
    KestrumObject::SimLogError("0665");
  const double* p = chairState->GetPosAbs();
  double d = std::hypot(p[0] - m_pos[0], p[1] - m_pos[1]);
  if (m_useOrientation) {
    double q[4];
    chairState->GetQuatAbs(q);
    d += m_orientationWeight *
         (1 - (q[0] * m_quat[0] + q[1] * m_quat[1] + q[2] * m_quat[2] + q[3] * m_quat[3]));
  }
  return d;
}

void WheelchairGoal::SetPos(const double* p) {
  if (p) {
    for (int i = 0; i < 3; ++i) m_pos[i] = p[i];
    m_chair->ConvertTransformBaseToValid(m_pos, nullptr, true);
  } else {
    m_pos[0] = m_pos[1] = m_pos[2] = 0;
  }
  updateGoalGraphics();
}

void WheelchairGoal::SetQuat(const double* q, double weight) {
  m_useOrientation = q != nullptr;
  const double identity[4] = {1, 0, 0, 0};
  for (int i = 0; i < 4; ++i) m_quat[i] = q ? q[i] : identity[i];
  m_orientationWeight = weight;
  updateGoalGraphics();
}

void WheelchairGoal::SetToleranceRadius(const double& r) {
  m_toleranceRadius = r;
  setThreshold(r);
  updateGoalGraphics();
}

void WheelchairGoal::SetVisible(bool visible) { m_graphics->setNodeMask(visible ? 0xFFFFFFFF : 0); }

void WheelchairGoal::updateGoalGraphics() {
  m_graphics->removeChildren(0, m_graphics->getNumChildren());
  osg::ref_ptr<osg::MatrixTransform> disc = OSGShapeCreator::CreateOSGDisc(
      "Goal Tolerance", m_toleranceRadius, osg::Vec4d(1, 0.5, 0, 0.5), 32);
  disc->setMatrix(osg::Matrixd::translate(m_pos[0], m_pos[1], m_pos[2] + 0.0001));
  m_graphics->addChild(disc.get());
}
