#pragma once
// The virtual human: the node that owns the skeleton's managers (bones by id, joints with the
// current pose), the scene-graph root of its drawings, and the skinned avatar. It is enabled
// after construction; at simulation level 2 bones and joints take part in the dynamic
// simulation only while it is.
//
// Ownership: owns the bone manager, the joint manager, the IK manager and the avatar module
// (deleted in that order, the avatar after its drawing is removed from the root); the IK manager
// is its child node, and the chains it lists are the manager's. The scene-graph root is held by
// reference count. Raises no numbered message itself.
#include <osg/Group>
#include <osg/ref_ptr>

#include "CopyPolicy.h"
#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class BoneManager;
class BoneJointManager;
class BoneIKManager;
class Cal3DModule;

class HumanModel : public KestrumObject, public KestrumNode {
 public:
  VANTOR_NO_COPY_NO_MOVE(HumanModel);
  HumanModel();
  ~HumanModel() override;

  const bool& IsEnabled() const { return m_enabled; }
  void SetEnabled(const bool& enabled) { m_enabled = enabled; }
  osg::Group* GetOsgRepresentation() const { return m_osgRoot.get(); }
  BoneManager* GetBoneManager() const { return m_boneManager; }
  BoneJointManager* GetJointManager() const { return m_jointManager; }
  Cal3DModule* GetCal3DModule() const { return m_cal3DModule; }
  BoneIKManager* GetIKManager() const { return m_ikManager; }

 protected:
  // The IK manager becomes the human's child node.
  void connectPersonal() override;
  void validatePersonal(std::stringstream&, std::stringstream&) override {}
  void informRemovalOf(KestrumNode*&) override {}

 private:
  bool m_enabled;
  osg::ref_ptr<osg::Group> m_osgRoot;
  BoneManager* m_boneManager;
  BoneJointManager* m_jointManager;
  BoneIKManager* m_ikManager;
  Cal3DModule* m_cal3DModule;
};
