/*
 * Checks that hand targets are turned into joint angles of an upper body skeleton that stay within
 * their limits. The path is the same in the solving tests: readFromPose loads the starting angles,
 * solve moves them towards one target per hand, and applyToPose writes them back as bone
 * rotations. Results are judged from the pose and not from the solver, by measuring the hands
 * through the skeleton and splitting the rotations into angles again. The fixture builds a fresh
 * skeleton for each test, and the tables of bones and limits repeat what the system is expected to
 * model.
 */
#include <gtest/gtest.h>

#include <OgreBone.h>
#include <OgreException.h>
#include <OgreMatrix3.h>

#include <cmath>
#include <map>
#include <random>

#include "animation/Pose.h"
#include "core/PelmoException.h"
#include "ik/IKChainNode.h"
#include "ik/IKJacobianSystem.h"
#include "support/HeadlessOgre.h"

using namespace Pelmo;

namespace {

// The order counts: getBoneNames is compared with this list element by element.
const char* const kBones[] = {"spine2",           "spine3",       "RightShoulder",
                              "RightArm",         "RightArmRoll", "RightForeArm",
                              "RightForeArmRoll", "LeftShoulder", "LeftArm",
                              "LeftArmRoll",      "LeftForeArm",  "LeftForeArmRoll"};

double deg(double d) { return d * M_PI / 180.0; }

struct Angles {
  double x = 0, y = 0, z = 0;
};

// Joint limits (radians) per bone and axis, as the system models them; NaN: no joint.
struct Limits {
  double lo[3];
  double hi[3];
};
// NaN compares unequal even to itself, so entries have to be tested with std::isnan. The helpers
// test `lo` alone, so a missing joint must have NaN there.
const double kNo = std::nan("");
// Entries are in the order x, y, z. Left limits mirror the right ones about y and z, for example
// -30 to 130 degrees for RightArm y against -130 to 30 for LeftArm y, while x is the same on both
// sides.
const std::map<std::string, Limits> kLimits = {
    {"spine2", {{deg(-5), deg(-12), deg(-5)}, {deg(5), deg(12), deg(5)}}},
    {"spine3", {{deg(-5), deg(-12), deg(-5)}, {deg(5), deg(12), deg(5)}}},
    {"RightShoulder", {{kNo, deg(-21.8), deg(-36.6)}, {kNo, deg(21.8), 0}}},
    {"RightArm", {{deg(-45), deg(-30), deg(-90)}, {deg(22), deg(130), deg(90)}}},
    {"RightArmRoll", {{deg(-45), kNo, kNo}, {deg(22), kNo, kNo}}},
    {"RightForeArm", {{deg(-45), 0, kNo}, {deg(22), deg(150), kNo}}},
    {"RightForeArmRoll", {{deg(-45), kNo, kNo}, {deg(22), kNo, kNo}}},
    {"LeftShoulder", {{kNo, deg(-21.8), 0}, {kNo, deg(21.8), deg(36.6)}}},
    {"LeftArm", {{deg(-45), deg(-130), deg(-90)}, {deg(22), deg(30), deg(90)}}},
    {"LeftArmRoll", {{deg(-45), kNo, kNo}, {deg(22), kNo, kNo}}},
    {"LeftForeArm", {{deg(-45), deg(-150), kNo}, {deg(22), 0, kNo}}},
    {"LeftForeArmRoll", {{deg(-45), kNo, kNo}, {deg(22), kNo, kNo}}},
};

// The product applies z first, then x, then y. toAngles splits in the same YXZ order; changing one
// without the other would make the limit checks compare unrelated angles.
Ogre::Quaternion fromAngles(const Angles& a) {
  return Ogre::Quaternion(Ogre::Radian(a.y), Ogre::Vector3::UNIT_Y) *
         Ogre::Quaternion(Ogre::Radian(a.x), Ogre::Vector3::UNIT_X) *
         Ogre::Quaternion(Ogre::Radian(a.z), Ogre::Vector3::UNIT_Z);
}

Angles toAngles(const Ogre::Quaternion& q) {
  Ogre::Matrix3 m;
  q.ToRotationMatrix(m);
  Ogre::Radian y, x, z;
  m.ToEulerAnglesYXZ(y, x, z);
  Angles a;
  a.x = x.valueRadians();
  a.y = y.valueRadians();
  a.z = z.valueRadians();
  return a;
}

class IKJacobianSystemTest : public testing::Test {
 protected:
  void SetUp() override { skeleton = ogre.createUpperBody(); }
  // Drops the fixture's hold on the skeleton before the `ogre` member is destroyed.
  void TearDown() override { skeleton.reset(); }

