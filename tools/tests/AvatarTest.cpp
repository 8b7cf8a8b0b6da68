// Loads the standard avatar through its character file with Cal3D and checks what the avatar
// module relies on: a "RootBone" and one bone per human joint named after the joint, in the
// humanoid's hierarchy, each carrying a closed skin shell bound to it alone; arms that the
// correction of this avatar family turns down beside the body; and the proportions of a
// 1.75 m man in the human frame.

#include <gtest/gtest.h>

#include <cal3d/cal3d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "DataFiles.h"

using namespace datatest;

namespace {

const char* kCharacter = "Avatars/ManModel_Marine/Man.xml";

// Avatar bone of a joint: the joint name less "oint" ("LeftShoulder_joint" -> "LeftShoulder_j").
std::string AvatarBone(const std::string& joint) { return joint.substr(0, joint.size() - 4); }

// Human frame (x left, y back, z up) from the avatar frame (faces -x, left at -y).
CalVector ToHuman(const CalVector& v) { return CalVector(-v.y, v.x, v.z); }

class Avatar : public ::testing::Test {
 protected:
  void SetUp() override {
    auto doc = LoadXml(DataPath(kCharacter));
    TiXmlElement* root = doc->RootElement();
    ASSERT_NE(root, nullptr) << doc->ErrorDesc();
    ASSERT_EQ(std::string(root->Value()), "character");
    std::string folder = DataPath("Avatars/ManModel_Marine/");
    auto skeletons = Children(root, "skeleton");
    ASSERT_EQ(skeletons.size(), 1u);
    ASSERT_TRUE(core.loadCoreSkeleton(folder + Attr(skeletons[0], "file")))
        << CalError::getLastErrorDescription();
    for (TiXmlElement* m : Children(root, "mesh")) {
      int id = core.loadCoreMesh(folder + Attr(m, "file"));
      ASSERT_GE(id, 0) << CalError::getLastErrorDescription();
      meshes.push_back(id);
    }
    ASSERT_FALSE(meshes.empty());
    int thread = 0;
    for (TiXmlElement* m : Children(root, "material")) {
      int id = core.loadCoreMaterial(folder + Attr(m, "file"));
      ASSERT_GE(id, 0) << CalError::getLastErrorDescription();
      core.createCoreMaterialThread(thread);
      core.setCoreMaterialId(thread++, 0, id);
    }
    model = std::make_unique<CalModel>(&core);
    for (int id : meshes) ASSERT_TRUE(model->attachMesh(id));
    model->setMaterialSet(0);
    skeleton = core.getCoreSkeleton();
  }

  int BoneId(const std::string& name) { return skeleton->getCoreBoneId(name); }

  // The correction of this avatar family: each shoulder's rest rotation is replaced by the
  // turn that takes its upper arm straight down.
  void TurnArmsDown() {
    CalSkeleton* sk = model->getSkeleton();
    for (std::string side : {"Left", "Right"}) {
      int s = BoneId(side + "Shoulder_j"), e = BoneId(side + "Elbow_j");
      CalVector d = skeleton->getCoreBone(e)->getTranslationAbsolute() -
                    skeleton->getCoreBone(s)->getTranslationAbsolute();
      // Shortest-arc quaternion from d to (0, 0, -1), as (x, y, z, w).
      double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      double ux = d.x / len, uy = d.y / len, uz = d.z / len;
      double ax = -uy, ay = ux, az = 0.0;  // u x (0, 0, -1)
      double w = 1.0 - uz;                 // 1 + u . (0, 0, -1)
      double n = std::sqrt(ax * ax + ay * ay + az * az + w * w);
      CalQuaternion q(static_cast<float>(ax / n), static_cast<float>(ay / n),
                      static_cast<float>(az / n), static_cast<float>(w / n));
      CalBone* bone = sk->getBone(s);
      bone->setTranslation(skeleton->getCoreBone(s)->getTranslation());
      bone->setRotation(CalQuaternion(-q.x, q.y, q.z, q.w));
    }
    sk->calculateState();
  }

