#include "PeopleSummary.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace populations {

namespace {

// The text as a number, when it is one in plain decimal form.
bool numberOf(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const std::from_chars_result read = std::from_chars(text.data(), end, value);
  return read.ec == std::errc() && read.ptr == end && std::isfinite(value);
}

struct Accumulator {
  Spread spread;
  double sum = 0.0;
  void add(double value) {
    if (spread.users == 0) spread.lowest = spread.highest = value;
    spread.lowest = std::min(spread.lowest, value);
    spread.highest = std::max(spread.highest, value);
    sum += value;
    ++spread.users;
  }
};

}  // namespace

PeopleSummary SummarisePeople(const std::vector<UserResult>& users) {
  PeopleSummary summary;
  summary.users = static_cast<long>(users.size());
  std::vector<Accumulator> measures(3);
  measures[0].spread.name = "age";
  measures[0].spread.unit = "years";
  measures[1].spread.name = "stature";
  measures[1].spread.unit = "m";
  measures[2].spread.name = "mass";
  measures[2].spread.unit = "kg";
  for (const UserResult& user : users) {
    const PersonRecord& person = user.person;
    summary.female += person.sex == "female";
    summary.male += person.sex == "male";
    if (person.HasAge()) measures[0].add(person.age);
    if (person.HasStature()) measures[1].add(person.stature);
    if (person.HasMass()) measures[2].add(person.mass);
    if (!person.population.empty() || person.populationSize > 0) {
      auto origin = std::find_if(
          summary.populations.begin(), summary.populations.end(), [&](const PopulationOrigin& o) {
            return o.name == person.population && o.size == person.populationSize &&
                   o.seed == person.populationSeed;
          });
      if (origin == summary.populations.end())
        origin = summary.populations.insert(
            origin, {person.population, person.populationSize, person.populationSeed, 0});
      ++origin->users;
    }
    for (const Draw& draw : person.draws) {
      auto measure = std::find_if(measures.begin() + 3, measures.end(),
                                  [&](const Accumulator& a) { return a.spread.name == draw.name; });
      if (measure == measures.end()) {
        measures.emplace_back();
        measures.back().spread.name = draw.name;
        measures.back().spread.unit = draw.unit;
        measure = measures.end() - 1;
      }
      double value = 0.0;
      if (numberOf(draw.value, value))
        measure->add(value);
      else
        ++measure->spread.counts[draw.value];
    }
  }
  for (Accumulator& measure : measures) {
    if (measure.spread.users == 0 && measure.spread.counts.empty()) continue;
    if (measure.spread.users > 0)
      measure.spread.mean = measure.sum / static_cast<double>(measure.spread.users);
    summary.spreads.push_back(measure.spread);
  }
  return summary;
}

std::string PopulationsText(const PeopleSummary& summary) {
  std::string text;
  for (const PopulationOrigin& origin : summary.populations) {
    text += (text.empty() ? "" : "; ") + (origin.name.empty() ? "unnamed" : origin.name);
    std::string drawn;
    if (origin.size > 0) drawn = std::to_string(origin.size) + " people";
    if (origin.seed >= 0)
      drawn += (drawn.empty() ? "" : " ") + std::string("drawn with seed ") +
               std::to_string(origin.seed);
    if (!drawn.empty()) text += " (" + drawn + ")";
  }
  return text;
}

}  // namespace populations
