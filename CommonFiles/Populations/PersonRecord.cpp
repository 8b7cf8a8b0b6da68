#include "PersonRecord.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>

#include <tinyxml.h>

namespace populations {

namespace {

// The attribute as a plain decimal number (no blanks, no junk); false when it is not one.
bool number(const TiXmlElement* element, const char* name, double& value) {
  const char* text = element ? element->Attribute(name) : nullptr;
  if (!text || !*text) return false;
  const char* end = text + std::char_traits<char>::length(text);
  const std::from_chars_result read = std::from_chars(text, end, value);
  return read.ec == std::errc() && read.ptr == end && std::isfinite(value);
}

bool wholeNumber(const TiXmlElement* element, const char* name, long& value) {
  const char* text = element ? element->Attribute(name) : nullptr;
  if (!text || !*text) return false;
  const char* end = text + std::char_traits<char>::length(text);
  const std::from_chars_result read = std::from_chars(text, end, value);
  return read.ec == std::errc() && read.ptr == end;
}

std::string text(const TiXmlElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return value ? value : "";
}

// A measure's value in the unit the record keeps, from its own unit; -1 when the value, the unit
// or the range is wrong.
double measure(const TiXmlElement* element,
               std::initializer_list<std::pair<const char*, double>> units, double lowest,
               double highest) {
  double value = 0.0;
  if (!element || !number(element, "value", value)) return -1.0;
  const std::string unit = text(element, "unit");
  for (const auto& known : units)
    if (unit == known.first) {
      const double kept = value * known.second;
      return kept >= lowest && kept <= highest ? kept : -1.0;
    }
  return -1.0;
}

void readPerson(const TiXmlElement* person, PersonRecord& record) {
  const std::string sex = text(person, "sex");
  if (sex == "female" || sex == "male") record.sex = sex;
  long age = -1;
  if (wholeNumber(person, "age", age) && age >= 0 && age <= 150) record.age = static_cast<int>(age);
  record.stature = measure(person->FirstChildElement("stature"),
                           {{"m", 1.0}, {"cm", 0.01}, {"mm", 0.001}}, 0.5, 2.75);
  record.mass = measure(person->FirstChildElement("mass"), {{"kg", 1.0}}, 2.0, 650.0);
}

void readPopulation(const TiXmlElement* population, PersonRecord& record) {
  record.population = text(population, "name");
  long value = 0;
  if (wholeNumber(population, "size", value) && value >= 1) record.populationSize = value;
  if (wholeNumber(population, "seed", value)) record.populationSeed = value;
  if (wholeNumber(population, "index", value) && value >= 1) record.index = value;
  for (const TiXmlElement* draw = population->FirstChildElement("draw"); draw;
       draw = draw->NextSiblingElement("draw")) {
    const std::string name = text(draw, "name");
    if (!name.empty()) record.draws.push_back({name, text(draw, "value"), text(draw, "unit")});
  }
}

}  // namespace

PersonRecord ParsePersonRecord(const std::string& content) {
  PersonRecord record;
  TiXmlDocument document;
  document.Parse(content.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) return record;
  const TiXmlElement* root = document.RootElement();
  if (!root || std::string(root->Value()) != "uiModel") return record;
  if (const TiXmlElement* person = root->FirstChildElement("person")) readPerson(person, record);
  if (const TiXmlElement* population = root->FirstChildElement("population"))
    readPopulation(population, record);
  return record;
}

PersonRecord ReadPersonRecord(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return PersonRecord();
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParsePersonRecord(content);
}

}  // namespace populations