  unsigned short handle(const char* bone) { return skeleton->getBone(bone)->getHandle(); }

  // A pose with angles drawn inside the limits (shrunk by `margin` of each range).
  Pose randomPose(std::mt19937& rng, double margin) {
    Pose pose;
    for (const char* bone : kBones) {
      const Limits& l = kLimits.at(bone);
      double v[3] = {0, 0, 0};
      for (int axis = 0; axis < 3; ++axis) {
        // An axis without a joint keeps angle 0, so the pose is one the system can represent.
        if (std::isnan(l.lo[axis])) continue;
        const double span = l.hi[axis] - l.lo[axis];
        // With margin 0.3 the range of -12 to 12 degrees shrinks to -4.8 to 4.8. A margin above
        // 0.5 would put the lower bound over the upper one, which the distribution does not allow.
        std::uniform_real_distribution<double> d(l.lo[axis] + margin * span,
                                                 l.hi[axis] - margin * span);
        v[axis] = d(rng);
      }
      pose.boneRotations[handle(bone)] = fromAngles(Angles{v[0], v[1], v[2]});
    }
    return pose;
  }

  // Right hand first, then left: the order of the effectors, which is also the order solve takes
  // its targets in.
  std::vector<Ogre::Vector3> handsOf(const Pose& pose) {
    return {Pose::getBonePositionInPose(skeleton.get(), "RightHand", pose),
            Pose::getBonePositionInPose(skeleton.get(), "LeftHand", pose)};
  }

  void expectWithinLimits(const Pose& pose) {
    for (const char* bone : kBones) {
      // Stops this helper before at() would throw for a bone without a rotation. The calling test
      // goes on, as ASSERT only returns from the function it is in.
      ASSERT_EQ(1u, pose.boneRotations.count(handle(bone))) << bone;
      const Angles a = toAngles(pose.boneRotations.at(handle(bone)));
      const Limits& l = kLimits.at(bone);
      const double v[3] = {a.x, a.y, a.z};
      for (int axis = 0; axis < 3; ++axis) {
        if (std::isnan(l.lo[axis])) {
          // An axis without a joint must come back as zero. The slack of 1e-5 radians covers
          // rounding on the way through the quaternion and matrix.
          EXPECT_NEAR(0.0, v[axis], 1e-5) << bone << " axis " << axis;
        } else {
          EXPECT_GE(v[axis], l.lo[axis] - 1e-5) << bone << " axis " << axis;
          EXPECT_LE(v[axis], l.hi[axis] + 1e-5) << bone << " axis " << axis;
        }
      }
    }
  }

  pelmo_test::HeadlessOgre ogre;
  Ogre::SkeletonPtr skeleton;
};

}  // namespace

TEST_F(IKJacobianSystemTest, NamesEffectorsAndBones) {
  IKJacobianSystem ik(skeleton.get());
  EXPECT_EQ((std::vector<std::string>{"RightHand", "LeftHand"}), ik.getEffectorNames());
  EXPECT_EQ(std::vector<std::string>(std::begin(kBones), std::end(kBones)), ik.getBoneNames());
  // Spine and right arm have 3 + 3 + 2 + 3 + 1 + 2 + 1 = 15 joints and the left arm 9. Counting
  // from 0, the first left joint is therefore number 15, LeftShoulder_y.
  EXPECT_EQ(24, ik.getTree().getJointCount());
  EXPECT_EQ(2, ik.getTree().getEffectorCount());
  EXPECT_EQ("LeftShoulder_y", ik.getTree().findJoint(15)->name);
  EXPECT_EQ("RightHand", ik.getTree().findEffector(0)->name);
  // Hands sit at the summed relative positions from spine2.
  const IKVector& rightHand = ik.getTree().findEffector(0)->attach;
  EXPECT_NEAR(-0.70, rightHand.x, 1e-6);
  EXPECT_NEAR(0.27, rightHand.y, 1e-6);
}

