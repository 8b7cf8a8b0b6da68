#pragma once
// One static torque test of the dynamics trainer: with the human in the test's pose, the gravity
// torque about one joint of the bones below it (and of a weight) becomes that joint's minimum
// torque (type 1) or the weight's torque alone its base torque (type 2); the joint's motor limits
// are then recomputed. Gravity is 9.80665 m/s^2.
//
// Ownership: the joint, the weight and the pose are not owned (the human's, the trainer's and the
// test setup's). Raises no numbered message.
#include <string>
#include <vector>

#include "CopyPolicy.h"

class Bone;
class BoneJoint;
class DataConfiguration;

class DynamicsTest {
 public:
  // 1 computes the minimum torque, 2 the base torque.
  typedef int Type;
  static constexpr Type ComputeMinTorque_liftChildren = 1;
  static constexpr Type ComputeBaseTorque_liftChildren = 2;

  // A named set of masses, each attached to a bone.
  struct Weight {
    struct Item {
      Bone* bone;  // not owned
      double kg;
    };
    std::string name;
    std::vector<Item> items;
  };

  DynamicsTest(const Type& type, BoneJoint* joint, Weight* weight, DataConfiguration* pose);
  VANTOR_DEFAULT_COPY_AND_MOVE(DynamicsTest);

  const Type& GetType() const { return m_type; }
  BoneJoint* GetJoint() const { return m_joint; }
  Weight* GetWeight() const { return m_weight; }
  DataConfiguration* GetPose() const { return m_pose; }

  // Poses the human kinematically from its root bone, computes the torque and stores it in the
  // joint's data. Returns the stored torque (N m); an unknown type stores nothing and gives 0.
  double Run();

  // Gravity torque about the joint of the bones below it, in their current places.
  static double ComputeBodyTorque(BoneJoint* joint);
  // Gravity torque about the joint of the weight's masses at their bones' current places.
  static double ComputeWeightTorque(BoneJoint* joint, const Weight* weight);

 private:
  Type m_type;
  BoneJoint* m_joint;
  Weight* m_weight;
  DataConfiguration* m_pose;
};
