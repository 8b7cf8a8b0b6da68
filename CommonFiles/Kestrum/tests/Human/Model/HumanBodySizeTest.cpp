// A human built for a person of another size: the standard man's proportions at the person's
// stature, the person's mass shared by the same fractions, and an avatar as tall as the body.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <osg/ComputeBoundsVisitor>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/BonePoi.h"
#include "Human/Model/HumanModel.h"
#include "HumanModelTestSupport.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/Walk/GaitModule.h"

using namespace humantest;

namespace {

// The default user as a person of this stature (m) and mass (kg); written into the current folder.
std::string personFile(double stature, double mass) {
  char person[200];
  std::snprintf(person, sizeof person,
                "<uiModel>\n  <person sex=\"female\" age=\"40\"><stature value=\"%g\" unit=\"m\"/>"
                "<mass value=\"%g\" unit=\"kg\"/></person>",
                stature, mass);
  return EditedCopy(kDefaultUser, "Person.usi", "<uiModel>", person);
}

double jointHeight(HumanModel& human, BoneJoint::JID id) {
  return human.GetJointManager()->GetJoint(id)->GetPosAbs()[2];
}

double poiHeight(HumanModel& human, const char* name) {
  double at[3];
  human.GetPoi(std::string(name))->GetPosAbs(at);
  return at[2];
}

// How far an effector lies from the joint it hangs on, without the look-at or up vector of the
// point it steers.
double placeOnJoint(const BoneIKChainNode* effector) {
  const double* offset = effector->GetEffectorOffset();
  const BonePoi* poi = effector->GetBonePoi();
  const int kind = effector->GetBonePoiType();
  const double* vector = !poi        ? nullptr
                         : kind == 1 ? poi->GetLookAt()
                         : kind == 2 ? poi->GetUpVector()
                                     : nullptr;
  double at[3];
  for (int k = 0; k < 3; ++k) at[k] = offset[k] - (vector ? vector[k] : 0.0);
  return std::hypot(at[0], at[1], at[2]);
}

// The height of the avatar's skin as drawn.
double avatarHeight(HumanModel& human) {
  osg::ComputeBoundsVisitor bounds;
  human.GetCal3DModule()->GetAvatarTransform()->accept(bounds);
  return bounds.getBoundingBox().zMax() - bounds.getBoundingBox().zMin();
}

}  // namespace

TEST(HumanBodySize, LandmarksMassesAndAvatarFollowTheStature) {
  HumanWorld world;
  // Heights as fractions of stature of the standard man's proportions.
  const struct {
    const char* what;
    BoneJoint::JID joint;
    const char* poi;
    double fraction;
  } landmarks[] = {
      {"eye", BoneJoint::NumJoints, "LeftEye", 0.936},
      {"shoulder", BoneJoint::LeftShoulder_joint, nullptr, 0.818},
      {"elbow", BoneJoint::RightElbow_joint, nullptr, 0.630},
      {"wrist", BoneJoint::LeftWrist_joint, nullptr, 0.485},
      {"hip", BoneJoint::RightUpperLeg_joint, nullptr, 0.530},
      {"knee", BoneJoint::LeftKnee_joint, nullptr, 0.285},
  };
  std::unique_ptr<HumanModel> standard = BuildHuman();
  const double standardThigh = standard->GetBoneManager()->GetBone(Bone::LeftUpperLeg)->GetMass();
  for (const double stature : {1.50, 1.75, 2.00}) {
    const double mass = 30.0 * stature * stature;  // a body-mass index of 30
    std::unique_ptr<HumanModel> human = BuildHuman(kHumanoid, personFile(stature, mass));
    SCOPED_TRACE(std::to_string(stature) + " m");
    EXPECT_DOUBLE_EQ(human->GetPerson().GetStature(), stature);
    for (const auto& l : landmarks) {
      const double height = l.poi ? poiHeight(*human, l.poi) : jointHeight(*human, l.joint);
      EXPECT_NEAR(height, l.fraction * stature, 0.01) << l.what;
    }
    // The segments carry the person's mass; the massless root's rigid body weighs some
    // milligrams of its own.
    EXPECT_NEAR(human->GetBoneManager()->GetTotalMass(), mass, 1e-4);
    EXPECT_NEAR(human->GetInfo()->m_totalMass, mass, 1e-4);
    // Each segment's share of the mass is the standard man's.
    EXPECT_NEAR(human->GetBoneManager()->GetBone(Bone::LeftUpperLeg)->GetMass() / mass,
                standardThigh / 75.0, 1e-7);
    EXPECT_NEAR(avatarHeight(*human), stature, 0.015 * stature);
    EXPECT_NEAR(human->GetInfo()->m_height, avatarHeight(*standard) * stature / 1.75,
                0.015 * stature);
  }
}

