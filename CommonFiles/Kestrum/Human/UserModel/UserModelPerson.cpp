#include "Human/UserModel/UserModelPerson.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"

using xercesc::DOMElement;

namespace {

struct Unit {
  const char* name;
  double factor;  // to metres or kilograms
};

[[noreturn]] void refuse(const std::string& what, const std::string& file) {
  KestrumObject::SimLogError("H0008: the user model's " + what + " in \"" + file + "\"");
}

// Whether the text is a number in plain decimals: digits with at most one decimal point between
// digits, a minus sign before them at most. No blank, plus sign, exponent, hexadecimal digits or
// "inf": what a person's file is written with, read the same by every program.
bool plainDecimal(const std::string& text, bool fraction) {
  std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t first = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == first) return false;
  if (fraction && at < text.size() && text[at] == '.') {
    const std::size_t point = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == point) return false;
  }
  return at == text.size();
}

// The text in plain decimals as a finite number; false for anything else.
bool decimal(const std::string& text, double& value) {
  if (!plainDecimal(text, true)) return false;
  const std::from_chars_result read =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return read.ec == std::errc() && read.ptr == text.data() + text.size() && std::isfinite(value);
}

// The text in plain decimals, without a decimal point, as a whole number; false for anything
// else, and for a number too large.
bool whole(const std::string& text, long& value) {
  if (!plainDecimal(text, false)) return false;
  const std::from_chars_result read =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return read.ec == std::errc() && read.ptr == text.data() + text.size();
}

// The only child element named `child`, or null; two or more end with "H0008".
DOMElement* onlyChild(DOMElement* parent, const char* child, const std::string& within,
                      const std::string& file) {
  const std::vector<DOMElement*> found = SimXml::GetSubElements(parent, child);
  if (found.size() > 1)
    refuse(within + "\"" + child + "\" is given " + std::to_string(found.size()) +
               " times, where one is read",
           file);
  return found.empty() ? nullptr : found.front();
}

// The child's value in the base unit of `units`, or -1 when the child is not there.
double measure(DOMElement* person, const char* child, const std::vector<Unit>& units, double lowest,
               double highest, const std::string& file) {
  DOMElement* element = onlyChild(person, child, "person's ", file);
  if (!element) return -1.0;
  const std::string text = SimXml::GetElementAttribute(element, "value");
  const std::string unit = SimXml::GetElementAttribute(element, "unit");
  const std::string named = std::string(child) + " \"" + text + "\"";
  double value = 0.0;
  if (!decimal(text, value)) refuse(named + " is not a number in plain decimals", file);
  std::string known;
  for (const Unit& u : units) {
    known += std::string(known.empty() ? "" : " or ") + "\"" + u.name + "\"";
    if (unit == u.name) {
      value *= u.factor;
      if (value < lowest || value > highest)
        refuse(named + " " + unit + " lies outside " + SimXml::NumberText(lowest) + " to " +
                   SimXml::NumberText(highest) + " " + units[0].name,
               file);
      return value;
    }
  }
  if (unit.empty()) refuse(named + " has no unit (" + known + ")", file);
  refuse(named + " has the unknown unit \"" + unit + "\" (" + known + ")", file);
}

constexpr const char* kAidNames[] = {"none", "cane", "walker", "manual wheelchair",
                                     "powered wheelchair"};

bool inBounds(double value, double lowest, double highest) {
  return value == -1.0 || (value >= lowest && value <= highest);
}

}  // namespace

bool UserModelPerson::Values::operator==(const Values& other) const {
  return given == other.given && sex == other.sex && age == other.age && stature == other.stature &&
         mass == other.mass && mobilityAid == other.mobilityAid && population == other.population &&
         populationSize == other.populationSize && hasPopulationSeed == other.hasPopulationSeed &&
         populationSeed == other.populationSeed && populationIndex == other.populationIndex &&
         draws == other.draws;
}

