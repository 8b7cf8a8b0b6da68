// The person of a user-model file: sex, age, stature and mass with their units, and the refusal
// of every value that describes nobody.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/SimXml.h"
#include "Human/UserModel/UserModelPerson.h"
#include "TestSupport.h"
#include "tests/support/FatalMessages.h"

namespace {

// The person of a user model holding only `person` (the element's text, or none).
UserModelPerson personOf(const std::string& person) {
  SimXml::InitializeXml();
  const std::string file = "person.usi";
  std::ofstream(file) << "<uiModel>" + person + "<capabilityModel/></uiModel>";
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, file, 0);
  return UserModelPerson::FromUserModel(root, file);
}

}  // namespace

TEST(UserModelPerson, ReadsSexAgeAndBodySizeInEveryUnit) {
  vantor::test::ScopedWorkDir dir;
  const UserModelPerson standard = personOf("");
  EXPECT_EQ(standard.GetSex(), "");
  EXPECT_EQ(standard.GetAge(), -1);
  EXPECT_FALSE(standard.HasStature());
  EXPECT_FALSE(standard.HasMass());
  EXPECT_DOUBLE_EQ(standard.GetStature(), 1.75);
  EXPECT_DOUBLE_EQ(standard.GetMass(), 75.0);
  EXPECT_DOUBLE_EQ(standard.GetBodyScale(), 1.0);

  const struct {
    const char* stature;
    double metres;
  } units[] = {{"value=\"1.624\" unit=\"m\"", 1.624},
               {"value=\"162.4\" unit=\"cm\"", 1.624},
               {"value=\"1624\" unit=\"mm\"", 1.624},
               {"value=\"0.5\" unit=\"m\"", 0.5},
               {"value=\"2.75\" unit=\"m\"", 2.75}};
  for (const auto& u : units) {
    const UserModelPerson person =
        personOf(std::string("<person sex=\"female\" age=\"34\"><stature ") + u.stature +
                 "/><mass value=\"64.5\" unit=\"kg\"/></person>");
    EXPECT_EQ(person.GetSex(), "female");
    EXPECT_EQ(person.GetAge(), 34);
    EXPECT_NEAR(person.GetStature(), u.metres, 1e-12) << u.stature;
    EXPECT_NEAR(person.GetBodyScale(), u.metres / 1.75, 1e-12) << u.stature;
    EXPECT_DOUBLE_EQ(person.GetMass(), 64.5);
  }
  // Each part alone: what is missing is the standard man's.
  const UserModelPerson tall = personOf("<person><stature value=\"1.9\" unit=\"m\"/></person>");
  EXPECT_DOUBLE_EQ(tall.GetMass(), 75.0);
  EXPECT_FALSE(tall.HasMass());
  const UserModelPerson heavy =
      personOf("<person sex=\"male\"><mass value=\"90\" unit=\"kg\"/></person>");
  EXPECT_DOUBLE_EQ(heavy.GetStature(), 1.75);
  EXPECT_EQ(heavy.GetSex(), "male");
}

// How the person gets about: each aid by its name, no aid where the file names none or "none".
TEST(UserModelPerson, ReadsTheMobilityAid) {
  vantor::test::ScopedWorkDir dir;
  using Aid = UserModelPerson::MobilityAid;
  const struct {
    const char* person;
    Aid aid;
    bool wheelchair;
  } cases[] = {
      {"", Aid::None, false},
      {"<person sex=\"male\"/>", Aid::None, false},
      {"<person><mobilityAid value=\"none\"/></person>", Aid::None, false},
      {"<person><mobilityAid value=\"cane\"/></person>", Aid::Cane, false},
      {"<person><mobilityAid value=\"walker\"/></person>", Aid::Walker, false},
      {"<person><mobilityAid value=\"manual wheelchair\"/></person>", Aid::ManualWheelchair, true},
      {"<person><mobilityAid value=\"powered wheelchair\"/></person>", Aid::PoweredWheelchair,
       true},
  };
  for (const auto& c : cases) {
    const UserModelPerson person = personOf(c.person);
    EXPECT_EQ(person.GetMobilityAid(), c.aid) << c.person;
    EXPECT_EQ(person.UsesWheelchair(), c.wheelchair) << c.person;
    // The record carries the aid as written, and makes the same person again.
    UserModelPerson copy;
    EXPECT_TRUE(copy.SetValues(person.GetValues())) << c.person;
    EXPECT_EQ(copy.GetMobilityAid(), c.aid) << c.person;
    Aid named = Aid::None;
    EXPECT_TRUE(UserModelPerson::MobilityAidOfName(UserModelPerson::MobilityAidName(c.aid), named));
    EXPECT_EQ(named, c.aid);
  }
}

