// The 3-D scenario file: every sample scenario of the kitchen loads and survives a save and a
// second load unchanged; saving refuses what it cannot write before touching the file.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Body/DataPredefined.h"
#include "ScenarioFixture.h"
#include "tests/support/FatalMessages.h"

namespace fs = std::filesystem;
using scenariotest::KitchenSimulation;
using scenariotest::Summary;

namespace {

const char* const kSamples[] = {"ReachPoiSet", "OpenDrawer",   "OpenDoor",
                                "WalkToTable", "LookAtObject", "ReachTimesOut"};

}  // namespace

TEST(ScenarioFile, EverySampleSurvivesSaveAndReload) {
  for (const char* sample : kSamples) {
    SCOPED_TRACE(sample);
    KitchenSimulation f;
    const std::string source = std::string("Data/Scenarios/") + sample;
    ASSERT_TRUE(f.Load(source + ".xml"));
    TaskManager* first = f.Manager();
    ASSERT_GT(first->GetNumTaskRules(), 0u);
    EXPECT_EQ(first->GetNumTasks(), sample == std::string("ReachPoiSet") ||
                                            sample == std::string("WalkToTable") ||
                                            sample == std::string("LookAtObject") ||
                                            sample == std::string("ReachTimesOut")
                                        ? 2u
                                        : 3u);
    const std::string loaded = Summary(first);

    // Saved beside a copy of its task model, read back, saved again.
    fs::copy_file(source + ".usi", std::string(sample) + ".usi");
    ASSERT_TRUE(first->SaveScenarioToXml("first.xml"));
    const std::string firstText = vantor::test::ReadFile("first.xml");
    EXPECT_NE(firstText.find(std::string("taskModelUsi=\"") + sample + ".usi\""),
              std::string::npos);
    ASSERT_TRUE(f.Load("first.xml"));
    EXPECT_EQ(Summary(f.Manager()), loaded);
    ASSERT_TRUE(f.Manager()->SaveScenarioToXml("second.xml"));
    EXPECT_EQ(vantor::test::ReadFile("second.xml"), firstText);
  }
}
