#pragma once
// Sets the rotations of single bones of a loaded avatar directly, without authored animations.
// It adds two one-keyframe animations to the avatar's core model: a reference animation
// ("DirectBoneControlDummyAnimation") holding each bone's rest rotation, and a driven animation
// ("DirectBoneControlDummyAnimation2") whose keyframe rotations ImposeBoneRotation overwrites and
// which the avatar's mixer plays at full weight. Each rotation passes through the bone's
// conversion code (QTransform) from the human's axes to the avatar bone's.
//
// Ownership: the avatar module owns the rotator; the character is not owned. Both animations
// are owned by the character's core model and stay registered there; their tracks and keyframes
// are the rotator's, freed with it. Raises no numbered message.
#include <vector>

#include <osg/Quat>
#include <osg/Vec3f>

#include "CopyPolicy.h"

class CalCoreAnimation;
class CalCoreKeyframe;

namespace platform {
class CharacterModel;
}

class Cal3DBoneRotator {
 public:
  // The destructor destroys the tracks it added to the animations: a copy would do it twice.
  VANTOR_NO_COPY_NO_MOVE(Cal3DBoneRotator);

  // Conversion of a quaternion (x, y, z, w) from the human's axes to an avatar bone's.
  enum QTransform : int {
    QT_None = 0,
    QT_Conjugate = 1,
    QT_Identity2 = 2,
    QT_Identity3 = 3,
    QT_SwapXY = 4,
    QT_SwapXYRef = 5,
    QT_LeftArm = 6,
    QT_RightArm = 7,
    QT_Identity8 = 8,
    QT_Identity9 = 9
  };

  explicit Cal3DBoneRotator(platform::CharacterModel* character);
  ~Cal3DBoneRotator();

  // Converts q with the bone's pose code and writes it into the driven keyframe of the bone; a
  // bone without tracks (bone 0, unknown ids) is left alone.
  void ImposeBoneRotation(unsigned boneId, const osg::Quat& q);
  // Heading, pitch and roll in degrees (about x, y and z).
  void ImposeBoneRotation(unsigned boneId, const osg::Vec3f& angles);
  // out = the conversion of `in` by the bone's pose code (reverse false) or reverse code.
  void ApplyQTransformToQuat(const unsigned& boneId, const osg::Quat& in, osg::Quat& out,
                             const bool& reverse) const;
  void SetQTransform(const unsigned& boneId, const QTransform& code);
  void SetQTransformExp(const unsigned& boneId, const QTransform& code);
  QTransform GetQTransform(const unsigned& boneId) const { return m_poseCodes[boneId]; }
  QTransform GetQTransformExp(const unsigned& boneId) const { return m_reverseCodes[boneId]; }

  // Animation 0 is the reference animation, 1 the driven one.
  CalCoreAnimation* GetDummyAnimation(const unsigned& i) const { return m_animations[i]; }
  int GetDummyAnimationID(const unsigned& i) const { return m_animationIds[i]; }

  float GetDelayIn() const { return m_delayIn; }
  void SetDelayIn(float delay) { m_delayIn = delay; }
  float GetDelayOut() const { return m_delayOut; }
  void SetDelayOut(float delay) { m_delayOut = delay; }
  float GetWeightTarget() const { return m_weightTarget; }
  void SetWeightTarget(float weight) { m_weightTarget = weight; }
  bool GetAutoLock() const { return m_autoLock; }
  void SetAutoLock(bool autoLock) { m_autoLock = autoLock; }
  float GetAnimationDuration() const { return m_animationDuration; }
  void SetAnimationDuration(float duration) { m_animationDuration = duration; }
  // Kept for callers; a rotation stays until another is imposed.
  void ClearBoneRotation() {}

  // Heading, pitch and roll in degrees to a quaternion (x, then y, then z).
  static void HPRtoQuaternion(const osg::Vec3f& angles, osg::Quat& q);
  // The conversion table itself, with r0 the bone's reference rotation.
  static osg::Quat Convert(const QTransform& code, const osg::Quat& in, const osg::Quat& r0,
                           bool reverse);

 private:
  void init();
  void BuildBoneIDArray(int boneId, std::vector<int>& ids) const;
  // The reference rotation of the bone (identity without track).
  osg::Quat referenceRotation(unsigned boneId) const;
  // The keyframe of the bone's track in animation i, or null (the root bone has no track).
  CalCoreKeyframe* keyframeOf(unsigned i, unsigned boneId) const;

  platform::CharacterModel* m_character;
  CalCoreAnimation* m_animations[2];
  int m_animationIds[2];
  float m_delayIn;
  float m_delayOut;
  float m_weightTarget;
  bool m_autoLock;
  float m_animationDuration;
  std::vector<QTransform> m_poseCodes;
  std::vector<QTransform> m_reverseCodes;
  // The one keyframe of each bone's track in each animation, by bone id, looked up at every
  // update (Cal3D finds a track by walking the animation's list).
  std::vector<CalCoreKeyframe*> m_keyframes[2];
};