  CalVector Joint(const std::string& avatarBone) {
    return ToHuman(model->getSkeleton()->getBone(BoneId(avatarBone))->getTranslationAbsolute());
  }

  CalCoreModel core{"ManModel_Marine"};
  std::vector<int> meshes;
  std::unique_ptr<CalModel> model;
  CalCoreSkeleton* skeleton = nullptr;
};

}  // namespace

TEST_F(Avatar, HasRootBoneAndOneBonePerJointInTheHumanoidHierarchy) {
  Humanoid h = LoadHumanoid();
  ASSERT_NE(h.root, nullptr);
  ASSERT_EQ(BoneId("RootBone"), 0) << "RootBone must be bone 0, the only root";
  ASSERT_EQ(skeleton->getVectorRootCoreBoneId().size(), 1u);
  size_t named = 0;
  for (const std::string& joint : JointNames()) {
    if (joint == "LowerMiddleTorso_joint" || joint == "MiddleUpperTorso_joint") continue;
    ++named;
    std::string bone = AvatarBone(joint);
    int id = BoneId(bone);
    ASSERT_GE(id, 0) << bone << " missing";
    // Its parent is the avatar bone of the joint above the joint's parent bone.
    ASSERT_TRUE(h.joints.count(joint)) << joint;
    const datatest::Joint* above = h.JointOf(h.joints[joint].bone1);
    std::string parent = above ? AvatarBone(above->name) : "RootBone";
    EXPECT_EQ(skeleton->getCoreBone(id)->getParentId(), BoneId(parent)) << bone;
  }
  EXPECT_EQ(named, 50u);
  EXPECT_EQ(skeleton->getVectorCoreBone().size(), 51u);
}

TEST_F(Avatar, EveryBoneCarriesAClosedShellBoundToItAlone) {
  std::map<int, int> vertices;
  std::map<int, std::map<std::pair<int, int>, int>> edges;  // per bone: directed edge counts
  for (int meshId : meshes) {
    CalCoreMesh* mesh = core.getCoreMesh(meshId);
    for (int s = 0; s < mesh->getCoreSubmeshCount(); ++s) {
      CalCoreSubmesh* sub = mesh->getCoreSubmesh(s);
      const auto& vv = sub->getVectorVertex();
      std::vector<int> bone(vv.size(), -1);
      for (size_t i = 0; i < vv.size(); ++i) {
        ASSERT_EQ(vv[i].vectorInfluence.size(), 1u) << "vertex " << i;
        EXPECT_FLOAT_EQ(vv[i].vectorInfluence[0].weight, 1.0f);
        bone[i] = vv[i].vectorInfluence[0].boneId;
        ++vertices[bone[i]];
      }
      for (const auto& f : sub->getVectorFace()) {
        int b = bone[f.vertexId[0]];
        ASSERT_EQ(bone[f.vertexId[1]], b) << "a face spans two bones";
        ASSERT_EQ(bone[f.vertexId[2]], b) << "a face spans two bones";
        for (int k = 0; k < 3; ++k) ++edges[b][{f.vertexId[k], f.vertexId[(k + 1) % 3]}];
      }
    }
  }
  for (size_t id = 0; id < skeleton->getVectorCoreBone().size(); ++id) {
    std::string name = skeleton->getCoreBone(static_cast<int>(id))->getName();
    EXPECT_GE(vertices[static_cast<int>(id)], 8) << name << " carries no shell";
    // Closed and consistently wound: every edge is walked once each way.
    for (const auto& e : edges[static_cast<int>(id)]) {
      ASSERT_EQ(e.second, 1) << name << " repeats an edge";
      auto back = edges[static_cast<int>(id)].find({e.first.second, e.first.first});
      ASSERT_TRUE(back != edges[static_cast<int>(id)].end() && back->second == 1)
          << name << " has an open edge";
    }
  }
}

