#include "Human/Avatar/Cal3DBoneRotator.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include "CharacterLoader/CharacterModel.h"

namespace {

const char* const kAnimationNames[2] = {"DirectBoneControlDummyAnimation",
                                        "DirectBoneControlDummyAnimation2"};

}  // namespace

Cal3DBoneRotator::Cal3DBoneRotator(platform::CharacterModel* character)
    : m_character(character),
      m_animations{nullptr, nullptr},
      m_animationIds{-1, -1},
      m_delayIn(0.0f),
      m_delayOut(0.0f),
      m_weightTarget(1.0f),
      m_autoLock(true),
      m_animationDuration(1.0f) {
  init();
}

// The core model owns both animations, but Cal3D frees no animation's tracks: the rotator frees
// the tracks and keyframes it made, leaving both animations empty (a character still drawn after
// its avatar module is gone plays them as no change).
Cal3DBoneRotator::~Cal3DBoneRotator() {
  for (CalCoreAnimation* animation : m_animations) {
    if (!animation) continue;
    for (CalCoreTrack* track : animation->getListCoreTrack()) {
      track->destroy();
      delete track;
    }
    animation->getListCoreTrack().clear();
  }
  for (std::vector<CalCoreKeyframe*>& keyframes : m_keyframes) keyframes.clear();
}

CalCoreKeyframe* Cal3DBoneRotator::keyframeOf(unsigned i, unsigned boneId) const {
  return boneId < m_keyframes[i].size() ? m_keyframes[i][boneId] : nullptr;
}

void Cal3DBoneRotator::init() {
  CalCoreModel* core = m_character->GetCoreModel();
  const float durations[2] = {m_animationDuration * 0.5f, m_animationDuration};
  for (int i = 0; i < 2; ++i) {
    m_animations[i] = new CalCoreAnimation();
    m_animations[i]->setName(kAnimationNames[i]);
    m_animations[i]->setDuration(durations[i]);
    m_animationIds[i] = core->addCoreAnimation(m_animations[i]);
    core->addAnimationName(kAnimationNames[i], m_animationIds[i]);
  }
  CalCoreSkeleton* skeleton = core->getCoreSkeleton();
  std::vector<int> ids;
  BuildBoneIDArray(0, ids);
  for (int id : ids) {
    CalCoreBone* bone = skeleton->getCoreBone(id);
    if (!bone) continue;
    for (int i = 0; i < 2; ++i) {
      CalCoreTrack* track = new CalCoreTrack();
      track->create();
      track->setCoreBoneId(id);
      CalCoreKeyframe* keyframe = new CalCoreKeyframe();
      keyframe->create();
      keyframe->setTime(0.0f);
      keyframe->setRotation(bone->getRotation());
      keyframe->setTranslation(bone->getTranslation());
      track->addCoreKeyframe(keyframe);
      m_animations[i]->addCoreTrack(track);
    }
  }
  const size_t bones = skeleton->getVectorCoreBone().size();
  for (int i = 0; i < 2; ++i) {
    m_keyframes[i].assign(bones, nullptr);
    for (int id : ids) {
      CalCoreTrack* track = m_animations[i]->getCoreTrack(id);
      if (track && track->getCoreKeyframeCount() > 0 && static_cast<size_t>(id) < bones)
        m_keyframes[i][id] = track->getCoreKeyframe(0);
    }
  }
  m_poseCodes.assign(bones, QT_None);
  m_reverseCodes.assign(bones, QT_None);
  m_character->ExecuteAction(m_animationIds[1], m_delayIn, m_delayOut, m_weightTarget, m_autoLock);
}

void Cal3DBoneRotator::BuildBoneIDArray(int boneId, std::vector<int>& ids) const {
  for (int child : m_character->GetCoreBoneChildrenIDs(boneId)) {
    ids.push_back(child);
    BuildBoneIDArray(child, ids);
  }
}

osg::Quat Cal3DBoneRotator::referenceRotation(unsigned boneId) const {
  CalCoreKeyframe* keyframe = keyframeOf(0, boneId);
  if (!keyframe) return osg::Quat();
  const CalQuaternion& r = keyframe->getRotation();
  return osg::Quat(r.x, r.y, r.z, r.w);
}

osg::Quat Cal3DBoneRotator::Convert(const QTransform& code, const osg::Quat& in,
                                    const osg::Quat& r0, bool reverse) {
  const double x = in.x(), y = in.y(), z = in.z(), w = in.w();
  switch (code) {
    case QT_None:
      return in;
    case QT_Conjugate:
      return osg::Quat(-x, -y, -z, w);
    case QT_Identity2:
      return reverse ? osg::Quat(y, z, x, w) : osg::Quat();
    case QT_Identity3:
      return reverse ? osg::Quat(y, -x, z, w) : osg::Quat();
    case QT_SwapXY:
      return osg::Quat(-y, x, -z, w);
    case QT_SwapXYRef:
      return osg::Quat(-y, x, -z, w) * r0;
    case QT_LeftArm:
      return osg::Quat(-y, -z, -x, w);
    case QT_RightArm:
      return osg::Quat(-y, z, x, w);
    case QT_Identity8:
      // 0.707 as the avatar family was calibrated with, not normalised.
      return reverse ? osg::Quat(-x, z, y, w) * osg::Quat(0.0, 0.707, 0.0, 0.707) : osg::Quat();
    case QT_Identity9:
      return reverse ? osg::Quat(-y, z, -x, w) : osg::Quat();
  }
  return osg::Quat();
}

void Cal3DBoneRotator::ApplyQTransformToQuat(const unsigned& boneId, const osg::Quat& in,
                                             osg::Quat& out, const bool& reverse) const {
  const std::vector<QTransform>& codes = reverse ? m_reverseCodes : m_poseCodes;
  const QTransform code = boneId < codes.size() ? codes[boneId] : QT_None;
  out = Convert(code, in, referenceRotation(boneId), reverse);
}

void Cal3DBoneRotator::ImposeBoneRotation(unsigned boneId, const osg::Quat& q) {
  CalCoreKeyframe* reference = keyframeOf(0, boneId);
  CalCoreKeyframe* driven = keyframeOf(1, boneId);
  if (!reference || !driven) return;
  osg::Quat out;
  ApplyQTransformToQuat(boneId, q, out, false);
  driven->setRotation(CalQuaternion(static_cast<float>(out.x()), static_cast<float>(out.y()),
                                    static_cast<float>(out.z()), static_cast<float>(out.w())));
}

void Cal3DBoneRotator::ImposeBoneRotation(unsigned boneId, const osg::Vec3f& angles) {
  osg::Quat q;
  HPRtoQuaternion(angles, q);
  ImposeBoneRotation(boneId, q);
}

void Cal3DBoneRotator::HPRtoQuaternion(const osg::Vec3f& angles, osg::Quat& q) {
  float radians[3];
  for (int i = 0; i < 3; ++i)
    radians[i] = static_cast<float>(angles[i] * 3.1415927410125732 / 180.0);
  q.makeRotate(radians[0], osg::Vec3d(1, 0, 0), radians[1], osg::Vec3d(0, 1, 0), radians[2],
               osg::Vec3d(0, 0, 1));
}

void Cal3DBoneRotator::SetQTransform(const unsigned& boneId, const QTransform& code) {
  if (boneId < m_poseCodes.size()) m_poseCodes[boneId] = code;
}

void Cal3DBoneRotator::SetQTransformExp(const unsigned& boneId, const QTransform& code) {
  if (boneId < m_reverseCodes.size()) m_reverseCodes[boneId] = code;
}
