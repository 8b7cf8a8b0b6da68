#include "Simulation/Reports/SimulationReport.h"

#include <algorithm>
#include <memory>

#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/DataJointStats.h"
#include "Body/DataJointStatsSeries.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimMathSeries.h"
#include "Human/Model/DataUserStats.h"
#include "Human/Model/HumanModel.h"
#include "Simulation/Simulation.h"

namespace {

const char* const kAverageName = "Average";
// Samples per joint of the generated test data.
const int kDummySamples = 500;

}  // namespace

SimulationReport::SimulationReport(const char* name) : m_name(name) {}

SimulationReport::SimulationReport(SimulationReport* other, bool withoutAverage) {
  for (const DataUserStats* user : other->m_users)
    if (!withoutAverage || user->GetUsername() != kAverageName)
      m_users.push_back(new DataUserStats(user));
}

SimulationReport::~SimulationReport() { clear(); }

void SimulationReport::clear() {
  for (DataUserStats* user : m_users) delete user;
  m_users.clear();
  m_average = nullptr;
}

// A user is added when its session has ended; the report may hold hundreds of them until it is
// written, so their series keep no spare room.
void SimulationReport::AddUserStats(DataUserStats* user) {
  user->ShrinkToFit();
  m_users.push_back(user);
}

void SimulationReport::Finalize() {
  for (DataUserStats* user : m_users) user->Finalize();
  computeAverageStats();
}

void SimulationReport::computeAverageStats() {
  if (m_average) {
    m_users.erase(std::remove(m_users.begin(), m_users.end(), m_average), m_users.end());
    delete m_average;
    m_average = nullptr;
  }
  if (m_users.empty()) return;
  // Held here until it is complete: averaging stops with a fatal message on users that do not
  // match, and a handler that returns to the host must not leave the average behind.
  std::unique_ptr<DataUserStats> average(new DataUserStats(kAverageName));
  average->SetAsAverageFrom(m_users);
  m_users.push_back(average.get());
  m_average = average.release();
}

std::vector<std::string> SimulationReport::GetUserList() const {
  std::vector<std::string> names;
  for (const DataUserStats* user : m_users) names.push_back(user->GetUsername());
  return names;
}

std::vector<std::string> SimulationReport::GetJointList() const {
  std::vector<std::string> names;
  if (m_users.empty()) return names;
  for (unsigned i = 0; i < m_users[0]->GetNumJointSeries(); ++i)
    names.push_back(m_users[0]->GetJointSeries(i)->GetName());
  return names;
}

std::vector<std::string> SimulationReport::GetMetricsList() {
  return std::vector<std::string>(DataJointStats::s_vStatToStr,
                                  DataJointStats::s_vStatToStr + DataJointStats::NumStats);
}

void SimulationReport::GenerateDummyData(unsigned int count) {
  std::vector<std::string> userNames;
  for (unsigned i = 1; i <= count; ++i) userNames.push_back("User_" + std::to_string(i));

  Simulation* simulation = KestrumObject::GetSimulationPointer();
  HumanModel* human = simulation ? simulation->GetHumanModel() : nullptr;
  if (!human) KestrumObject::SimLogError("0588");
  std::vector<std::string> jointNames;
  BoneJointManager* joints = human->GetJointManager();
  for (unsigned j = 0; j < joints->GetNumJointsActive(); ++j)
    jointNames.push_back(joints->GetJointActive(j)->GetName());

  const double step = KestrumObject::GetGlobalTimeStep();
  for (const std::string& userName : userNames) {
    DataUserStats* user = new DataUserStats(userName);
    AddUserStats(user);
    for (const std::string& jointName : jointNames) {
      DataJointStatsSeries* series = new DataJointStatsSeries(jointName);
      user->AddJointStatsSeries(series);
      double* curves[DataJointStats::NumStats];
      for (double*& curve : curves) {
        double amplitude = 0, sigma = 0;
        SimMath::GenerateRandom_Gaussian(amplitude, 1.0);
        SimMath::GenerateRandom_Gaussian(sigma, 2.0);
        curve = SimMath::CreateGaussian(kDummySamples, amplitude, sigma);
      }
      for (int i = 0; i < kDummySamples; ++i) {
        DataJointStats* sample = new DataJointStats();
        sample->SetTime(i * step);
        for (int s = 0; s < DataJointStats::NumStats; ++s) sample->SetStat(s, curves[s][i]);
        series->AddNewStats(sample);
      }
      for (double* curve : curves) delete[] curve;
    }
  }
  Finalize();
}
