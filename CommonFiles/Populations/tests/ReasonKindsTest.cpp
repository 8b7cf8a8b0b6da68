// Every reason the suite can give is attributed to what stopped the person: the task engine's
// feedback, the cascade's and the host's own reasons, and every failure the bundled scenarios'
// rules can report, composed as the cascade composes them. A reason no kind finds fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "PartShares.h"
#include "ReasonKinds.h"
#include "TestSupport.h"

namespace {

using populations::Cause;
using populations::CausesOf;

std::string read(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The reason's causes as names, joined by " + ".
std::string causes(const std::string& reason) {
  std::string names;
  for (Cause cause : CausesOf(populations::GroupReason(reason)))
    names += (names.empty() ? "" : " + ") + std::string(populations::CauseName(cause));
  return names;
}

TEST(ReasonKinds, AttributesEveryReasonOfTheEngineCascadeAndHost) {
  const struct {
    const char* reason;
    const char* causes;
  } cases[] = {
      // The task engine's feedback, as the cascade puts it on one line.
      {"Cannot reach target! Distance from target: 6.890446cm. (rule \"ShelfTimedOut\")",
       "reach and range of motion"},
      {"Cannot pull object to desired destination. Distance from target position: 3.5 cm.",
       "strength"},
      {"Cannot push object to desired destination. Distance from target position: 0.25 cm.",
       "strength"},
      {"Cannot find path to target!", "walking"},
      {"The hand cannot hold the jar", "dexterity"},
      {"The following joints have angles that are out of limits: RightShoulder_joint",
       "reach and range of motion"},
      // The cascade's own.
      {"stopped at the time limit of 41 s", "time"},
      {"the human of the user model cannot be built", "run ended"},
      {"no reason recorded", "no reason recorded"},
      {"rule \"Step3\" failed the task", "no reason recorded"},
      {"rule \"Lost\" failed the task", "time"},
      {"rule \"CannotSee\" failed the task", "vision"},
      // The host's: a user's run that ended, a failure without a reason.
      {"ended by the fatal error 0683: a tracker", "run ended"},
      {"ended by the signal 9 (Killed)", "run ended"},
      {"ended by the wall-time limit of 61 s", "run ended"},
      {"ended by the interruption of the batch", "run ended"},
      {"stopped at the time limit", "time"},
      {populations::kNoReason, "no reason recorded"},
      // Messages a scenario may display; two capabilities in one reason.
      {"The user cannot hear the kettle", "hearing"},
      {"The user cannot grasp the handle", "dexterity"},
      {"The user does not understand the sign", "cognition"},
      {"The box is too heavy", "strength"},
      {"The user cannot see the dial; Cannot find path to target!", "walking + vision"},
  };
  for (const auto& c : cases) EXPECT_EQ(causes(c.reason), c.causes) << c.reason;
  // A text no kind finds is not attributed at all.
  EXPECT_TRUE(CausesOf("The jar slipped").empty());
}

// A clause that names the wheelchair, the cane or the walker is the aid's failure alone, whatever
// its other words ("cannot get to" is walking's, "cannot reach" reach's); the other clauses of the
// reason keep theirs, and what ended a run stays so.
TEST(ReasonKinds, AClauseNamingAMobilityAidIsMobilityAlone) {
  const struct {
    const char* reason;
    const char* causes;
  } cases[] = {
      {"The wheelchair cannot get to the wall shelf: no room to turn", "mobility"},
      {"The wheelchair cannot get to the wall shelf: a step in the way (rule \"NoWay\")",
       "mobility"},
      {"The wheelchair cannot reach the table", "mobility"},
      {"The right hand holds the cane", "mobility"},
      {"The walker's frame keeps the body from the counter", "mobility"},
      {"Canes and walkers cannot pass the door", "mobility"},
      {"The top shelf is beyond the reach of the user's raised arm; The right hand holds the cane",
       "reach and range of motion + mobility"},
      {"The wheelchair cannot turn; Cannot reach target! Distance from target: 4.5cm.",
       "reach and range of motion + mobility"},
      // The engine's feedback with the place the user reached from, after a scenario's message
      // and alone.
      {"The top shelf is beyond the reach of the user's raised arm; Cannot reach target! "
       "Distance from target: 46.2cm. The user sits in the wheelchair.",
       "reach and range of motion + mobility"},
      {"Cannot reach target! Distance from target: 9.1cm. The user stands inside the walker's "
       "frame, 0.45 m back.",
       "mobility"},
      // Without an aid named, as before.
      {"The user cannot get to the shelf", "walking"},
      {"The hurricane lamp is out of reach", "reach and range of motion"},
      {"rule \"WalkerBlocked\" failed the task", "no reason recorded"},
      {"ended by the fatal error 0683: the wheelchair has no seat", "run ended"},
  };
  for (const auto& c : cases) EXPECT_EQ(causes(c.reason), c.causes) << c.reason;
}

// The engine's feedback texts, found in its sources (each literal that begins with "Cannot "): a
// new one must be given a kind.
TEST(ReasonKinds, AttributesEveryFeedbackTheTaskEngineWrites) {
  const std::string folder =
      std::string(VANTOR_SOURCE_DIR) + "/CommonFiles/Kestrum/Simulation/Tasks/";
  const std::regex literal("\"(Cannot [^\"]*)\"");
  int found = 0;
  for (const char* file : {"TaskRuleResultAct.cpp", "TaskRuleResultMotion.cpp"}) {
    const std::string text = read(folder + file);
    ASSERT_FALSE(text.empty()) << folder << file;
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
      std::string reason = (*it)[1];
      reason = std::regex_replace(reason, std::regex("\\\\n"), " ");
      reason = std::regex_replace(reason, std::regex("%f"), "1.5");
      EXPECT_FALSE(CausesOf(populations::GroupReason(reason)).empty()) << reason;
      ++found;
    }
  }
  EXPECT_GE(found, 4);
}

// Each failure rule of each bundled scenario: its messages (and the engine's feedback its
// results report) with its name, as the cascade gives them, is attributed to a capability.
TEST(ReasonKinds, AttributesEveryFailureOfTheBundledScenarios) {
  const std::regex rule("<taskRule name=\"([^\"]*)\"[^>]*>([\\s\\S]*?)</taskRule>");
  const std::regex message("type=\"DisplayMessage\" data1=\"([^\"]*)\"");
  int failures = 0;
  for (const char* scenario :
       {"FetchFromShelf", "LookAtObject", "OpenDoor", "OpenDrawer", "ReachHighShelf", "ReachPoiSet",
        "ReachTimesOut", "ReadShelfLabel", "WalkToTable"}) {
    const std::string text = read(std::string("Data/Scenarios/") + scenario + ".xml");
    ASSERT_FALSE(text.empty()) << scenario;
    for (std::sregex_iterator it(text.begin(), text.end(), rule), end; it != end; ++it) {
      const std::string body = (*it)[2];
      const bool fails = body.find("param1=\"Failed\"") != std::string::npos ||
                         body.find("ReportFailure_") != std::string::npos;
      if (!fails) continue;
      std::string reason;
      for (std::sregex_iterator m(body.begin(), body.end(), message), none; m != none; ++m)
        reason += (reason.empty() ? "" : "; ") + std::string((*m)[1]);
      if (body.find("ReportFailure_CannotReach") != std::string::npos)
        reason += "; Cannot reach target! Distance from target: 2.5cm.";
      if (body.find("ReportFailure_CannotPull") != std::string::npos)
        reason +=
            "; Cannot pull object to desired destination. Distance from target position: "
            "2.5 cm.";
      reason = (reason.empty() ? "rule \"" + std::string((*it)[1]) + "\" failed the task"
                               : reason + " (rule \"" + std::string((*it)[1]) + "\")");
      const std::vector<Cause> found = CausesOf(populations::GroupReason(reason));
      EXPECT_FALSE(found.empty()) << scenario << ": " << reason;
      for (Cause cause : found)
        EXPECT_TRUE(populations::IsCapability(cause)) << scenario << ": " << reason;
      ++failures;
    }
  }
  EXPECT_GE(failures, 8);
}

}  // namespace
