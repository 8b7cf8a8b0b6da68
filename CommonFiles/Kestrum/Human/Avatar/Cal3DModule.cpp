#include "Human/Avatar/Cal3DModule.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <cmath>
#include <iostream>

#include "Body/BoneJointManager.h"
#include "Body/Cal3DBoneInfo.h"
#include "Body/DataConfiguration.h"
#include "Body/DataJoint.h"
#include "CharacterLoader/CharacterDatabase.h"
#include "CharacterLoader/CharacterDrawable.h"
#include "CharacterLoader/CharacterModel.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/OrientedBoundingBox.h"
#include "Foundation/SimReadFiles.h"
#include "Human/Avatar/Cal3DBoneRotator.h"
#include "Human/Model/HumanModel.h"

namespace {

const double kHalfPi = 1.5707963267948966;

// Joints whose child bone the avatar does not have.
bool HasNoAvatarBone(unsigned jointId) {
  return jointId == BoneJoint::LowerMiddleTorso_joint ||
         jointId == BoneJoint::MiddleUpperTorso_joint;
}

// Whether `ancestor` is met walking up the parent chain above the bone: the ancestor test of the
// conversion codes (isAancestorOfB), asked from the descendant's side.
bool IsDescendantOf(CalCoreSkeleton* skeleton, int bone, int ancestor) {
  for (int id = skeleton->getCoreBone(bone)->getParentId(); id >= 0;
       id = skeleton->getCoreBone(id)->getParentId())
    if (id == ancestor) return true;
  return false;
}

}  // namespace

Cal3DModule::Cal3DModule()
    : m_modelType(MT_Undefined),
      m_humanModel(nullptr),
      m_database(&platform::CharacterDatabase::GetInstance()),
      m_rotator(nullptr),
      m_graphics(new osg::Group()),
      m_avatarTransform(new osg::MatrixTransform()),
      m_boneInfos{} {
  m_graphics->setName("Cal3DModuleGraphics");
  m_avatarTransform->setNodeMask(1);
  m_graphics->addChild(m_avatarTransform.get());
  // The character drawable skins in software; there is no other mode.
  KestrumObject::SimLog("CAL3D: Enabling software mode\n");
}

Cal3DModule::~Cal3DModule() {
  for (Cal3DBoneInfo*& info : m_boneInfos) {
    delete info;
    info = nullptr;
  }
  delete m_rotator;
}

void Cal3DModule::SetHumanModel(HumanModel* human) {
  if (m_humanModel)
    KestrumObject::SimLogError(
        "0500: The human model has been already assigned to the Cal3DModule");
  m_humanModel = human;
}

bool Cal3DModule::LoadCal3DCharacter(const char* path) {
  if (!m_humanModel) {
    KestrumObject::SimLogWarning("0499: The human model must be assigned first!");
    return false;
  }
  if (m_drawable.valid()) {
    KestrumObject::SimLogWarning("0501: The character is already loaded!");
    return false;
  }
  if (m_modelType == MT_Undefined) KestrumObject::SimLogError("0556: Invalid cal3d model type!");

  std::unique_ptr<platform::CharacterModel> character = m_database->Load(path ? path : "");
  for (const std::string& file : m_database->GetFilesRead()) SimReadFiles::Note(file);
  // The loader's reason names the file that failed.
  if (!character)
    KestrumObject::SimLogError("0545: Error while loading Cal3D model! " +
                               m_database->GetLastError());
  m_drawable = new platform::CharacterDrawable(std::move(character));
  m_avatarTransform->addChild(m_drawable.get());
  m_rotator = new Cal3DBoneRotator(m_drawable->GetCal3DWrapper());

  Update();
  assignConversionCodes();
  if (m_modelType == MT_RamsisMan) correctArmsAndTurn();
  if (m_bodyScale != 1.0) scaleAvatar();
  Update();
  const bool collected = collectBoneInfo();
  correctCollisionBB_Torso();
  correctCollisionBB_Head();
  correctCollisionBB_Legs();
  correctCollisionBB_Arms();
  return collected;
}

