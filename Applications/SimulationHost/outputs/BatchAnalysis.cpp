#include "outputs/BatchAnalysis.h"

#include <algorithm>

#include "outputs/ResultsTable.h"

namespace host {

namespace {

// The person as the analysis groups users by it.
populations::PersonRecord personRecord(const UserModelPerson& person) {
  const UserModelPerson::Values& values = person.GetValues();
  populations::PersonRecord record;
  record.sex = values.sex;
  record.age = values.age;
  record.stature = values.stature;
  record.mass = values.mass;
  record.mobilityAid = values.mobilityAid;
  record.population = values.population;
  record.populationSize = values.populationSize;
  record.populationSeed = values.hasPopulationSeed ? values.populationSeed : -1;
  record.index = values.populationIndex;
  for (const UserModelPerson::Draw& draw : values.draws)
    record.draws.push_back({draw.name, draw.value, draw.unit});
  return record;
}

}  // namespace

populations::UserResult PopulationResult(const SimulationCascade::UserOutcome& user) {
  populations::UserResult result;
  result.name = SimulationCascade::UserName(user.userModel);
  result.succeeded = user.state == SimulationCascade::Succeeded;
  result.seconds = user.duration;
  result.reason = UserFailure(user);
  for (const SimulationCascade::TaskOutcome& task : user.tasks)
    result.tasks.push_back({task.id, task.name, task.state == SimulationCascade::Succeeded,
                            task.duration, TaskFailure(user, task)});
  result.person = personRecord(user.person);
  return result;
}

void AnalysisTally::Add(const SimulationCascade::UserOutcome& user) {
  const populations::UserResult result = PopulationResult(user);
  for (const populations::Draw& draw : result.person.draws)
    if (std::find(m_draws.begin(), m_draws.end(), draw.name) == m_draws.end())
      m_draws.push_back(draw.name);
  m_shares.Add(result);
  m_groups.Add(result);
  m_exclusion.Add(result);
  m_people.Add(result.person);
  ++m_users;
}

BatchAnalysis AnalysisTally::Analysis() const {
  BatchAnalysis analysis;
  analysis.users.count = m_users;
  analysis.draws = m_draws;
  analysis.shares = m_shares.Shares();
  analysis.groups = m_groups.Groups();
  analysis.exclusion = m_exclusion.Exclusion();
  analysis.people = m_people.Summary();
  return analysis;
}

BatchAnalysis AnalyseBatch(const std::vector<SimulationCascade::UserOutcome>& users) {
  AnalysisTally tally;
  for (const SimulationCascade::UserOutcome& user : users) tally.Add(user);
  return tally.Analysis();
}

}  // namespace host
