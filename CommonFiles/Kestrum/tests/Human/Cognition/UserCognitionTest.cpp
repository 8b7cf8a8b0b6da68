// The user model's cognitive parameters as the cognitive program sees them: the human's runner
// writes them into its model files, and the program's times follow them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Human/Cognition/CognitiveACTR.h"
#include "Human/Cognition/CognitiveModule.h"
#include "ScratchFolder.h"
#include "tests/Human/Model/HumanModelTestSupport.h"

namespace {

const char* const kOlderAdult = "Data/UserModels/UserModel7 - Older Adult.usi";

// The times of one read and one locate model run on the human's runner, with the text of the
// read model's file.
std::vector<double> RunModels(HumanModel& human, std::string& readModel) {
  cognitiontest::ScratchFolder folder(true);
  cognitiontest::ScopedPath path(COGNITIVE_PROGRAM_DIR);
  CognitiveACTR* runner = human.GetCognitiveModule()->GetACTR();
  runner->ClearModels();
  runner->AddReadModel("Open the file menu", 100, 120, 0, 180, " ");
  runner->AddLocateModel(500, 540, 800, 900);
  const std::vector<double> times = runner->Run();
  readModel = cognitiontest::ReadFile(CognitiveACTR::ModelFileName(0));
  return times;
}

// Whether the model's parameter block has the row "name value" (the value whole).
bool HasRow(const std::string& model, const std::string& row) {
  const std::string::size_type at = model.find("\n\t" + row);
  if (at == std::string::npos) return false;
  const std::string::size_type end = at + 2 + row.size();
  return end == model.size() || model[end] == '\n' || model[end] == ')' || model[end] == ' ';
}

TEST(UserCognition, TheOlderAdultsParametersReachTheModelsAndSlowHimDown) {
  humantest::HumanWorld world;
  std::unique_ptr<HumanModel> standard = humantest::BuildHuman();
  std::unique_ptr<HumanModel> older = humantest::BuildHuman(humantest::kHumanoid, kOlderAdult);

  std::string standardModel;
  std::string olderModel;
  const std::vector<double> standardTimes = RunModels(*standard, standardModel);
  const std::vector<double> olderTimes = RunModels(*older, olderModel);

  // Every value of his own replaces the default row; the default user keeps the defaults.
  for (const char* row : {":tone-detect-delay 0.07", ":motor-burst-time 0.06",
                          ":motor-feature-prep-time 0.07", ":min-fitts-time 0.13", ":dat 0.065",
                          ":visual-attention-latency 0.11", ":lf 1.3", ":syllable-rate 0.18"})
    EXPECT_TRUE(HasRow(olderModel, row)) << row;
  for (const char* row : {":dat 0.05", ":visual-attention-latency 0.085"})
    EXPECT_TRUE(HasRow(standardModel, row)) << row;

  ASSERT_EQ(standardTimes.size(), 2u);
  ASSERT_EQ(olderTimes.size(), 2u);
  EXPECT_GT(olderTimes[0], standardTimes[0]) << "reading";
  EXPECT_GT(olderTimes[1], standardTimes[1]) << "locating";
}

}  // namespace
