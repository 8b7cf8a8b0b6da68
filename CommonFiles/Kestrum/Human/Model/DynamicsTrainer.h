#pragma once
// The dynamics trainer calibrates joint strength from static torque tests. It reads a
// dynamics-trainer file (named poses, weights attached to bones, and test setups that each start
// from a pose and run torque tests about joints) and runs every test on the human, which sets
// the tested joints' minimum or base torques and their motor limits.
//
// The trainer works on the current simulation's human, or on the human whose bone and joint
// managers it is given. Ownership: owns its weights and test setups; the managers are the
// human's, the simulation is not owned. Neither copied nor moved.
//
// Fatal numbered messages: "0388" (no simulation or no human), and while reading "0387" (no root
// element), "0389" (unknown bone), "0391" (unknown pose name), "0392" (unknown test type), "0393"
// (unknown joint), "0394" (unknown weight).
#include <string>
#include <vector>

#include "Foundation/KestrumObject.h"
#include "Human/Model/DynamicsTest.h"

class BoneJointManager;
class BoneManager;
class DynamicsTestSetup;
class Simulation;

class DynamicsTrainer : public KestrumObject {
 public:
  // The trainer of the current simulation's human (the human-model node under the simulation,
  // which is the node tree's root); no simulation, or one without a human, is "0388".
  explicit DynamicsTrainer(Simulation* simulation);
  // Both managers of the human; a missing one is "0388". The human model calibrates itself with
  // this one while it is being built: the simulation takes the new human as its node child only
  // once it is whole, and a human may be built with no simulation at all.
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

  // The current simulation when the trainer was built (null when there was none).
  Simulation* GetSimulation() const { return m_simulation; }

 private:
  Simulation* m_simulation;
  BoneManager* m_bones;
  BoneJointManager* m_joints;
  std::vector<DynamicsTest::Weight*> m_weights;
  std::vector<DynamicsTestSetup*> m_setups;
};
