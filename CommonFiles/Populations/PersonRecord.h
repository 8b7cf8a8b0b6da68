#pragma once
// The person a user model describes, as the population analysis groups users by it: sex, age,
// stature and mass, the mobility aid the person gets about with, and the population the person
// was drawn from (the description's name, its size and seed, the person's index and each value
// drawn for the person, kept as written). The host fills it from what the user's run read of the
// user model (the simulation core's one reader of its "person" and "population" elements), so
// that the analysis reports each user by the body the user was simulated with.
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
  // "none", "cane", "walker", "manual wheelchair", "powered wheelchair"; empty: not given, which
  // is no aid (the person walks unaided).
  std::string mobilityAid;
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
  bool NamesMobilityAid() const { return !mobilityAid.empty(); }
  // The aid as the outputs name it: "none" for a person who names none.
  std::string MobilityAidText() const { return mobilityAid.empty() ? "none" : mobilityAid; }
};

}  // namespace populations
