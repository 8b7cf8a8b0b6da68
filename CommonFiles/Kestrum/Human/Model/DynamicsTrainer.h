#pragma once
// The dynamics trainer calibrates joint strength from static torque tests. It reads a
// dynamics-trainer file (named poses, weights attached to bones, and test setups that each start
// from a pose and run torque tests about joints) and runs every test on the human, which sets
// the tested joints' minimum or base torques and their motor limits.
//
// The trainer works on the human whose bone and joint managers it is given. Ownership: owns its
// weights and test setups; the managers are the human's. Neither copied nor moved.
//
// Fatal numbered messages: "0388" (no human), and while reading "0387" (no root element), "0389"
// (unknown bone), "0391" (unknown pose name), "0392" (unknown test type), "0393" (unknown
// joint), "0394" (unknown weight).
#include <string>
#include <vector>

#include "Foundation/KestrumObject.h"
#include "Human/Model/DynamicsTest.h"

class BoneJointManager;
class BoneManager;
class DynamicsTestSetup;

class DynamicsTrainer : public KestrumObject {
 public:
  // Both managers of the human; a missing one is "0388".
  DynamicsTrainer(BoneManager* bones, BoneJointManager* joints);
  // Owns its weights and test setups: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(DynamicsTrainer);
  ~DynamicsTrainer();

  // Reads the weights and test setups of the file and appends them.
  void AddStructuresFromXml(const char* path);
  // The first weight of that name, or null.
  DynamicsTest::Weight* GetWeight(const std::string& name) const;
  unsigned GetNumWeights() const { return static_cast<unsigned>(m_weights.size()); }
  DynamicsTest::Weight* GetWeight(const unsigned& index) const { return m_weights[index]; }
  unsigned GetNumTestSetups() const { return static_cast<unsigned>(m_setups.size()); }
  DynamicsTestSetup* GetTestSetup(const unsigned& index) const { return m_setups[index]; }

  // Runs every setup's tests, setup by setup, in file order.
  void RunAll();

 private:
  BoneManager* m_bones;
  BoneJointManager* m_joints;
  std::vector<DynamicsTest::Weight*> m_weights;
  std::vector<DynamicsTestSetup*> m_setups;
};
