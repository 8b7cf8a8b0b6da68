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

}  // namespace

PeopleSummary SummarisePeople(const std::vector<UserResult>& users) {
  PeopleTally tally;
  for (const UserResult& user : users) tally.Add(user.person);
  return tally.Summary();
}

void PeopleTally::Accumulator::add(double value) {
  if (spread.users == 0) spread.lowest = spread.highest = value;
  spread.lowest = std::min(spread.lowest, value);
  spread.highest = std::max(spread.highest, value);
  sum += value;
  ++spread.users;
}

PeopleTally::PeopleTally() : m_measures(3) {
  m_measures[0].spread.name = "age";
  m_measures[0].spread.unit = "years";
  m_measures[1].spread.name = "stature";
  m_measures[1].spread.unit = "m";
  m_measures[2].spread.name = "mass";
  m_measures[2].spread.unit = "kg";
}

void PeopleTally::Add(const PersonRecord& person) {
  PeopleSummary& summary = m_summary;
  std::vector<Accumulator>& measures = m_measures;
  ++summary.users;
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

PeopleSummary PeopleTally::Summary() const {
  PeopleSummary summary = m_summary;
  for (const Accumulator& measure : m_measures) {
    if (measure.spread.users == 0 && measure.spread.counts.empty()) continue;
    Spread spread = measure.spread;
    if (spread.users > 0) spread.mean = measure.sum / static_cast<double>(spread.users);
    summary.spreads.push_back(spread);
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
