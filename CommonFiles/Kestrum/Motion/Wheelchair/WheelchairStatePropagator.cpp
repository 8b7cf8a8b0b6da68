#include "Motion/Wheelchair/WheelchairStatePropagator.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <ode/ode.h>
#include <ompl/control/spaces/RealVectorControlSpace.h>

#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Motion/Wheelchair/WheelchairEnvironment.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairState.h"
#include "Scene/SceneModel.h"

WheelchairStatePropagator::WheelchairStatePropagator(WheelchairModel* chair,
                                                     WheelchairEnvironment* environment,
                                                     ompl::control::SpaceInformation* si)
    : ompl::control::StatePropagator(si),
      m_chair(chair),
      m_environment(environment),
      m_graphics(new osg::Group) {
  double min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
  environment->GetScene()->ComputeFloorAABB(nullptr, nullptr, min, max);
  m_areaX = 2 * std::max(std::fabs(min[0]), std::fabs(max[0]));
  m_areaY = 2 * std::max(std::fabs(min[1]), std::fabs(max[1]));
  const double hx = 0.5 * m_areaX / m_n, hy = 0.5 * m_areaY / m_n;
  osg::ref_ptr<osg::MatrixTransform> marker = OSGShapeCreator::CreateOSGQuad(
      "", osg::Vec3d(-hx, -hy, 0), osg::Vec3d(hx, -hy, 0), osg::Vec3d(hx, hy, 0),
      osg::Vec3d(-hx, hy, 0), osg::Vec4d(0, 1, 1, 0.5));
  m_markers.reserve(static_cast<size_t>(m_n) * m_n);
  for (unsigned i = 0; i < m_n; ++i)
    for (unsigned j = 0; j < m_n; ++j) {
      osg::ref_ptr<osg::MatrixTransform> cell = new osg::MatrixTransform;
      cell->addChild(marker.get());
      cell->setMatrix(osg::Matrixd::translate((0.5 - double(i) / m_n) * m_areaX,
                                              (0.5 - double(j) / m_n) * m_areaY, 0.05));
      m_graphics->addChild(cell.get());
      m_markers.push_back(cell);
    }
  ResetOccupiedSpace();
}

void WheelchairStatePropagator::ResetOccupiedSpace() {
  for (auto& marker : m_markers) marker->setNodeMask(0);
}

void WheelchairStatePropagator::GetCell(const double* p, unsigned& i, unsigned& j) const {
  auto cell = [this](double value, double area) {
    const double raw = area > 0 ? std::trunc((0.5 - value / area) * m_n) : 0;
    return static_cast<unsigned>(std::min<double>(std::max(raw, 0.0), m_n - 1));
  };
  i = cell(p[0], m_areaX);
  j = cell(p[1], m_areaY);
}

bool WheelchairStatePropagator::IsCellOccupied(unsigned i, unsigned j) const {
  return m_markers[static_cast<size_t>(i) * m_n + j]->getNodeMask() != 0;
}

void WheelchairStatePropagator::propagate(const ompl::base::State* from,
                                          const ompl::control::Control* control, double duration,
                                          ompl::base::State* result) const {
  auto* out = static_cast<WheelchairState*>(result);
  {
    std::lock_guard<std::mutex> lock(m_environment->mutex_);
    static_cast<const WheelchairState*>(from)->WriteTo(m_chair);
    m_environment->applyControl(
        control->as<ompl::control::RealVectorControlSpace::ControlType>()->values);
    const bool valid = m_environment->RunCollisionPass();
    dWorldQuickStep(m_environment->world_, duration);
    out->ReadFrom(m_chair);
    out->SetFlags(WheelchairState::F_CollisionEvaluated |
                  (valid ? WheelchairState::F_CollisionFree : 0));
  }
  if (out->GetDofType() != WheelchairModel::DT_12_7_7_7_7_7_7) KestrumObject::SimLogError("0665");
  const double* p = out->GetPosAbs();
  unsigned i = 0, j = 0;
  GetCell(p, i, j);
  osg::MatrixTransform* marker = m_markers[static_cast<size_t>(i) * m_n + j].get();
  marker->setNodeMask(0xFFFFFFFF);
  osg::Matrixd m = marker->getMatrix();
  const osg::Vec3d at = m.getTrans();
  m.setTrans(at.x(), at.y(), p[2] - m_chair->GetDistanceFromLowerPoint() + 0.01);
  marker->setMatrix(m);
}
