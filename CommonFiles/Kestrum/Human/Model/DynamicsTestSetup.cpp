#include "Human/Model/DynamicsTestSetup.h"

#include "Body/DataConfiguration.h"
#include "Human/Model/DynamicsTest.h"

DynamicsTestSetup::DynamicsTestSetup(const std::string& name, DataConfiguration* initialPose)
    : m_name(name), m_initialPose(initialPose) {}

DynamicsTestSetup::~DynamicsTestSetup() {
  for (DynamicsTest* test : m_tests) delete test;
  delete m_initialPose;
}

void DynamicsTestSetup::RunAll() {
  for (DynamicsTest* test : m_tests) test->Run();
}
