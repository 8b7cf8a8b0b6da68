#include "Body/BoneForceManager.h"

#include <algorithm>

#include <ode/ode.h>
#include <osg/MatrixTransform>

#include "Body/Bone.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"

BoneForceManager::BoneForceManager(osg::MatrixTransform* parent) : m_parent(parent) {}

BoneForceManager::~BoneForceManager() {
  for (BoneForce* force : m_forces) deleteForce(force);
  m_forces.clear();
}

void BoneForceManager::deleteForce(BoneForce* force) {
  if (m_parent) m_parent->removeChild(force->GetOsgArrow());
  force->SetOsgArrow(nullptr);
  delete force;
}

void BoneForceManager::AddForce(std::string name, double* force, BoneForce::ForceType type,
                                Bone* bone, double* point) {
  if (!bone) return;
  BoneForce* added = new BoneForce(name, force, type, bone);
  added->SetOsgArrow(
      OSGShapeCreator::CreateOSGArrow(name, osg::Vec3d(0, 0, 0), 0.01, 0.01, osg::Vec4d(1, 1, 0, 1))
          .get());
  if (point) added->SetPoint(point);
  if (m_parent) m_parent->addChild(added->GetOsgArrow());
  m_forces.push_back(added);
}

int BoneForceManager::getForcePositionInVectorByName(std::string name) {
  for (unsigned i = 0; i < m_forces.size(); ++i)
    if (m_forces[i]->GetName() == name) return static_cast<int>(i);
  return -1;
}

BoneForce* BoneForceManager::GetForce(std::string name) {
  const int i = getForcePositionInVectorByName(name);
  return i < 0 ? nullptr : m_forces[i];
}

void BoneForceManager::SetVectorOfExistingForce(std::string name, double* force) {
  if (BoneForce* found = GetForce(name)) found->SetVector(force);
}

void BoneForceManager::RemoveForce(std::string name) {
  const int i = getForcePositionInVectorByName(name);
  if (i < 0) return;
  deleteForce(m_forces[i]);
  m_forces.erase(m_forces.begin() + i);
}

void BoneForceManager::UpdateAll() {
  for (BoneForce* force : m_forces) {
    const double* p = force->GetPoint();
    double at[3];
    force->GetBone()->GetPosAbsOfRelPoint(p[0], p[1], p[2], at);
    const osg::Matrixd toForce =
        osg::Matrixd::rotate(osg::Vec3d(0, 0, 1), SimMath::ToVec3d(force->GetVector()));
    osg::Matrixd m = osg::Matrixd::scale(1, 1, 10) * toForce;
    if (force->GetType() == BoneForce::Local) {
      double angleAxis[4];
      force->GetBone()->GetRotAbs(angleAxis);
      m = m * osg::Matrixd::rotate(angleAxis[0], angleAxis[1], angleAxis[2], angleAxis[3]);
    } else if (force->GetType() != BoneForce::World) {
      continue;
    }
    force->GetOsgArrow()->setMatrix(m * osg::Matrixd::translate(at[0], at[1], at[2]));
  }
}

void BoneForceManager::ApplyAllForcesToBones() {
  for (BoneForce* force : m_forces) {
    const double* f = force->GetVector();
    const double* p = force->GetPoint();
    dBodyID body = force->GetBone()->GetOdeBody();
    if (force->GetType() == BoneForce::World)
      dBodyAddForceAtRelPos(body, f[0], f[1], f[2], p[0], p[1], p[2]);
    else if (force->GetType() == BoneForce::Local)
      dBodyAddRelForceAtRelPos(body, f[0], f[1], f[2], p[0], p[1], p[2]);
  }
}
