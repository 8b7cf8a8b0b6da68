// The batch's users as the population analysis sees them (the reasons the terminal gives, a task
// never started, the time limit) and the terminal's lines that show their shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outputs/PopulationShares.h"

namespace {

using Outcome = SimulationCascade::UserOutcome;

// Published 95 % Wilson score intervals (without continuity correction), to four decimals: the
// worked examples of the comparisons of interval methods for a single proportion (Newcombe 1998,
// Statistics in Medicine 17, table I, method 3) and the textbook's small samples.
Outcome user(const std::string& name, bool succeeded, const std::string& reason = std::string()) {
  Outcome outcome("Data/" + name + ".usi");
  outcome.state = succeeded ? SimulationCascade::Succeeded : SimulationCascade::Failed;
  outcome.reason = reason;
  return outcome;
}

void addTask(Outcome& outcome, const char* id, SimulationCascade::State state,
             const std::string& reason = std::string(), double duration = 1.0) {
  outcome.tasks.emplace_back(id, std::string("Task ") + id);
  outcome.tasks.back().state = state;
  outcome.tasks.back().reason = reason;
  outcome.tasks.back().duration = state == SimulationCascade::Waiting ? -1.0 : duration;
}

// Eight users over two tasks: a group of three made of reasons that differ only in a measured
// distance, which comes before smaller groups whose reasons sort before its own, and ties in the
// reasons' order; a user whose run ended before any task counts as not started in both; a user
// stopped at the time limit.
std::vector<Outcome> population() {
  std::vector<Outcome> users;
  for (const char* name : {"A", "B"}) {
    users.push_back(user(name, true));
    addTask(users.back(), "walk", SimulationCascade::Succeeded);
    addTask(users.back(), "reach", SimulationCascade::Succeeded);
  }
  for (const char* distance : {"1.5", "2.25", "10.125"}) {
    users.push_back(user(std::string("Far") + distance, false));
    addTask(users.back(), "walk", SimulationCascade::Succeeded);
    addTask(users.back(), "reach", SimulationCascade::Failed,
            std::string("out of reach by ") + distance + " cm");
  }
  users.push_back(user("Blind", false));
  addTask(users.back(), "walk", SimulationCascade::Failed, "cannot see");
  addTask(users.back(), "reach", SimulationCascade::Waiting);
  users.push_back(user("Ended", false, "ended by the signal SIGKILL"));
  users.push_back(user("Slow", false));
  users.back().stoppedAtLimit = true;
  addTask(users.back(), "walk", SimulationCascade::Running);
  users.back().tasks.back().duration = 10.0;
  return users;
}

TEST(PopulationShares, TerminalLinesGiveSharesThenGroups) {
  EXPECT_EQ(host::SharesText("Fetch", host::AnalyseBatch(population())),
            "Users who succeeded, with the 95 % confidence interval (Wilson):\n"
            "  Fetch: 2 of 8, 25.0 % (7.1 % to 59.1 %)\n"
            "  task walk (Task walk): 5 of 8, 62.5 % (30.6 % to 86.3 %)\n"
            "  task reach (Task reach): 2 of 8, 25.0 % (7.1 % to 59.1 %)\n"
            "Failures by reason, largest group first:\n"
            "  Fetch:\n"
            "    3 (37.5 %): out of reach by ... cm\n"
            "    1 (12.5 %): cannot see\n"
            "    1 (12.5 %): ended by the signal SIGKILL\n"
            "    1 (12.5 %): stopped at the time limit\n"
            "  task walk (Task walk):\n"
            "    1 (12.5 %): cannot see\n"
            "    1 (12.5 %): not started\n"
            "    1 (12.5 %): stopped at the time limit\n"
            "  task reach (Task reach):\n"
            "    3 (37.5 %): not started\n"
            "    3 (37.5 %): out of reach by ... cm\n"
            "Users excluded, by capability (a user once in \"any\"):\n"
            "  Fetch: any 5 of 8, 62.5 % (30.6 % to 86.3 %); reach and range of motion 3 of 8, "
            "37.5 % (13.7 % to 69.4 %); vision 1 of 8, 12.5 % (2.2 % to 47.1 %); time 1 of 8, "
            "12.5 % (2.2 % to 47.1 %); run ended 1\n"
            "  task walk (Task walk): any 2 of 8, 25.0 % (7.1 % to 59.1 %); vision 1 of 8, "
            "12.5 % (2.2 % to 47.1 %); time 1 of 8, 12.5 % (2.2 % to 47.1 %); run ended 1\n"
            // The users who never started the reach: charged to what stopped them before it.
            "  task reach (Task reach): any 5 of 8, 62.5 % (30.6 % to 86.3 %); reach and range "
            "of motion 3 of 8, 37.5 % (13.7 % to 69.4 %); vision 1 of 8, 12.5 % (2.2 % to "
            "47.1 %); time 1 of 8, 12.5 % (2.2 % to 47.1 %); run ended 1\n");
  std::vector<Outcome> all = {user("A", true)};
  addTask(all.back(), "walk", SimulationCascade::Succeeded);
  EXPECT_EQ(host::SharesText("Fetch", host::AnalyseBatch(all)),
            "Users who succeeded, with the 95 % confidence interval (Wilson):\n"
            "  Fetch: 1 of 1, 100.0 % (20.7 % to 100.0 %)\n"
            "  task walk (Task walk): 1 of 1, 100.0 % (20.7 % to 100.0 %)\n"
            "Failures by reason: none\n"
            "Users excluded, by capability: none\n");
}

}  // namespace