void Cal3DModule::Update() {
  DataConfiguration* pose = nullptr;
  if (m_humanModel && m_humanModel->GetJointManager())
    pose = m_humanModel->GetJointManager()->GetDataConfiguration();
  Update(pose);
}

void Cal3DModule::Update(DataConfiguration* pose) {
  // Before a load there is no avatar to pose (the editor may ask after importing a model).
  if (!m_drawable.valid()) return;
  if (pose && !pose->GetIgnoreGlobalTransform())
    m_avatarTransform->setMatrix(osg::Matrixd::rotate(pose->GetQuatAbs()) *
                                 osg::Matrixd::translate(pose->GetPosAbs()));
  if (pose) {
    for (unsigned i = 0; i < pose->GetNumJoints(); ++i) {
      DataJoint* joint = pose->GetJointData(i);
      const unsigned jid = joint->GetJID();
      if (jid >= BoneJoint::NumJoints || !m_boneInfos[jid] || joint->GetHumanModelIgnore())
        continue;
      m_rotator->ImposeBoneRotation(static_cast<unsigned>(m_boneInfos[jid]->m_calBoneId),
                                    joint->GetQuatRel());
    }
  }
  platform::CharacterModel* character = m_drawable->GetCal3DWrapper();
  character->ExecuteAction(m_rotator->GetDummyAnimationID(1), 0.0f, 0.0f, 1.0f, false);
  character->Update(1.0f);
}

void Cal3DModule::assignConversionCodes() {
  platform::CharacterModel* character = m_drawable->GetCal3DWrapper();
  CalCoreSkeleton* skeleton = character->GetCoreModel()->getCoreSkeleton();
  const int bones = static_cast<int>(skeleton->getVectorCoreBone().size());
  if (m_modelType != MT_RamsisMan) {
    for (int b = 0; b < bones; ++b) m_rotator->SetQTransform(b, Cal3DBoneRotator::QT_Conjugate);
    return;
  }
  const int left = character->GetCoreBoneID("LeftShoulder_j");
  const int right = character->GetCoreBoneID("RightShoulder_j");
  if (left < 0 || right < 0 || character->GetCoreBoneID("LeftUpperLeg_j") < 0 ||
      character->GetCoreBoneID("RightUpperLeg_j") < 0)
    KestrumObject::SimLogError("0554");
  for (int b = 0; b < bones; ++b) {
    const unsigned id = static_cast<unsigned>(b);
    if (b == left) {
      m_rotator->SetQTransform(id, Cal3DBoneRotator::QT_SwapXYRef);
      m_rotator->SetQTransformExp(id, Cal3DBoneRotator::QT_SwapXYRef);
    } else if (b == right) {
      m_rotator->SetQTransform(id, Cal3DBoneRotator::QT_SwapXYRef);
      m_rotator->SetQTransformExp(id, Cal3DBoneRotator::QT_Identity8);
    } else if (IsDescendantOf(skeleton, b, left)) {
      m_rotator->SetQTransform(id, Cal3DBoneRotator::QT_LeftArm);
      m_rotator->SetQTransformExp(id, Cal3DBoneRotator::QT_LeftArm);
    } else if (IsDescendantOf(skeleton, b, right)) {
      m_rotator->SetQTransform(id, Cal3DBoneRotator::QT_RightArm);
      m_rotator->SetQTransformExp(id, Cal3DBoneRotator::QT_Identity9);
    } else {
      m_rotator->SetQTransform(id, Cal3DBoneRotator::QT_SwapXY);
      m_rotator->SetQTransformExp(id, Cal3DBoneRotator::QT_Identity3);
    }
  }
}

