#include "Human/UserModel/UserModelPerson.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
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

// The whole text as a finite number; false for anything else (empty, junk after it, "nan").
bool wholeNumber(const std::string& text, double& value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && errno == 0 && std::isfinite(value);
}

// The child's value in the base unit of `units`, or -1 when the child is not there.
double measure(DOMElement* person, const char* child, const std::vector<Unit>& units, double lowest,
               double highest, const std::string& file) {
  DOMElement* element = SimXml::GetSubElement(person, child, 0);
  if (!element) return -1.0;
  const std::string text = SimXml::GetElementAttribute(element, "value");
  const std::string unit = SimXml::GetElementAttribute(element, "unit");
  const std::string named = std::string(child) + " \"" + text + "\"";
  double value = 0.0;
  if (!wholeNumber(text, value)) refuse(named + " is not a number", file);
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

}  // namespace

UserModelPerson UserModelPerson::FromUserModel(DOMElement* root, const std::string& file) {
  UserModelPerson person;
  DOMElement* element = root ? SimXml::GetSubElement(root, "person", 0) : nullptr;
  if (!element) return person;
  person.m_sex = SimXml::GetElementAttribute(element, "sex");
  if (!person.m_sex.empty() && person.m_sex != "female" && person.m_sex != "male")
    refuse("sex \"" + person.m_sex + "\" is neither \"female\" nor \"male\"", file);
  const std::string age = SimXml::GetElementAttribute(element, "age");
  if (!age.empty()) {
    double years = 0.0;
    if (!wholeNumber(age, years) || years != std::floor(years) || years < 0.0 || years > 150.0)
      refuse("age \"" + age + "\" is not a whole number of years from 0 to 150", file);
    person.m_age = static_cast<int>(years);
  }
  person.m_stature = measure(element, "stature", {{"m", 1.0}, {"cm", 0.01}, {"mm", 0.001}},
                             kLowestStature, kHighestStature, file);
  person.m_mass = measure(element, "mass", {{"kg", 1.0}}, kLowestMass, kHighestMass, file);
  return person;
}
