#pragma once
// The person a user-model file describes: sex, age and body size, from the optional "person"
// element of "uiModel", and the population the person was drawn from, from the optional
// "population" element that the population generator writes:
//
//   <person sex="female" age="34">
//     <stature value="1.624" unit="m"/>     <!-- "m", "cm" or "mm" -->
//     <mass value="64.5" unit="kg"/>
//     <mobilityAid value="manual wheelchair"/>  <!-- how the person gets about -->
//   </person>
//   <population name="Adults 18 to 85" size="1000" seed="1" index="17">
//     <draw name="shoulderFlexion" value="151.2" unit="deg"/> ...
//   </population>
//
// Every attribute and child is optional. A user without a stature is as tall as the standard man
// the humanoid describes (1.75 m), one without a mass as heavy (75 kg), one without a mobility aid
// walks unaided: a file without "person" is the standard man. This is the one reader of both
// elements: the human is built from what it reads, and a batch reports each user by the same
// values, carried with the user's results.
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "CopyPolicy.h"

class UserModelPerson {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(UserModelPerson);
  UserModelPerson() = default;

  // The standard man's stature (m) and mass (kg), whom the humanoid and avatar files describe.
  static constexpr double kStandardStature = 1.75;
  static constexpr double kStandardMass = 75.0;
  // Statures and masses outside these bounds are no person's (m, kg).
  static constexpr double kLowestStature = 0.5;
  static constexpr double kHighestStature = 2.75;
  static constexpr double kLowestMass = 2.0;
  static constexpr double kHighestMass = 650.0;
  static constexpr int kHighestAge = 150;

  // How the person gets about: on foot unaided, with a cane held in one hand, with a walker held
  // in both, or seated in a wheelchair the person pushes or drives.
  enum class MobilityAid { None, Cane, Walker, ManualWheelchair, PoweredWheelchair };
  // The aid's name as the file writes it: "none", "cane", "walker", "manual wheelchair" or
  // "powered wheelchair".
  static const char* MobilityAidName(MobilityAid aid);
  // The aid of that name; false for any other text (names are matched exactly).
  static bool MobilityAidOfName(const std::string& name, MobilityAid& aid);

  // One value the population drew for the person: its name, its value as written, its unit
  // (may be empty).
  struct Draw {
    std::string name;
    std::string value;
    std::string unit;
    bool operator==(const Draw& other) const {
      return name == other.name && value == other.value && unit == other.unit;
    }
  };

  // The "person" and "population" of the user model's root element ("uiModel"); `file` names it
  // in messages. Each ends with the fatal error "H0008" naming the value and the file:
  // - a sex other than "female" or "male";
  // - an age that is not a whole number of years from 0 to 150 in plain decimals ("40", also
  //   "40.0"; not "4e1", "+40" or " 40");
  // - a stature or mass that is not a number in plain decimals (digits with at most one decimal
  //   point, a minus sign before them at most: not "+1.5", "0x1.8p0", "1e2", "inf"), that has no
  //   unit or an unknown one, or lies outside the bounds above;
  // - a population's size or index that is not a whole number from 1, or a seed that is not a
  //   whole number, in plain decimals; a draw without a name;
  // - a mobility aid other than the five names above;
  // - a "person" or "population" given twice, or a "stature", "mass" or "mobilityAid" given twice
  //   in one person.
  static UserModelPerson FromUserModel(xercesc::DOMElement* root, const std::string& file);

  // Every value, as a record that carries the person elsewhere (a batch's results) holds them:
  // "" and -1 where not given.
  struct Values {
    bool given = false;  // the file gives a "person" or "population" element
    std::string sex;
    int age = -1;
    double stature = -1.0;
    double mass = -1.0;
    std::string mobilityAid;  // the aid's name, empty when not given (no aid)
    std::string population;
    long populationSize = -1;
    bool hasPopulationSeed = false;
    long populationSeed = 0;
    long populationIndex = -1;
    std::vector<Draw> draws;
    bool operator==(const Values& other) const;
  };
  const Values& GetValues() const { return m_values; }
  // The person of these values; false, leaving the person as it was, where a value is one that
  // FromUserModel refuses (a sex other than the two, an age, stature, mass, size or index out of
  // range and not -1, an unknown mobility aid, a draw without a name).
  bool SetValues(const Values& values);

  bool IsGiven() const { return m_values.given; }
  const std::string& GetSex() const { return m_values.sex; }  // "female", "male" or empty
  int GetAge() const { return m_values.age; }                 // years; -1 when not given
  bool HasStature() const { return m_values.stature > 0.0; }
  bool HasMass() const { return m_values.mass > 0.0; }
  // The stature (m) and mass (kg), the standard man's when the file gives none.
  double GetStature() const { return HasStature() ? m_values.stature : kStandardStature; }
  double GetMass() const { return HasMass() ? m_values.mass : kStandardMass; }
  // The aid the person gets about with; None when the file names none.
  MobilityAid GetMobilityAid() const;
  bool UsesWheelchair() const {
    const MobilityAid aid = GetMobilityAid();
    return aid == MobilityAid::ManualWheelchair || aid == MobilityAid::PoweredWheelchair;
  }
  // The factor that makes the standard man as tall as this person.
  double GetBodyScale() const { return GetStature() / kStandardStature; }

 private:
  void readPerson(xercesc::DOMElement* person, const std::string& file);
  void readPopulation(xercesc::DOMElement* population, const std::string& file);

  Values m_values;
};