void Cal3DModule::correctArmsAndTurn() {
  platform::CharacterModel* character = m_drawable->GetCal3DWrapper();
  for (const std::string side : {"Left", "Right"}) {
    const int shoulder = character->GetCoreBoneID(side + "Shoulder_j");
    if (shoulder < 0) continue;
    const int elbow = character->GetCoreBoneID(side + "Elbow_j");
    const osg::Vec3d d = osg::Vec3d(character->GetBoneAbsoluteTranslation(elbow)) -
                         osg::Vec3d(character->GetBoneAbsoluteTranslation(shoulder));
    const osg::Quat q = osg::Matrixd::rotate(d, osg::Vec3d(0, 0, -1)).getRotate();
    CalCoreTrack* track = m_rotator->GetDummyAnimation(0)->getCoreTrack(shoulder);
    if (track && track->getCoreKeyframeCount() > 0)
      track->getCoreKeyframe(0)->setRotation(
          CalQuaternion(static_cast<float>(-q.x()), static_cast<float>(q.y()),
                        static_cast<float>(q.z()), static_cast<float>(q.w())));
    m_rotator->ImposeBoneRotation(static_cast<unsigned>(shoulder), osg::Quat());
  }
  m_avatarToHuman = osg::Matrixd::rotate(kHalfPi, osg::Vec3d(0, 0, 1));
  m_drawable->SetMatrix(m_avatarToHuman);
}

void Cal3DModule::scaleAvatar() {
  // The avatar's files are shared by every human that loads them, so the size is the drawn
  // avatar's transform, and the bone records and boxes read through it.
  m_avatarToHuman = m_avatarToHuman * osg::Matrixd::scale(m_bodyScale, m_bodyScale, m_bodyScale);
  m_drawable->SetMatrix(m_avatarToHuman);
  m_drawable->getOrCreateStateSet()->setMode(GL_RESCALE_NORMAL, osg::StateAttribute::ON);
}

bool Cal3DModule::collectBoneInfo() {
  platform::CharacterModel* character = m_drawable->GetCal3DWrapper();
  Cal3DBoneInfo* root = new Cal3DBoneInfo();
  m_boneInfos[kRootSlot] = root;
  root->m_boneId = Bone::RootBone;
  root->m_calBoneId = character->GetCoreBoneID(Bone::ConvertBIDToStr(Bone::RootBone));
  if (root->m_calBoneId < 0) {
    const std::vector<int> roots = character->GetRootBoneIDs();
    if (roots.size() != 1) KestrumObject::SimLogError("0547");
    root->m_calBoneId = roots[0];
  }
  for (unsigned j = 0; j < BoneJoint::NumJoints; ++j) {
    if (HasNoAvatarBone(j)) continue;
    const std::string name = BoneJoint::ConvertJIDToStr(static_cast<BoneJoint::JID>(j));
    if (name.empty()) KestrumObject::SimLogError("0543");
    Cal3DBoneInfo* info = new Cal3DBoneInfo();
    m_boneInfos[j] = info;
    info->m_jointId = static_cast<int>(j);
    info->m_boneId = static_cast<int>(j + 1);
    info->m_calBoneId = character->GetCoreBoneID(name.substr(0, name.size() - 4));
    if (info->m_calBoneId < 0) KestrumObject::SimLogError("0544");
    const osg::Vec3d at =
        osg::Vec3d(character->GetBoneAbsoluteTranslation(info->m_calBoneId)) * m_avatarToHuman;
    for (int k = 0; k < 3; ++k) info->m_pos[k] = at[k];
  }
  collectBoxes();
  return true;
}

