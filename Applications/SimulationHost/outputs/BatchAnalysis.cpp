#include "outputs/BatchAnalysis.h"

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

std::vector<populations::UserResult> PopulationResults(
    const std::vector<SimulationCascade::UserOutcome>& users) {
  std::vector<populations::UserResult> results;
  results.reserve(users.size());
  for (const SimulationCascade::UserOutcome& user : users) {
    populations::UserResult result;
    result.name = SimulationCascade::UserName(user.userModel);
    result.succeeded = user.state == SimulationCascade::Succeeded;
    result.seconds = user.duration;
    result.reason = UserFailure(user);
    for (const SimulationCascade::TaskOutcome& task : user.tasks)
      result.tasks.push_back({task.id, task.name, task.state == SimulationCascade::Succeeded,
                              task.duration, TaskFailure(user, task)});
    result.person = personRecord(user.person);
    results.push_back(std::move(result));
  }
  return results;
}

BatchAnalysis AnalyseBatch(const std::vector<SimulationCascade::UserOutcome>& users) {
  BatchAnalysis analysis;
  analysis.users = PopulationResults(users);
  analysis.shares = populations::PopulationShares(analysis.users);
  analysis.groups = populations::GroupShares(analysis.users);
  analysis.exclusion = populations::ExclusionByCapability(analysis.users);
  analysis.people = populations::SummarisePeople(analysis.users);
  return analysis;
}

}  // namespace host