TEST(UserModelPerson, RefusesValuesThatDescribeNobody) {
  vantor::test::ScopedWorkDir dir;
  const struct {
    const char* person;
    const char* message;
  } cases[] = {
      {"<person><stature value=\"1.62\"/></person>",
       "H0008: the user model's stature \"1.62\" has no unit (\"m\" or \"cm\" or \"mm\")"},
      {"<person><stature value=\"1.62\" unit=\"ft\"/></person>",
       "H0008: the user model's stature \"1.62\" has the unknown unit \"ft\""},
      {"<person><stature value=\"tall\" unit=\"m\"/></person>",
       "H0008: the user model's stature \"tall\" is not a number"},
      {"<person><stature value=\"1.62m\" unit=\"m\"/></person>",
       "H0008: the user model's stature \"1.62m\" is not a number"},
      {"<person><stature value=\"nan\" unit=\"m\"/></person>",
       "H0008: the user model's stature \"nan\" is not a number"},
      {"<person><stature value=\"\" unit=\"m\"/></person>",
       "H0008: the user model's stature \"\" is not a number"},
      {"<person><stature value=\"3\" unit=\"m\"/></person>",
       "H0008: the user model's stature \"3\" m lies outside 0.5 to 2.75 m"},
      {"<person><stature value=\"162\" unit=\"m\"/></person>",
       "H0008: the user model's stature \"162\" m lies outside"},
      {"<person><stature value=\"1.62\" unit=\"mm\"/></person>",
       "H0008: the user model's stature \"1.62\" mm lies outside"},
      {"<person><stature value=\"-1.7\" unit=\"m\"/></person>",
       "H0008: the user model's stature \"-1.7\" m lies outside"},
      {"<person><mass value=\"64\"/></person>",
       "H0008: the user model's mass \"64\" has no unit (\"kg\")"},
      {"<person><mass value=\"64\" unit=\"lb\"/></person>",
       "H0008: the user model's mass \"64\" has the unknown unit \"lb\""},
      {"<person><mass value=\"0\" unit=\"kg\"/></person>",
       "H0008: the user model's mass \"0\" kg lies outside 2 to 650 kg"},
      {"<person><mass value=\"1e9\" unit=\"kg\"/></person>",
       "H0008: the user model's mass \"1e9\" is not a number in plain decimals"},
      {"<person><mass value=\"inf\" unit=\"kg\"/></person>",
       "H0008: the user model's mass \"inf\" is not a number"},
      {"<person sex=\"f\"/>", "H0008: the user model's sex \"f\" is neither"},
      {"<person age=\"34.5\"/>", "H0008: the user model's age \"34.5\" is not a whole number"},
      {"<person age=\"-3\"/>", "H0008: the user model's age \"-3\" is not a whole number"},
      {"<person age=\"old\"/>", "H0008: the user model's age \"old\" is not a whole number"},
      // Numbers other than plain decimals, which programs read differently or not at all.
      {"<person><stature value=\"+1.5\" unit=\"m\"/></person>",
       "H0008: the user model's stature \"+1.5\" is not a number in plain decimals"},
      {"<person><stature value=\"0x1.8p0\" unit=\"m\"/></person>",
       "H0008: the user model's stature \"0x1.8p0\" is not a number in plain decimals"},
      {"<person><stature value=\"1.5e0\" unit=\"m\"/></person>",
       "H0008: the user model's stature \"1.5e0\" is not a number in plain decimals"},
      {"<person><stature value=\" 1.5\" unit=\"m\"/></person>",
       "H0008: the user model's stature \" 1.5\" is not a number in plain decimals"},
      {"<person><stature value=\"1.\" unit=\"m\"/></person>",
       "H0008: the user model's stature \"1.\" is not a number in plain decimals"},
      {"<person><mass value=\".5e2\" unit=\"kg\"/></person>",
       "H0008: the user model's mass \".5e2\" is not a number in plain decimals"},
      {"<person age=\"1e2\"/>",
       "H0008: the user model's age \"1e2\" is not a whole number of years from 0 to 150 in plain "
       "decimals"},
      {"<person age=\"+40\"/>", "H0008: the user model's age \"+40\" is not a whole number"},
      {"<person age=\"0x28\"/>", "H0008: the user model's age \"0x28\" is not a whole number"},
      // An element given twice, which a reader of the first alone would read otherwise.
      {"<person><stature value=\"1.5\" unit=\"m\"/><stature value=\"1.9\" unit=\"m\"/></person>",
       "H0008: the user model's person's \"stature\" is given 2 times, where one is read"},
      {"<person><mass value=\"50\" unit=\"kg\"/><mass value=\"90\" unit=\"kg\"/></person>",
       "H0008: the user model's person's \"mass\" is given 2 times"},
      {"<person sex=\"male\"/><person sex=\"female\"/>",
       "H0008: the user model's \"person\" is given 2 times"},
      {"<population name=\"a\"/><population name=\"b\"/>",
       "H0008: the user model's \"population\" is given 2 times"},
      // A population's numbers, and a draw without a name.
      {"<population size=\"1e3\"/>",
       "H0008: the user model's population's size \"1e3\" is not a whole number from 1"},
      {"<population size=\"0\"/>",
       "H0008: the user model's population's size \"0\" is not a whole number from 1"},
      {"<population index=\"17.0\"/>",
       "H0008: the user model's population's index \"17.0\" is not a whole number from 1"},
      {"<population seed=\"+1\"/>",
       "H0008: the user model's population's seed \"+1\" is not a whole number in plain"},
      {"<population seed=\"99999999999999999999\"/>",
       "H0008: the user model's population's seed \"99999999999999999999\" is not a whole"},
      {"<population><draw value=\"1\"/></population>",
       "H0008: the user model's population's draw without a name"},
      // A mobility aid is one of five names, written exactly, once.
      {"<person><mobilityAid value=\"wheelchair\"/></person>",
       "H0008: the user model's mobility aid \"wheelchair\" is none of \"none\", \"cane\""},
      {"<person><mobilityAid value=\"Cane\"/></person>",
       "H0008: the user model's mobility aid \"Cane\" is none of"},
      {"<person><mobilityAid value=\"manual  wheelchair\"/></person>",
       "H0008: the user model's mobility aid \"manual  wheelchair\" is none of"},
      {"<person><mobilityAid value=\" walker\"/></person>",
       "H0008: the user model's mobility aid \" walker\" is none of"},
      {"<person><mobilityAid/></person>", "H0008: the user model's mobility aid \"\" is none of"},
      {"<person><mobilityAid value=\"cane\"/><mobilityAid value=\"cane\"/></person>",
       "H0008: the user model's person's \"mobilityAid\" is given 2 times"},
  };
  for (const auto& c : cases) {
    const std::string message = kestrumtest::FatalMessageOf([&] { personOf(c.person); });
    EXPECT_EQ(message.rfind(std::string("ERROR ") + c.message, 0), 0u) << c.person << "\n"
                                                                       << message;
    EXPECT_NE(message.find("person.usi"), std::string::npos) << message;
  }
}