void Cal3DModule::collectBoxes() {
  platform::CharacterModel* character = m_drawable->GetCal3DWrapper();
  CalModel* model = character->GetCalModel();
  std::vector<std::vector<float*>> owned(character->GetCoreBoneNames().size());
  struct Buffer {
    int mesh, submesh;
    std::vector<float> vertices;
  };
  std::vector<Buffer> buffers;  // one per selected submesh, meshes and submeshes in order
  for (int m = 0; m < character->GetMeshCount(); ++m) {
    for (int s = 0; s < character->GetSubmeshCount(m); ++s) {
      Buffer b{m, s, {}};
      if (!character->GetSubmeshVertices(m, s, b.vertices)) continue;
      for (size_t v = 0; v + 2 < b.vertices.size(); v += 3) {
        const osg::Vec3d p =
            osg::Vec3d(b.vertices[v], b.vertices[v + 1], b.vertices[v + 2]) * m_avatarToHuman;
        for (int k = 0; k < 3; ++k) b.vertices[v + k] = static_cast<float>(p[k]);
      }
      buffers.push_back(std::move(b));
    }
  }
  for (Buffer& b : buffers) {
    std::vector<float>& vertices = b.vertices;
    CalSubmesh* submesh = model->getVectorMesh()[b.mesh]->getSubmesh(b.submesh);
    CalCoreSubmesh* core = submesh ? submesh->getCoreSubmesh() : nullptr;
    if (!core) {
      // Its vertices belong to no bone; the next submesh keeps its own vertices. Said on the
      // console (and in the log), and the loading goes on.
      KestrumObject::SimLog("inconsistent submesh\n");
      continue;
    }
    const std::vector<CalCoreSubmesh::Vertex>& influences = core->getVectorVertex();
    const size_t n = std::min(influences.size(), vertices.size() / 3);
    for (size_t v = 0; v < n; ++v) {
      int best = -1;
      float weight = 0.0f;
      for (const CalCoreSubmesh::Influence& influence : influences[v].vectorInfluence)
        if (influence.weight > weight) {
          weight = influence.weight;
          best = influence.boneId;
        }
      if (best >= 0 && best < static_cast<int>(owned.size()))
        owned[best].push_back(&vertices[3 * v]);
    }
  }
  for (unsigned j = 0; j < BoneJoint::NumJoints; ++j) {
    Cal3DBoneInfo* info = m_boneInfos[j];
    if (!info) continue;
    info->m_collisionBox = new OrientedBoundingBox();
    info->m_collisionBox->ComputeAABB(owned[info->m_calBoneId]);
    info->m_fittedBox = new OrientedBoundingBox();
    info->m_fittedBox->ComputeOBB(owned[info->m_calBoneId]);
  }
}

Cal3DBoneInfo* Cal3DModule::GetCalBoneInfo(const Bone::BID& boneId) const {
  if (boneId == Bone::RootBone) return m_boneInfos[kRootSlot];
  for (unsigned j = 0; j < BoneJoint::NumJoints; ++j)
    if (m_boneInfos[j] && m_boneInfos[j]->m_boneId == static_cast<int>(boneId))
      return m_boneInfos[j];
  return nullptr;
}

Cal3DBoneInfo* Cal3DModule::GetCalBoneInfo(const BoneJoint::JID& jointId) const {
  const unsigned slot = static_cast<unsigned>(jointId);
  return slot < BoneJoint::NumJoints ? m_boneInfos[slot] : nullptr;
}

void Cal3DModule::ConvertCal3DQuatToHumanoidQuat(const osg::Quat& q, const unsigned& jid,
                                                 osg::Quat& out) {
  Cal3DBoneInfo* info = jid < BoneJoint::NumJoints ? m_boneInfos[jid] : nullptr;
  if (!info || !m_rotator) KestrumObject::SimLogError("0641");
  m_rotator->ApplyQTransformToQuat(static_cast<unsigned>(info->m_calBoneId), q, out, true);
}

osg::Node* Cal3DModule::GetUpdateNode_debug() {
  if (!m_drawable.valid()) return nullptr;
  m_debugNode = m_drawable->RebuildSubmeshes();
  return m_debugNode.get();
}

void Cal3DModule::PrintSkeletonTree(std::string& out, int boneId, int depth) const {
  if (!m_drawable.valid()) return;
  platform::CharacterModel* character = m_drawable->GetCal3DWrapper();
  if (boneId == -1) {
    out.clear();
    for (int root : character->GetRootBoneIDs()) PrintSkeletonTree(out, root, 0);
    return;
  }
  const std::vector<std::string> names = character->GetCoreBoneNames();
  if (boneId < 0 || boneId >= static_cast<int>(names.size())) return;
  out.append(static_cast<size_t>(depth), '\t');
  out += names[boneId] + "\n";
  for (int child : character->GetCoreBoneChildrenIDs(boneId))
    PrintSkeletonTree(out, child, depth + 1);
}