void UserModelPerson::readPerson(DOMElement* element, const std::string& file) {
  m_values.sex = SimXml::GetElementAttribute(element, "sex");
  if (!m_values.sex.empty() && m_values.sex != "female" && m_values.sex != "male")
    refuse("sex \"" + m_values.sex + "\" is neither \"female\" nor \"male\"", file);
  const std::string age = SimXml::GetElementAttribute(element, "age");
  if (!age.empty()) {
    // "40.0" is forty years written as a decimal; "40.5" is not a whole number of years.
    double years = 0.0;
    if (!decimal(age, years) || years != std::floor(years) || years < 0.0 || years > kHighestAge)
      refuse("age \"" + age + "\" is not a whole number of years from 0 to 150 in plain decimals",
             file);
    m_values.age = static_cast<int>(years);
  }
  m_values.stature = measure(element, "stature", {{"m", 1.0}, {"cm", 0.01}, {"mm", 0.001}},
                             kLowestStature, kHighestStature, file);
  m_values.mass = measure(element, "mass", {{"kg", 1.0}}, kLowestMass, kHighestMass, file);
  if (DOMElement* aid = onlyChild(element, "mobilityAid", "person's ", file)) {
    const std::string name = SimXml::GetElementAttribute(aid, "value");
    MobilityAid known = MobilityAid::None;
    if (!MobilityAidOfName(name, known))
      refuse("mobility aid \"" + name +
                 "\" is none of \"none\", \"cane\", \"walker\", \"manual wheelchair\" and "
                 "\"powered wheelchair\"",
             file);
    m_values.mobilityAid = name;
  }
}

const char* UserModelPerson::MobilityAidName(MobilityAid aid) {
  return kAidNames[static_cast<int>(aid)];
}

bool UserModelPerson::MobilityAidOfName(const std::string& name, MobilityAid& aid) {
  for (int i = 0; i < static_cast<int>(std::size(kAidNames)); ++i)
    if (name == kAidNames[i]) {
      aid = static_cast<MobilityAid>(i);
      return true;
    }
  return false;
}

UserModelPerson::MobilityAid UserModelPerson::GetMobilityAid() const {
  MobilityAid aid = MobilityAid::None;
  MobilityAidOfName(m_values.mobilityAid, aid);
  return aid;
}

void UserModelPerson::readPopulation(DOMElement* element, const std::string& file) {
  m_values.population = SimXml::GetElementAttribute(element, "name");
  const auto number = [&](const char* name, long lowest, long& value) {
    const std::string text = SimXml::GetElementAttribute(element, name);
    if (text.empty()) return false;
    if (!whole(text, value) || value < lowest)
      refuse(std::string("population's ") + name + " \"" + text + "\" is not a whole number" +
                 (lowest > 0 ? " from 1" : "") + " in plain decimals",
             file);
    return true;
  };
  number("size", 1, m_values.populationSize);
  m_values.hasPopulationSeed = number("seed", LONG_MIN, m_values.populationSeed);
  number("index", 1, m_values.populationIndex);
  for (DOMElement* draw : SimXml::GetSubElements(element, "draw")) {
    const std::string name = SimXml::GetElementAttribute(draw, "name");
    if (name.empty()) refuse("population's draw without a name", file);
    m_values.draws.push_back({name, SimXml::GetElementAttribute(draw, "value"),
                              SimXml::GetElementAttribute(draw, "unit")});
  }
}

UserModelPerson UserModelPerson::FromUserModel(DOMElement* root, const std::string& file) {
  UserModelPerson person;
  if (!root) return person;
  DOMElement* element = onlyChild(root, "person", "", file);
  DOMElement* population = onlyChild(root, "population", "", file);
  person.m_values.given = element || population;
  if (element) person.readPerson(element, file);
  if (population) person.readPopulation(population, file);
  return person;
}

bool UserModelPerson::SetValues(const Values& values) {
  MobilityAid aid = MobilityAid::None;
  const bool sound = (values.sex.empty() || values.sex == "female" || values.sex == "male") &&
                     (values.age == -1 || (values.age >= 0 && values.age <= kHighestAge)) &&
                     inBounds(values.stature, kLowestStature, kHighestStature) &&
                     inBounds(values.mass, kLowestMass, kHighestMass) &&
                     (values.mobilityAid.empty() || MobilityAidOfName(values.mobilityAid, aid)) &&
                     (values.populationSize == -1 || values.populationSize >= 1) &&
                     (values.populationIndex == -1 || values.populationIndex >= 1);
  for (const Draw& draw : values.draws)
    if (draw.name.empty()) return false;
  if (sound) m_values = values;
  return sound;
}
