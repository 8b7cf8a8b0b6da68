#pragma once
// The person a user-model file describes, as the population analysis groups users by it: the
// optional "person" element (sex, age, stature, mass) and the optional "population" element that
// the population generator writes (the description's name, its size and seed, the person's index
// and each value drawn for the person), both children of the root "uiModel".
//
//   <person sex="female" age="34"><stature value="1.624" unit="m"/><mass value="64.5" unit="kg"/>
//   </person>
//   <population name="Adults 18 to 85" size="1000" seed="1" index="17">
//     <draw name="shoulderFlexion" value="151.2" unit="deg"/> ...
//   </population>
//
// The reader is tolerant: a file that cannot be read or parsed, a missing element or attribute,
// and a value that is not what the element allows (a sex other than "female" or "male", an age
// that is not a whole number from 0 to 150, a stature or mass without a known unit or outside
// 0.5-2.75 m or 2-650 kg) leave that value unknown; the simulation core refuses such a file with
// its numbered error before any user runs. Draws keep their value and unit as text. Raises no
// numbered message.
#include <string>
#include <vector>

namespace populations {

// One value drawn for the person: its name, its value as written, its unit (may be empty).
struct Draw {
  std::string name;
  std::string value;
  std::string unit;
};

struct PersonRecord {
  std::string sex;        // "female", "male", or empty: not given
  int age = -1;           // whole years; -1: not given
  double stature = -1.0;  // metres; -1: not given
  double mass = -1.0;     // kilograms; -1: not given
  // The population the person was drawn from; empty name and -1: not given.
  std::string population;
  long populationSize = -1;
  long populationSeed = -1;
  long index = -1;
  std::vector<Draw> draws;  // in the file's order

  bool HasSex() const { return !sex.empty(); }
  bool HasAge() const { return age >= 0; }
  bool HasStature() const { return stature > 0.0; }
  bool HasMass() const { return mass > 0.0; }
};

// The person of a user model's text; see above.
PersonRecord ParsePersonRecord(const std::string& text);
// The person of a user-model file; an unreadable file gives a person with nothing known.
PersonRecord ReadPersonRecord(const std::string& path);

}  // namespace populations