TEST_F(IKJacobianSystemTest, EmptyPoseReadsAsZeroAnglesAndWritesIdentities) {
  IKJacobianSystem ik(skeleton.get());
  Pose pose;
  ik.readFromPose(pose);
  ik.applyToPose(pose);
  // The size is checked before the loop, because operator[] would itself insert any handle that is
  // missing.
  EXPECT_EQ(12u, pose.boneRotations.size());
  for (const char* bone : kBones)
    EXPECT_TRUE(pelmo_test::sameRotation(Ogre::Quaternion::IDENTITY,
                                         pose.boneRotations[handle(bone)], 1e-7f))
        << bone;
  EXPECT_FALSE(pose.hasRootTranslation());
}

TEST_F(IKJacobianSystemTest, ReachesTargetsWithinTolerance) {
  // Targets: hand positions of poses drawn from the middle of every joint's range.
  std::mt19937 rng(11);
  for (int trial = 0; trial < 20; ++trial) {
    // The targets come from a pose within the limits, so they are known to be reachable together.
    const std::vector<Ogre::Vector3> targets = handsOf(randomPose(rng, 0.3));
    IKJacobianSystem ik(skeleton.get());
    // The solve starts from an empty pose, that is from zero angles, and not from the pose the
    // targets were taken from.
    Pose pose;
    pose.blendShapeWeights[3] = 0.5f;  // untouched by the system
    ik.readFromPose(pose);
    ik.solve(targets);
    ik.applyToPose(pose);
    expectWithinLimits(pose);
    EXPECT_EQ(0.5f, pose.blendShapeWeights[3]);
    const std::vector<Ogre::Vector3> hands = handsOf(pose);
    // Allows a distance of 0.01 and a little more for rounding.
    EXPECT_LT(hands[0].distance(targets[0]), 0.0101f) << "trial " << trial;
    EXPECT_LT(hands[1].distance(targets[1]), 0.0101f) << "trial " << trial;
  }
}

TEST_F(IKJacobianSystemTest, SolvesRelativeToTheSpineBase) {
  // Moving the hips moves spine2; targets moved with it are solved the same way.
  const std::vector<Ogre::Vector3> rest = handsOf(Pose());
  Pose bent;
  const unsigned short spine1 = handle("spine1");
  bent.boneRotations[spine1] = Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_X);
  const Ogre::Vector3 base = Pose::getBonePositionInPose(skeleton.get(), "spine2", bent);
  const Ogre::Vector3 restBase = Pose::getBonePositionInPose(skeleton.get(), "spine2", Pose());
  // Guards the test itself: if spine2 had not moved, the checks below would not show that its
  // position is taken into account.
  ASSERT_GT(base.distance(restBase), 0.01);

  IKJacobianSystem ik(skeleton.get());
  ik.readFromPose(bent);
  // Takes the movement of spine2 and adds 0.1 along z. Once the system has subtracted the base,
  // just the 0.1 is left as the change asked of each hand.
  const Ogre::Vector3 shift = base - restBase + Ogre::Vector3(0, 0, 0.1f);
  ik.solve({rest[0] + shift, rest[1] + shift});
  ik.applyToPose(bent);
  // In the chain model (spine2 as origin, no rotation above it) the hands moved by 0.1 along z.
  Pose upright = bent;
  // The chain ignores the rotation above spine2, so the bend is removed before measuring;
  // otherwise the hands would be turned by 30 degrees about x as well.
  upright.boneRotations.erase(spine1);
  const std::vector<Ogre::Vector3> hands = handsOf(upright);
  EXPECT_LT(hands[0].distance(rest[0] + Ogre::Vector3(0, 0, 0.1f)), 0.0101);
  EXPECT_LT(hands[1].distance(rest[1] + Ogre::Vector3(0, 0, 0.1f)), 0.0101);
}

