/*
 * Fits the spine and both arms of an Ogre skeleton to two hand targets. The constructor turns the
 * node table and the rest positions of the bones into a chain tree, with one single-axis joint per
 * table row, and creates the solver on it. readFromPose loads angles and the base position, solve
 * steps the angles until the hands arrive or the step limit is hit, and applyToPose turns the
 * angles back into bone rotations. The three share the theta values in the nodes, so they must run
 * in that order on one pose.
 */
#include "ik/IKJacobianSystem.h"

#include <OgreBone.h>
#include <OgreMatrix3.h>
#include <OgreSkeleton.h>

#include <cmath>
#include <map>

#include "animation/Pose.h"
#include "core/PelmoException.h"
#include "ik/DampedLeastSquaresSolver.h"
#include "ik/IKChainNode.h"

namespace Pelmo {

namespace {

// Distance in skeleton units, tested for each hand separately.
const double kTolerance = 0.01;
const int kMaxSteps = 300;

// One node of the chain. A row must come after the row its parent names, because the constructor
// looks the parent up among the nodes made so far.
struct NodeRow {
  const char* name;
  const char* bone;
  char axis;  // 'x', 'y', 'z', or 0 for an effector
  double minDegrees;
  double maxDegrees;
  const char* parent;  // null for the root
};

// Joints in insertion order (joint number = position among the joints); the two hands are the
// effectors. "LeftShoulder_y" goes in as the next sibling of "RightShoulder_y".
const NodeRow kNodes[] = {
    {"spine2_y", "spine2", 'y', -12, 12, nullptr},
    {"spine2_x", "spine2", 'x', -5, 5, "spine2_y"},
    {"spine2_z", "spine2", 'z', -5, 5, "spine2_x"},
    {"spine3_y", "spine3", 'y', -12, 12, "spine2_z"},
    {"spine3_x", "spine3", 'x', -5, 5, "spine3_y"},
    {"spine3_z", "spine3", 'z', -5, 5, "spine3_x"},
    {"RightShoulder_y", "RightShoulder", 'y', -21.8, 21.8, "spine3_z"},
    {"RightShoulder_z", "RightShoulder", 'z', -36.6, 0, "RightShoulder_y"},
    {"RightArm_y", "RightArm", 'y', -30, 130, "RightShoulder_z"},
    {"RightArm_x", "RightArm", 'x', -45, 22, "RightArm_y"},
    {"RightArm_z", "RightArm", 'z', -90, 90, "RightArm_x"},
    {"RightArmRoll_x", "RightArmRoll", 'x', -45, 22, "RightArm_z"},
    {"RightForeArm_y", "RightForeArm", 'y', 0, 150, "RightArmRoll_x"},
    {"RightForeArm_x", "RightForeArm", 'x', -45, 22, "RightForeArm_y"},
    {"RightForeArmRoll_x", "RightForeArmRoll", 'x', -45, 22, "RightForeArm_x"},
    {"RightHand", "RightHand", 0, 0, 0, "RightForeArmRoll_x"},
    {"LeftShoulder_y", "LeftShoulder", 'y', -21.8, 21.8, "spine3_z"},
    {"LeftShoulder_z", "LeftShoulder", 'z', 0, 36.6, "LeftShoulder_y"},
    {"LeftArm_y", "LeftArm", 'y', -130, 30, "LeftShoulder_z"},
    {"LeftArm_x", "LeftArm", 'x', -45, 22, "LeftArm_y"},
    {"LeftArm_z", "LeftArm", 'z', -90, 90, "LeftArm_x"},
    {"LeftArmRoll_x", "LeftArmRoll", 'x', -45, 22, "LeftArm_z"},
    {"LeftForeArm_y", "LeftForeArm", 'y', -150, 0, "LeftArmRoll_x"},
    {"LeftForeArm_x", "LeftForeArm", 'x', -45, 22, "LeftForeArm_y"},
    {"LeftForeArmRoll_x", "LeftForeArmRoll", 'x', -45, 22, "LeftForeArm_x"},
    {"LeftHand", "LeftHand", 0, 0, 0, "LeftForeArmRoll_x"},
};

// Listed from the shoulder outwards, since the constructor adds up the offsets in this order and
// expects six names per arm.
const char* const kRightArm[] = {"RightShoulder", "RightArm",         "RightArmRoll",
                                 "RightForeArm",  "RightForeArmRoll", "RightHand"};
const char* const kLeftArm[] = {"LeftShoulder", "LeftArm",         "LeftArmRoll",
                                "LeftForeArm",  "LeftForeArmRoll", "LeftHand"};

// Order in which applyToPose writes the bones.
const char* const kApplyOrder[] = {"spine2",          "spine3",        "LeftShoulder",
                                   "LeftArm",         "LeftArmRoll",   "LeftForeArm",
                                   "LeftForeArmRoll", "RightShoulder", "RightArm",
                                   "RightArmRoll",    "RightForeArm",  "RightForeArmRoll"};

// An effector gets the zero vector. As its angle stays 0, its frame is simply that of its parent.
IKVector axisVector(char axis) {
  switch (axis) {
    case 'x':
      return IKVector(1, 0, 0);
    case 'y':
      return IKVector(0, 1, 0);
    case 'z':
      return IKVector(0, 0, 1);
    default:
      return IKVector();
  }
}

IKVector toIK(const Ogre::Vector3& v) { return IKVector(v.x, v.y, v.z); }

double radians(double degrees) { return degrees * M_PI / 180.0; }

}  // namespace

IKJacobianSystem::IKJacobianSystem(Ogre::Skeleton* skeleton_) : skeleton(skeleton_) {
  effectorNames = {"RightHand", "LeftHand"};
  boneNames = {"spine2",       "spine3",       "RightShoulder",    "RightArm",
               "RightArmRoll", "RightForeArm", "RightForeArmRoll", "LeftShoulder",
               "LeftArm",      "LeftArmRoll",  "LeftForeArm",      "LeftForeArmRoll"};
  // Bones without a joint on some axis keep a null pointer there, which the pose methods test for.
  boneJoints.resize(boneNames.size());

  // Attach positions: the sum of the relative bone positions down each arm, in single precision,
  // starting from spine3 with spine2 at the origin.
  std::map<std::string, Ogre::Vector3> attach;
  attach["spine2"] = Ogre::Vector3::ZERO;
  const Ogre::Vector3 spine3 = skeleton->getBone("spine3")->getPosition();
  attach["spine3"] = spine3;
  for (const auto* arm : {kRightArm, kLeftArm}) {
    Ogre::Vector3 p = spine3;
    for (int i = 0; i < 6; ++i) {
      // Running sum: with spine3 at (0,2,0), a shoulder offset of (1,0,0) and an arm offset of
      // (2,0,0), the arm attaches at (3,2,0).
      p += skeleton->getBone(arm[i])->getPosition();
      attach[arm[i]] = p;
    }
  }

  std::map<std::string, IKChainNode*> byName;
  for (const NodeRow& row : kNodes) {
    const bool effector = row.axis == 0;
    // Joints of the same bone share one attach point, so the offset between them is zero and
    // together they act as a single joint turning about y, then x, then z.
    nodes.push_back(std::make_unique<IKChainNode>(
        row.name, effector ? IKChainNode::EFFECTOR : IKChainNode::JOINT, radians(row.minDegrees),
        radians(row.maxDegrees), toIK(attach[row.bone]), axisVector(row.axis)));
    IKChainNode* node = nodes.back().get();
    byName[row.name] = node;

    if (row.parent == nullptr) {
      tree.insertRoot(node);
    } else {
      IKChainNode* parent = byName[row.parent];
      // Only "spine3_z" gets a second child: the right shoulder becomes its first child and the
      // left shoulder is appended as a sibling.
      if (parent->leftChild == nullptr)
        tree.insertLeftChild(parent, node);
      else
        tree.insertRightSibling(parent->leftChild, node);
    }

    if (effector) {
      node->target = node->attach;
      // The right hand's row comes first, so it is effector 0 and takes the first target.
      effectors[node->effectorNumber] = node;
    } else {
      BoneJoints& joints = jointsOf(row.bone);
      (row.axis == 'x' ? joints.x : row.axis == 'y' ? joints.y : joints.z) = node;
    }
  }

  // The solver fixes its matrix sizes and node lists when it is made, so this has to follow the
  // last insertion.
  solver = std::make_unique<DampedLeastSquaresSolver>(&tree);
}

IKJacobianSystem::~IKJacobianSystem() = default;

IKJacobianSystem::BoneJoints& IKJacobianSystem::jointsOf(const std::string& bone) {
  // A linear search over the bone names. The index found is valid in boneJoints because both lists
  // have the same order and length.
  for (size_t i = 0; i < boneNames.size(); ++i)
    if (boneNames[i] == bone) return boneJoints[i];
  throw PelmoException("IKJacobianSystem has no bone named " + bone);
}

std::vector<std::string> IKJacobianSystem::getEffectorNames() const { return effectorNames; }

std::vector<std::string> IKJacobianSystem::getBoneNames() const { return boneNames; }

void IKJacobianSystem::readFromPose(const Pose& pose) {
  // The chain is computed with spine2 at its origin. solve needs this position to bring the
  // targets into the same space.
  basePosition = toIK(Pose::getBonePositionInPose(skeleton, "spine2", pose));
  for (size_t i = 0; i < boneNames.size(); ++i) {
    Ogre::Radian yAngle(0.0f), xAngle(0.0f), zAngle(0.0f);
    const unsigned short handle = skeleton->getBone(boneNames[i])->getHandle();
    const auto rotation = pose.boneRotations.find(handle);
    // A bone without an entry in the pose gets zero angles, so nothing is left over from an
    // earlier pose.
    if (rotation != pose.boneRotations.end()) {
      Ogre::Matrix3 m;
      rotation->second.ToRotationMatrix(m);
      // The factor order y, x, z matches the order of the joints in the chain and of the products
      // in applyToPose; changing one alone would give different rotations.
      m.ToEulerAnglesYXZ(yAngle, xAngle, zAngle);
    }
    const BoneJoints& joints = boneJoints[i];
    // Angles about axes without a joint are dropped, so a roll bone keeps only its x part. Limits
    // are not applied here but by the solver's steps.
    if (joints.x != nullptr) joints.x->theta = xAngle.valueRadians();
    if (joints.y != nullptr) joints.y->theta = yAngle.valueRadians();
    if (joints.z != nullptr) joints.z->theta = zAngle.valueRadians();
  }
}

void IKJacobianSystem::solve(const std::vector<Ogre::Vector3>& targets) {
  if (targets.size() < 2)
    throw PelmoException("IKJacobianSystem needs one target per hand, got " +
                         std::to_string(targets.size()));
  // With the base at (0,10,0), a target at (3,12,0) becomes (3,2,0) in chain space. Targets after
  // the second are ignored.
  effectors[0]->target = toIK(targets[0]) - basePosition;
  effectors[1]->target = toIK(targets[1]) - basePosition;

  // readFromPose changes only the angles. Without this pass, the first distance test and the first
  // Jacobian would use old positions.
  tree.computeTree();  // each step computes it again
  for (int i = 0;; ++i) {
    bool reached = true;
    for (IKChainNode* effector : effectors)
      if ((effector->position - effector->target).length() >= kTolerance) reached = false;
    // The test comes before the step, so hands already in place cost no step and the angles stay
    // as read. At the limit the loop ends without an error and keeps the last angles.
    if (reached || i >= kMaxSteps) break;
    solver->step();
  }
}

void IKJacobianSystem::applyToPose(Pose& pose) {
  for (const char* bone : kApplyOrder) {
    const BoneJoints& joints = jointsOf(bone);
    // Multiplying on the right builds Y * X * Z, the same composition that the node frames use.
    // The hands are not in the list, so their rotations in the pose stay untouched.
    Ogre::Quaternion q = Ogre::Quaternion::IDENTITY;
    if (joints.y != nullptr)
      q = q * Ogre::Quaternion(Ogre::Radian(joints.y->theta), Ogre::Vector3::UNIT_Y);
    if (joints.x != nullptr)
      q = q * Ogre::Quaternion(Ogre::Radian(joints.x->theta), Ogre::Vector3::UNIT_X);
    if (joints.z != nullptr)
      q = q * Ogre::Quaternion(Ogre::Radian(joints.z->theta), Ogre::Vector3::UNIT_Z);
    const unsigned short handle = skeleton->getBone(bone)->getHandle();
    pose.boneRotations.erase(handle);
    pose.boneRotations[handle] = q;
  }
}

}  // namespace Pelmo
