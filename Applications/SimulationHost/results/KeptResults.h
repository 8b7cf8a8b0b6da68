#pragma once
// The users' results a batch's host or a merge keeps until its outputs are written, in the
// batch's order: each user's outcome alone, in one array made once for the batch's users, and
// what ended the runs that a fatal error, a signal, the wall-time limit or the batch's stop ended
// (few). A user's joint statistics and its text in the simulation report are not kept: they leave
// for the spools (JointStatsSpool.h, TextSpool.h) before the result is kept. Raises no numbered
// message.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "CopyPolicy.h"
#include "Simulation/SimulationCascade.h"
#include "results/BatchPartial.h"

namespace host {

class KeptResults {
 public:
  KeptResults() = default;
  VANTOR_NO_COPY_NO_MOVE(KeptResults);
  ~KeptResults() = default;

  // Room for that many users, so that the array is made once.
  void Reserve(std::size_t users) { m_outcomes.reserve(users); }
  // Keeps the result's outcome (moved out of it) and what ended its run; its statistics and text
  // are dropped.
  void Keep(UserResult&& result);
  std::size_t Size() const { return m_outcomes.size(); }
  const std::vector<SimulationCascade::UserOutcome>& Outcomes() const { return m_outcomes; }
  // What ended each run that something ended, with its user's place, in the batch's order.
  const std::vector<std::pair<std::size_t, std::string>>& Ended() const { return m_ended; }

 private:
  std::vector<SimulationCascade::UserOutcome> m_outcomes;
  std::vector<std::pair<std::size_t, std::string>> m_ended;
};

}  // namespace host
