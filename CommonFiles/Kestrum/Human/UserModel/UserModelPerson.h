#pragma once
// The person a user-model file describes: sex, age and body size, from the optional "person"
// element of "uiModel":
//
//   <person sex="female" age="34">
//     <stature value="1.624" unit="m"/>     <!-- "m", "cm" or "mm" -->
//     <mass value="64.5" unit="kg"/>
//   </person>
//
// Every attribute and child is optional. A user without a stature is as tall as the standard man
// the humanoid describes (1.75 m), one without a mass as heavy (75 kg): a file without "person"
// is the standard man.
#include <string>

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

  // The "person" of the user model's root element ("uiModel"); `file` names it in messages. A
  // sex other than "female" or "male", an age that is not a whole number of years from 0 to 150,
  // or a stature or mass that is not a number, has no unit or an unknown one, or lies outside
  // the bounds above ends with the fatal error "H0008" naming the value and the file.
  static UserModelPerson FromUserModel(xercesc::DOMElement* root, const std::string& file);

  const std::string& GetSex() const { return m_sex; }  // "female", "male" or empty
  int GetAge() const { return m_age; }                 // years; -1 when not given
  bool HasStature() const { return m_stature > 0.0; }
  bool HasMass() const { return m_mass > 0.0; }
  // The stature (m) and mass (kg), the standard man's when the file gives none.
  double GetStature() const { return HasStature() ? m_stature : kStandardStature; }
  double GetMass() const { return HasMass() ? m_mass : kStandardMass; }
  // The factor that makes the standard man as tall as this person.
  double GetBodyScale() const { return GetStature() / kStandardStature; }

 private:
  std::string m_sex;
  int m_age = -1;
  double m_stature = -1.0;
  double m_mass = -1.0;
};
