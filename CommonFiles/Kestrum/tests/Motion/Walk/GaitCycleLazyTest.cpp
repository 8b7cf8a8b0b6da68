// A cycle's frames are built when a walk first asks for the cycle, and are then exactly those the
// human would have had had they been built while it was read: the same when the human was posed
// and moved first, and the same as building them at once from the human as read. Building them
// leaves the human's both-legs chain and the library's random sequence as they were.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Body/BoneJointManager.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/SimRandom.h"
#include "Human/Model/HumanModel.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/Walk/GaitCycle.h"
#include "Motion/Walk/GaitData.h"
#include "Motion/Walk/GaitModule.h"
#include "tests/Human/Model/HumanModelTestSupport.h"

namespace gaitlazy {

// The pose's base, and every joint's angles and placement, as one list of numbers.
void addPose(DataConfiguration* pose, std::vector<double>& out) {
  for (int k = 0; k < 3; ++k) out.push_back(pose->GetPosAbs()[k]);
  for (int k = 0; k < 4; ++k) out.push_back(pose->GetQuatAbs()[k]);
  for (unsigned j = 0; j < pose->GetNumJoints(); ++j) {
    DataJoint* joint = pose->GetJointData(j);
    for (unsigned d = 0; d < joint->GetNumSlots(); ++d)
      if (DataDof* dof = joint->GetDof(d)) out.push_back(dof->GetAngle());
    const osg::Matrixd& m = joint->GetGlobalTransform();
    out.insert(out.end(), m.ptr(), m.ptr() + 16);
  }
}

// What a walk reads of a cycle: every frame with its time and pivot, the swing frames, the step
// lengths and the steps' frame counts.
std::vector<double> cycleFigures(GaitCycle* cycle) {
  std::vector<double> out;
  for (unsigned i = 0; i < cycle->GetNumCycleData(); ++i) {
    GaitData* frame = cycle->GetCycleData(i);
    out.push_back(frame->GetCycleTime());
    out.push_back(frame->GetPivotBase());
    addPose(frame->GetConfiguration(), out);
  }
  for (bool left : {true, false}) {
    out.push_back(cycle->GetIdxSwingStart(left));
    out.push_back(cycle->GetIdxSwingEnd(left));
    out.push_back(cycle->GetStepLength(left));
  }
  out.push_back(cycle->GetNumStepData(GaitData::Left));
  out.push_back(cycle->GetNumStepData(GaitData::Right));
  return out;
}

std::vector<double> chainFigures(HumanModel* human) {
  BoneIKChain* chain = human->GetIKManager()->GetChain(std::string("IKChain_gait_both"));
  std::vector<double> out;
  addPose(chain->GetConfiguration(), out);
  const osg::Matrixd& root = chain->GetRootMatrix();
  out.insert(out.end(), root.ptr(), root.ptr() + 16);
  return out;
}

TEST(GaitCycleLazyTest, FramesBuiltAtTheFirstAskAreThoseOfTheHumanAsRead) {
  humantest::HumanWorld world;
  std::vector<std::vector<double>> asRead;
  {
    std::unique_ptr<HumanModel> human = humantest::BuildHuman();
    for (int style = GaitModule::Gait_Norvak; style <= GaitModule::StairDescentMax_Trumov;
         ++style) {
      GaitCycle* cycle = human->GetGaitModule()->GetGaitCycle(style);
      ASSERT_NE(cycle, nullptr) << style;
      EXPECT_FALSE(cycle->IsCycleDataPending()) << style;
      asRead.push_back(cycleFigures(cycle));
      EXPECT_GT(cycle->GetNumCycleData(), 100u) << style;
      // Built at once on the human's own chain, from the human as it stands (untouched since it
      // was read): the same frames.
      cycle->CreateCycleData(101);
      EXPECT_EQ(cycleFigures(cycle), asRead.back()) << style;
    }
  }

  // A second human is posed and moved before any cycle is asked for.
  std::unique_ptr<HumanModel> human = humantest::BuildHuman();
  DataConfiguration bent(human->GetJointManager()->GetDataConfiguration());
  for (unsigned j = 0; j < bent.GetNumJoints(); ++j) {
    DataJoint* joint = bent.GetJointData(j);
    for (unsigned d = 0; d < joint->GetNumSlots(); ++d)
      if (DataDof* dof = joint->GetDof(d)) dof->SetAngle(dof->GetAngle() + 0.2);
  }
  bent.FixOutOfLimits();
  human->ApplyConfiguration(&bent);
  human->SetTranslation(1.0, -2.0, 0.3);
  human->SetRotation(0.7, 0.0, 0.0, 1.0);
  human->GetIKManager()->GetChain(std::string("IKChain_gait_both"))->Reset(false);
  const std::vector<double> chainBefore = chainFigures(human.get());

  // Building draws nothing from the library's random sequence that a run goes on with.
  SimRandom::Seed(5);
  const int next = SimRandom::Draw();
  SimRandom::Seed(5);
  for (int style = GaitModule::Gait_Norvak; style <= GaitModule::StairDescentMax_Trumov; ++style) {
    GaitCycle* cycle = human->GetGaitModule()->GetGaitCycle(style);
    ASSERT_NE(cycle, nullptr) << style;
    EXPECT_EQ(cycleFigures(cycle), asRead[static_cast<std::size_t>(style)]) << style;
  }
  EXPECT_EQ(SimRandom::Draw(), next);
  EXPECT_EQ(chainFigures(human.get()), chainBefore);
}

}  // namespace gaitlazy