TEST_F(IKJacobianSystemTest, TargetsAlreadyReachedEndTheSolveBeforeAnyStep) {
  std::mt19937 rng(5);
  // Margin 0 draws from the full ranges, so the start may lie close to a limit.
  const Pose start = randomPose(rng, 0.0);
  const std::vector<Ogre::Vector3> targets = handsOf(start);
  IKJacobianSystem ik(skeleton.get());
  ik.readFromPose(start);
  ik.solve(targets);
  // A new pose makes sure that the compared rotations were written by the system and not left over
  // from `start`.
  Pose out;
  ik.applyToPose(out);
  for (const char* bone : kBones) {
    EXPECT_TRUE(pelmo_test::sameRotation(start.boneRotations.at(handle(bone)),
                                         out.boneRotations.at(handle(bone))))
        << bone << ": " << start.boneRotations.at(handle(bone)) << " vs "
        << out.boneRotations.at(handle(bone));
  }
}

TEST_F(IKJacobianSystemTest, UnreachableTargetStopsAtTheStepLimitWithinLimits) {
  const std::vector<Ogre::Vector3> rest = handsOf(Pose());
  IKJacobianSystem ik(skeleton.get());
  Pose pose;
  ik.readFromPose(pose);
  ik.solve({rest[0] + Ogre::Vector3(0, 0, 10), rest[1] + Ogre::Vector3(-10, 0, 0)});
  ik.applyToPose(pose);
  expectWithinLimits(pose);
  const std::vector<Ogre::Vector3> hands = handsOf(pose);
  // The target is 10 away from the resting hand, so more than 9 must remain: solve returns with
  // the target missed and does not throw.
  EXPECT_GT(hands[0].distance(rest[0] + Ogre::Vector3(0, 0, 10)), 9.0f);
  // The right arm swung forward towards its target.
  EXPECT_GT(hands[0].z, rest[0].z + 0.3f);
}

TEST_F(IKJacobianSystemTest, ApplyDropsRotationComponentsWithoutJoints) {
  IKJacobianSystem ik(skeleton.get());
  Pose pose;
  // RightShoulder has joints about y and z, and RightArmRoll about x. The shoulder's x of 0.3 and
  // the roll's y of 0.4 are therefore lost, while the other angles lie within their limits and
  // survive.
  pose.boneRotations[handle("RightShoulder")] = fromAngles(Angles{0.3, 0.1, -0.2});
  pose.boneRotations[handle("RightArmRoll")] = fromAngles(Angles{0.1, 0.4, 0.0});
  pose.boneRotations[handle("Hips")] = fromAngles(Angles{0.5, 0.5, 0.5});
  ik.readFromPose(pose);
  ik.applyToPose(pose);

  const Angles shoulder = toAngles(pose.boneRotations[handle("RightShoulder")]);
  EXPECT_NEAR(0.0, shoulder.x, 1e-6);
  EXPECT_NEAR(0.1, shoulder.y, 1e-5);
  EXPECT_NEAR(-0.2, shoulder.z, 1e-5);
  const Angles roll = toAngles(pose.boneRotations[handle("RightArmRoll")]);
  EXPECT_NEAR(0.1, roll.x, 1e-5);
  EXPECT_NEAR(0.0, roll.y, 1e-6);
  // Bones outside the system keep their rotations.
  const Angles hips = toAngles(pose.boneRotations[handle("Hips")]);
  EXPECT_NEAR(0.5, hips.x, 1e-5);
}

TEST_F(IKJacobianSystemTest, MissingBoneAndMissingTargetsFail) {
  Ogre::SkeletonPtr partial = ogre.createSkeleton("partial");
  partial->createBone("spine2");
  partial->setBindingPose();
  // The constructor looks up the chain's bones by name, and Ogre throws for a name the skeleton
  // does not have.
  EXPECT_THROW(IKJacobianSystem{partial.get()}, Ogre::ItemIdentityException);

  IKJacobianSystem ik(skeleton.get());
  ik.readFromPose(Pose());
  // One target for two effectors is refused.
  EXPECT_THROW(ik.solve({Ogre::Vector3::ZERO}), PelmoException);
}