// The body's points of interest and the chains' effectors lie where they lie on the standard man,
// scaled with the body: each point as far from the centre of its bone, each effector as far from
// the joint it hangs on, times the person's stature over the standard man's. The look-at and up
// vectors that an effector on a point adds are directions matched by the targets' own vectors and
// keep their length.
TEST(HumanBodySize, PointsOfInterestAndEffectorsFollowTheStature) {
  HumanWorld world;
  std::unique_ptr<HumanModel> standard = BuildHuman();
  std::unique_ptr<HumanModel> tall = BuildHuman(kHumanoid, personFile(2.0, 75.0));
  const double scale = 2.0 / 1.75;
  const auto fromBone = [](const BonePoi* poi) {
    double at[3];
    poi->GetPosAbs(at);
    const double* centre = poi->GetParent()->GetPosAbs();
    return std::hypot(at[0] - centre[0], at[1] - centre[1], at[2] - centre[2]);
  };
  unsigned points = 0;
  for (int id = 1; id < BonePoi::NumIds; ++id) {
    const BonePoi* a = standard->GetPoi(static_cast<BonePoi::Id>(id));
    const BonePoi* b = tall->GetPoi(static_cast<BonePoi::Id>(id));
    if (!a) continue;
    ASSERT_NE(b, nullptr) << a->GetName();
    EXPECT_NEAR(fromBone(b), fromBone(a) * scale, 1e-7) << a->GetName();
    ++points;
  }
  EXPECT_EQ(points, 26u);
  BoneIKManager* ikA = standard->GetIKManager();
  BoneIKManager* ikB = tall->GetIKManager();
  ASSERT_EQ(ikA->GetNumChains(), ikB->GetNumChains());
  unsigned effectors = 0;
  for (unsigned c = 0; c < ikA->GetNumChains(); ++c) {
    BoneIKChain* a = ikA->GetChain(c);
    BoneIKChain* b = ikB->GetChain(c);
    ASSERT_EQ(a->GetNumEffectors(), b->GetNumEffectors()) << a->GetName();
    for (unsigned e = 0; e < a->GetNumEffectors(); ++e) {
      const double lengthA = placeOnJoint(a->GetEffector(e));
      EXPECT_NEAR(placeOnJoint(b->GetEffector(e)), lengthA * scale, 1e-7)
          << a->GetName() << " " << a->GetEffector(e)->GetName();
      ++effectors;
    }
  }
  EXPECT_GT(effectors, 30u);
}

TEST(HumanBodySize, InertiasComeFromTheScaledShapes) {
  HumanWorld world;
  std::unique_ptr<HumanModel> standard = BuildHuman();
  std::unique_ptr<HumanModel> tall = BuildHuman(kHumanoid, personFile(2.0, 75.0));
  // The same mass over shapes 2/1.75 as large: every moment of inertia (kg m^2) grows with the
  // square of the length.
  const double scale = 2.0 / 1.75;
  for (Bone::BID id : {Bone::LeftUpperLeg, Bone::Head, Bone::RightLowerArm}) {
    dMass a, b;
    dBodyGetMass(standard->GetBoneManager()->GetBone(id)->GetOdeBody(), &a);
    dBodyGetMass(tall->GetBoneManager()->GetBone(id)->GetOdeBody(), &b);
    for (int k : {0, 5, 10}) EXPECT_NEAR(b.I[k], a.I[k] * scale * scale, 1e-9 + 1e-6 * a.I[k]);
  }
}

TEST(HumanBodySize, AStepOfTheUsersOwnStaysAndTheDefaultsFollowTheLegs) {
  HumanWorld world;
  // Without a step length of its own the user walks with the default user's 0.73 m, made for the
  // standard man's legs.
  personFile(1.5, 60.0);
  const std::string without =
      EditedCopy("Person.usi", "Without.usi", "<stepLength value=\"0.73\"/>", "");
  std::unique_ptr<HumanModel> small = BuildHuman(kHumanoid, without);
  EXPECT_NEAR(small->GetGaitParameter(HumanModel::GP_StepLength), 0.73 * 1.5 / 1.75, 1e-12);
  EXPECT_NEAR(small->GetGaitModule()->GetParameter(GaitModule::StepLength), 0.73 * 1.5 / 1.75,
              1e-12);
  // A step the file gives is the user's, whatever the size.
  std::unique_ptr<HumanModel> owned = BuildHuman(kHumanoid, "Person.usi");
  EXPECT_DOUBLE_EQ(owned->GetGaitParameter(HumanModel::GP_StepLength), 0.73);
  // The standard man without a step of his own keeps the default user's.
  const std::string standard =
      EditedCopy(kDefaultUser, "Standard.usi", "<stepLength value=\"0.73\"/>", "");
  EXPECT_DOUBLE_EQ(BuildHuman(kHumanoid, standard)->GetGaitParameter(HumanModel::GP_StepLength),
                   0.73);
}
