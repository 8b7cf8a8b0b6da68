#pragma once
// A named test setup of the dynamics trainer: the initial pose its tests put the human in, and
// the tests, run in order.
//
// Ownership: owns the pose and the tests and deletes them with itself; neither copied nor moved.
// Raises no numbered message.
#include <string>
#include <vector>

#include "CopyPolicy.h"

class DataConfiguration;
class DynamicsTest;

class DynamicsTestSetup {
 public:
  // Takes ownership of the pose.
  DynamicsTestSetup(const std::string& name, DataConfiguration* initialPose);
  // Owns its pose and tests: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(DynamicsTestSetup);
  ~DynamicsTestSetup();

  // Appends the test, which the setup then owns.
  void AddTest(DynamicsTest* test) { m_tests.push_back(test); }
  const std::string& GetName() const { return m_name; }
  DataConfiguration* GetInitPose() const { return m_initialPose; }
  unsigned GetNumTests() const { return static_cast<unsigned>(m_tests.size()); }
  DynamicsTest* GetTest(const unsigned& index) const { return m_tests[index]; }

  // Runs every test in order.
  void RunAll();

 private:
  std::string m_name;
  DataConfiguration* m_initialPose;
  std::vector<DynamicsTest*> m_tests;
};