// What the population generator writes (tools/datagen/population.py) reads as written; an age
// written as a decimal of whole years is that age; a population's seed may be negative.
TEST(UserModelPerson, ReadsThePersonAndThePopulationAsTheGeneratorWritesThem) {
  vantor::test::ScopedWorkDir dir;
  const UserModelPerson person = personOf(
      "<person sex=\"male\" age=\"40.0\"><stature value=\"1.812\" unit=\"m\"/>"
      "<mass value=\"81.3\" unit=\"kg\"/></person>"
      "<population name=\"Adults 18 to 85\" size=\"1000\" seed=\"-7\" index=\"17\">"
      "<draw name=\"shoulderFlexion\" value=\"151.2\" unit=\"deg\"/>"
      "<draw name=\"impairment\" value=\"none\"/></population>");
  EXPECT_TRUE(person.IsGiven());
  EXPECT_EQ(person.GetAge(), 40);
  EXPECT_DOUBLE_EQ(person.GetStature(), 1.812);
  EXPECT_DOUBLE_EQ(person.GetMass(), 81.3);
  const UserModelPerson::Values& values = person.GetValues();
  EXPECT_EQ(values.population, "Adults 18 to 85");
  EXPECT_EQ(values.populationSize, 1000);
  EXPECT_TRUE(values.hasPopulationSeed);
  EXPECT_EQ(values.populationSeed, -7);
  EXPECT_EQ(values.populationIndex, 17);
  const std::vector<UserModelPerson::Draw> draws = {{"shoulderFlexion", "151.2", "deg"},
                                                    {"impairment", "none", ""}};
  EXPECT_EQ(values.draws, draws);
  EXPECT_FALSE(personOf("").IsGiven());
  EXPECT_TRUE(personOf("<population name=\"p\"/>").IsGiven());
  EXPECT_FALSE(personOf("<population name=\"p\"/>").GetValues().hasPopulationSeed);

  // A record of the values makes the same person; values no file could give are refused.
  UserModelPerson copy;
  EXPECT_TRUE(copy.SetValues(values));
  EXPECT_EQ(copy.GetValues(), values);
  for (const auto& change : std::vector<std::function<void(UserModelPerson::Values&)>>{
           [](UserModelPerson::Values& v) { v.sex = "Male"; },
           [](UserModelPerson::Values& v) { v.age = 151; },
           [](UserModelPerson::Values& v) { v.stature = 0.4; },
           [](UserModelPerson::Values& v) { v.mass = std::nan(""); },
           [](UserModelPerson::Values& v) { v.mobilityAid = "scooter"; },
           [](UserModelPerson::Values& v) { v.populationSize = 0; },
           [](UserModelPerson::Values& v) { v.populationIndex = -2; },
           [](UserModelPerson::Values& v) { v.draws[0].name.clear(); }}) {
    UserModelPerson::Values wrong = values;
    change(wrong);
    UserModelPerson kept;
    EXPECT_FALSE(kept.SetValues(wrong));
    EXPECT_FALSE(kept.IsGiven());
  }
}
