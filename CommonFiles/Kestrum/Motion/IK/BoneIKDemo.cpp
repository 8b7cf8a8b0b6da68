#include "Motion/IK/BoneIKDemo.h"

#include <osg/MatrixTransform>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/DataConfiguration.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Human/Avatar/Cal3DModule.h"
#include "Human/Model/HumanModel.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/SimulationHuman.h"

namespace {

const unsigned kMaxBoxes = 5;
const osg::Vec4d kColours[kMaxBoxes] = {
    {1, 1, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};

// The top bone of the skeleton the chain's root joint belongs to.
Bone* skeletonRoot(BoneIKChain* chain) {
  BoneJoint* joint = chain->GetJointManager()->GetJoint(chain->GetRoot()->GetName());
  Bone* bone = joint ? joint->GetBoneParent() : nullptr;
  while (bone && bone->GetParent()) bone = bone->GetParent()->GetBoneParent();
  return bone;
}

}  // namespace

BoneIKDemo::BoneIKDemo(const BoneIKChain::ID& id) : m_chainID(id), m_graphics(new osg::Group) {
  if (!KestrumObject::GetSimulationPointer()) KestrumObject::SimLogError("0366");
  m_graphics->setName("boneIKDemo");
  m_graphics->setNodeMask(8);
}

BoneIKDemo::~BoneIKDemo() {
  delete m_startPose;
  m_graphics->removeChildren(0, m_graphics->getNumChildren());
  m_graphics = nullptr;
}

BoneIKChain* BoneIKDemo::chain(const char* message) const {
  HumanModel* human = GetSimulationHumanModel();
  BoneIKManager* manager = human ? human->GetIKManager() : nullptr;
  BoneIKChain* found = manager ? manager->GetChain(m_chainID) : nullptr;
  if (!found) KestrumObject::SimLogError(message);
  return found;
}

void BoneIKDemo::placeTarget(unsigned i, BoneIKChain* c) {
  c->SetTarget(i, m_targets[i].ptr());
  if (i < m_graphics->getNumChildren())
    if (auto* box = dynamic_cast<osg::MatrixTransform*>(m_graphics->getChild(i)))
      box->setMatrix(osg::Matrixd::translate(m_targets[i]));
}

void BoneIKDemo::Activate(bool on) {
  if (on) {
    BoneIKChain* c = chain("0692");
    DataConfiguration* current = c->GetJointManager()->GetDataConfiguration();
    c->ApplyConfiguration(current);
    m_graphics->removeChildren(0, m_graphics->getNumChildren());
    m_targets.clear();
    m_startTargets.clear();
    for (unsigned i = 0; i < kMaxBoxes && i < c->GetNumEffectors(); ++i) {
      m_targets.emplace_back(0, 0, 0);
      m_startTargets.emplace_back(0, 0, 0);
      m_graphics->addChild(OSGShapeCreator::CreateOSGBox("target", osg::Vec3d(0, 0, 0),
                                                         osg::Vec3d(0.05, 0.05, 0.05), kColours[i])
                               .get());
    }
    delete m_startPose;
    m_startPose = new DataConfiguration(current);
    // Demos of more than five effectors steer the first five.
    for (unsigned i = 0; i < m_targets.size(); ++i) {
      double at[3];
      c->GetEffector(i)->GetEffectorPosAbs(at);
      m_targets[i] = m_startTargets[i] = osg::Vec3d(at[0], at[1], at[2]);
      placeTarget(i, c);
    }
    c->ComputeIK(50, false);
  }
  m_activated = on;
}

void BoneIKDemo::Reset() {
  BoneIKChain* c = chain("0693");
  if (m_startPose) c->ApplyConfiguration(m_startPose);
  for (unsigned i = 0; i < m_targets.size(); ++i) {
    m_targets[i] = m_startTargets[i];
    if (auto* box = dynamic_cast<osg::MatrixTransform*>(m_graphics->getChild(i)))
      box->setMatrix(osg::Matrixd::translate(m_targets[i]));
  }
}

void BoneIKDemo::SetTarget(unsigned i, double x, double y, double z) {
  if (!m_activated) return;
  BoneIKChain* c = chain("0694");
  m_targets[i] = osg::Vec3d(x, y, z);
  placeTarget(i, c);
}

void BoneIKDemo::MoveTarget(unsigned i, double dx, double dy, double dz) {
  if (!m_activated) return;
  BoneIKChain* c = chain("0695");
  m_targets[i] += osg::Vec3d(dx, dy, dz);
  placeTarget(i, c);
}

void BoneIKDemo::Run() {
  if (!m_activated) return;
  BoneIKChain* c = chain("0696");
  c->ComputeIK(1, 0.01, false);
  if (Bone* root = skeletonRoot(c))
    root->ApplyConfigurationRecursive(c->GetConfiguration(), nullptr);
  // The avatar follows the skeleton's new pose.
  if (HumanModel* human = GetSimulationHumanModel())
    if (Cal3DModule* avatar = human->GetCal3DModule()) avatar->Update();
}

DataConfiguration* BoneIKDemo::GetCurrentIkConfiguration() {
  return chain("0697")->GetConfiguration();
}