TEST_F(Avatar, ArmCorrectionHangsTheArmsBesideTheBody) {
  // In the rest pose the arms stand out sideways.
  auto rest = [&](const std::string& bone) {
    return ToHuman(skeleton->getCoreBone(BoneId(bone))->getTranslationAbsolute());
  };
  for (std::string side : {"Left", "Right"}) {
    CalVector d = rest(side + "Elbow_j") - rest(side + "Shoulder_j");
    EXPECT_GT(std::fabs(d.x), 0.3) << side;
  }
  TurnArmsDown();
  for (std::string side : {"Left", "Right"}) {
    CalVector s = Joint(side + "Shoulder_j");
    for (const char* j : {"Elbow_j", "Wrist_j"}) {
      CalVector p = Joint(side + j);
      EXPECT_NEAR(p.x, s.x, 1e-4) << side << j;
      EXPECT_NEAR(p.y, s.y, 1e-4) << side << j;
      EXPECT_LT(p.z, s.z - 0.2) << side << j;
    }
    // Fingers hang below the wrist, the thumb in front of the palm (the body faces -y).
    CalVector wrist = Joint(side + "Wrist_j");
    for (const char* f : {"IndexC_j", "MiddleC_j", "RingC_j", "PinkyC_j", "ThumbC_j"})
      EXPECT_LT(Joint(side + f).z, wrist.z - 0.05) << side << f;
    EXPECT_LT(Joint(side + "ThumbC_j").y, Joint(side + "IndexA_j").y) << side;
  }
  // Skinned with the arms down, the body is 1.75 m tall, stands on z = 0 and is narrow.
  CalPhysique* physique = model->getPhysique();
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (int id : meshes) {
    CalMesh* mesh = model->getMesh(id);
    for (int s = 0; s < mesh->getSubmeshCount(); ++s) {
      CalSubmesh* sub = mesh->getSubmesh(s);
      std::vector<float> buf(static_cast<size_t>(sub->getVertexCount()) * 3);
      physique->calculateVertices(sub, buf.data());
      for (size_t i = 0; i + 2 < buf.size(); i += 3) {
        CalVector v = ToHuman(CalVector(buf[i], buf[i + 1], buf[i + 2]));
        float c[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::min(lo[k], c[k]);
          hi[k] = std::max(hi[k], c[k]);
        }
      }
    }
  }
  EXPECT_NEAR(hi[2], 1.75f, 0.005f);
  EXPECT_NEAR(lo[2], 0.0f, 0.001f);
  EXPECT_LT(hi[0] - lo[0], 0.55f);
  EXPECT_LT(hi[1] - lo[1], 0.40f);
}

TEST_F(Avatar, JointHeightsFollowTheSegmentProportionsOfAManOf175) {
  TurnArmsDown();
  const double H = 1.75;
  // Heights as fractions of body height (Drillis and Contini, via Winter).
  const std::vector<std::pair<std::string, double>> heights = {
      {"Shoulder_j", 0.818}, {"Elbow_j", 0.630}, {"Wrist_j", 0.485},
      {"UpperLeg_j", 0.530}, {"Knee_j", 0.285},  {"Ankle_j", 0.039}};
  for (std::string side : {"Left", "Right"}) {
    for (const auto& hgt : heights)
      EXPECT_NEAR(Joint(side + hgt.first).z, hgt.second * H, 0.005) << side << hgt.first;
    // Left bones lie on the body's left (+x in the human frame).
    float sign = side == "Left" ? 1.0f : -1.0f;
    for (const char* b : {"Shoulder_j", "Wrist_j", "UpperLeg_j", "Toe_j", "PinkyC_j"})
      EXPECT_GT(sign * Joint(side + b).x, 0.05f) << side << b;
    // Toes ahead of the ankle.
    EXPECT_LT(Joint(side + "Toe_j").y, Joint(side + "Ankle_j").y - 0.1f) << side;
  }
  EXPECT_GT(Joint("Head_j").z, Joint("Neck_j").z);
  EXPECT_GT(Joint("Neck_j").z, Joint("UpperTorso_j").z);
}
