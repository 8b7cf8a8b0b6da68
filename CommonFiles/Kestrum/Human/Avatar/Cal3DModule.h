#pragma once
// The skinned avatar of one virtual human. It loads a character through the character loader,
// finds in the avatar skeleton one bone per joint of the human ("<Joint>_j" for
// "<Joint>_joint", and "RootBone"), measures in the avatar's rest pose where the joints are and
// which skin vertices each bone carries most, and fits per-bone boxes to those vertices, from
// which the human's collision geometry is made (corrected by the Cal3DModuleBoxes.cpp part).
// Every frame it imposes the human's current pose on the avatar skeleton through its bone
// rotator.
//
// Ownership: owns the 53 bone records (and their boxes), the rotator and, by reference count,
// its graphics root, the avatar transform and the character drawable (which owns the
// character). The human model is not owned; it is assigned once.
//
// Numbered messages: fatal "0500" (second human), "0556" (model type 0 at load), "0545" (the
// character cannot be loaded), "0554" (type 1 without shoulder or upper-leg bones), "0547" (no
// "RootBone" and not exactly one root bone), "0543" (a joint without name), "0544" (an avatar
// bone missing), "0641" (quaternion conversion for an empty slot), "0652", "H0002", "H0003",
// "H0004" (box corrections without their records); warnings "0499" (load before a human is
// assigned), "0501" (second load). A submesh without core submesh is skipped with the line
// "inconsistent submesh".
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Quat>
#include <osg/ref_ptr>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "CopyPolicy.h"

class Cal3DBoneInfo;
class Cal3DBoneRotator;
class DataConfiguration;
class HumanModel;

namespace platform {
class CharacterDatabase;
class CharacterDrawable;
}  // namespace platform

class Cal3DModule {
 public:
  // Owns the bone records and the rotator: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(Cal3DModule);

  // The avatar family; it decides the conversion codes, the arm correction and the turn.
  enum ModelType : int {
    MT_Undefined = 0,
    MT_RamsisMan = 1,  // arms turned down at load, avatar turned a quarter turn about z
    MT_QuelpWoman = 2,
    MT_QuelpBoy = 3
  };
  // Slot of the root record in the record table (slots 0 to 51 are the joints').
  static const unsigned kRootSlot = 52;

  Cal3DModule();
  ~Cal3DModule();

  // A second assignment is fatal "0500".
  void SetHumanModel(HumanModel* human);
  HumanModel* GetHumanModel() const { return m_humanModel; }
  void SetCal3DCharacterModelType(const ModelType& type) { m_modelType = type; }
  const ModelType& GetCal3DCharacterModelType() const { return m_modelType; }

  // The factor the loaded avatar is scaled by about its root (1: as the files give it). Set before
  // LoadCal3DCharacter: the bone records, their boxes and the drawn avatar are all scaled.
  void SetBodyScale(double scale) { m_bodyScale = scale; }
  double GetBodyScale() const { return m_bodyScale; }
  // Loads the character file and builds the bone records and their boxes; false (with warning
  // "0499" or "0501") without human or when already loaded.
  bool LoadCal3DCharacter(const char* path);
  // Poses the avatar from the pose (null: only runs the mixer); nothing before a load.
  void Update(DataConfiguration* pose);
  // Update with the owning human's current pose.
  void Update();

  // Bone 0 gives the root record, other bones the first joint record that names them; null when
  // none (bones 3 and 5, and before loading).
  Cal3DBoneInfo* GetCalBoneInfo(const Bone::BID& boneId) const;
  // The record in the joint's slot; null for joints 2 and 4 and before loading.
  Cal3DBoneInfo* GetCalBoneInfo(const BoneJoint::JID& jointId) const;
  // out = the reverse conversion of q for the avatar bone of the joint's record (fatal "0641"
  // when the slot is empty).
  void ConvertCal3DQuatToHumanoidQuat(const osg::Quat& q, const unsigned& jid, osg::Quat& out);

  osg::Group* GetOsgGraphics() const { return m_graphics.get(); }
  osg::MatrixTransform* GetAvatarTransform() const { return m_avatarTransform.get(); }
  platform::CharacterDatabase* GetDtAnimCal3DDatabasePtr() const { return m_database; }
  platform::CharacterDrawable* GetDtAnimCharDrawablePtr() const { return m_drawable.get(); }
  Cal3DBoneRotator* GetBoneRotator() const { return m_rotator; }
  const osg::Matrixd& GetAvatarToHumanMatrix() const { return m_avatarToHuman; }
  // A freshly built node of the avatar's submeshes in their current state, for debugging.
  osg::Node* GetUpdateNode_debug();
  // boneId -1: clears out and prints every root bone at depth 0; otherwise appends `depth` tabs,
  // the bone's name and a newline, then its children at depth + 1.
  void PrintSkeletonTree(std::string& out, int boneId, int depth) const;

 private:
  void assignConversionCodes();
  void correctArmsAndTurn();
  // The avatar as tall as the body scale makes it.
  void scaleAvatar();
  bool collectBoneInfo();
  void collectBoxes();
  // Box corrections (Cal3DModuleBoxes.cpp), run once in this order at the end of a load.
  void correctCollisionBB_Torso();
  void correctCollisionBB_Head();
  void correctCollisionBB_Legs();
  void correctCollisionBB_Arms();
  // The record in the slot of the joint, or the fatal message when it or its box is missing.
  Cal3DBoneInfo* requireRecord(BoneJoint::JID jointId, const char* message) const;

  ModelType m_modelType;
  HumanModel* m_humanModel;
  platform::CharacterDatabase* m_database;
  osg::ref_ptr<platform::CharacterDrawable> m_drawable;
  Cal3DBoneRotator* m_rotator;
  osg::ref_ptr<osg::Group> m_graphics;
  osg::ref_ptr<osg::MatrixTransform> m_avatarTransform;
  Cal3DBoneInfo* m_boneInfos[53];
  osg::Matrixd m_avatarToHuman;
  double m_bodyScale = 1.0;
  osg::ref_ptr<osg::Node> m_debugNode;
};
