// The person and population of a user model, read tolerantly: what a file gives is kept, what it
// lacks or gives wrongly stays unknown.
#include <gtest/gtest.h>

#include <string>

#include "PersonRecord.h"

namespace {

using populations::ParsePersonRecord;
using populations::PersonRecord;

std::string model(const std::string& inside) {
  return "<?xml version=\"1.0\"?>\n<uiModel>" + inside + "<capabilityModel/></uiModel>";
}

TEST(PersonRecord, ReadsThePersonAndThePopulationsDraws) {
  const PersonRecord person = ParsePersonRecord(
      model("<person sex=\"female\" age=\"34\"><stature value=\"1.624\" unit=\"m\"/>"
            "<mass value=\"64.5\" unit=\"kg\"/></person>"
            "<population name=\"Adults 18 to 85\" size=\"1000\" seed=\"7\" index=\"17\">"
            "<draw name=\"shoulderFlexion\" value=\"151.2\" unit=\"deg\"/>"
            "<draw name=\"impairment\" value=\"none\"/></population>"));
  EXPECT_EQ(person.sex, "female");
  EXPECT_EQ(person.age, 34);
  EXPECT_DOUBLE_EQ(person.stature, 1.624);
  EXPECT_DOUBLE_EQ(person.mass, 64.5);
  EXPECT_EQ(person.population, "Adults 18 to 85");
  EXPECT_EQ(person.populationSize, 1000);
  EXPECT_EQ(person.populationSeed, 7);
  EXPECT_EQ(person.index, 17);
  ASSERT_EQ(person.draws.size(), 2u);
  EXPECT_EQ(person.draws[0].name, "shoulderFlexion");
  EXPECT_EQ(person.draws[0].value, "151.2");
  EXPECT_EQ(person.draws[0].unit, "deg");
  EXPECT_EQ(person.draws[1].name, "impairment");
  EXPECT_EQ(person.draws[1].value, "none");
  EXPECT_EQ(person.draws[1].unit, "");
}

// Each case: the person element, and the stature (m), mass (kg), sex and age read from it.
TEST(PersonRecord, KeepsOnlyValuesItCanTrust) {
  const struct {
    const char* person;
    double stature, mass;
    const char* sex;
    int age;
  } cases[] = {
      {"<person><stature value=\"162.4\" unit=\"cm\"/><mass value=\"80\" unit=\"kg\"/></person>",
       1.624, 80.0, "", -1},
      {"<person sex=\"male\" age=\"85\"><stature value=\"1950\" unit=\"mm\"/></person>", 1.95, -1.0,
       "male", 85},
      // Without a unit, with an unknown one, not a number, outside any human range.
      {"<person><stature value=\"1.7\"/><mass value=\"70\" unit=\"lb\"/></person>", -1.0, -1.0, "",
       -1},
      {"<person><stature value=\"1.7m\" unit=\"m\"/><mass value=\"\" unit=\"kg\"/></person>", -1.0,
       -1.0, "", -1},
      {"<person><stature value=\"0.4\" unit=\"m\"/><mass value=\"651\" unit=\"kg\"/></person>",
       -1.0, -1.0, "", -1},
      {"<person><stature value=\"nan\" unit=\"m\"/><mass value=\"inf\" unit=\"kg\"/></person>",
       -1.0, -1.0, "", -1},
      // A sex other than the two, an age that is not whole years.
      {"<person sex=\"Female\" age=\"34.5\"/>", -1.0, -1.0, "", -1},
      {"<person sex=\"\" age=\"-1\"/>", -1.0, -1.0, "", -1},
      {"<person age=\" 40\"/>", -1.0, -1.0, "", -1},
  };
  for (const auto& c : cases) {
    const PersonRecord person = ParsePersonRecord(model(c.person));
    EXPECT_DOUBLE_EQ(person.stature, c.stature) << c.person;
    EXPECT_DOUBLE_EQ(person.mass, c.mass) << c.person;
    EXPECT_EQ(person.sex, c.sex) << c.person;
    EXPECT_EQ(person.age, c.age) << c.person;
    EXPECT_TRUE(person.population.empty()) << c.person;
  }
}

// A bundled user model (neither element), a file that is not a user model or is cut short, and a
// missing file: nothing is known.
TEST(PersonRecord, GivesNothingWhereTheFileDoesNot) {
  for (const std::string& text :
       {model(""), std::string("<other><person sex=\"male\"/></other>"),
        std::string("<uiModel><person sex=\"male\" age=\"3"), std::string()}) {
    const PersonRecord person = ParsePersonRecord(text);
    EXPECT_FALSE(person.HasSex() || person.HasAge() || person.HasStature() || person.HasMass())
        << text;
    EXPECT_TRUE(person.population.empty() && person.draws.empty()) << text;
    EXPECT_EQ(person.populationSize, -1) << text;
  }
  EXPECT_FALSE(populations::ReadPersonRecord("no such file.usi").HasSex());
  const PersonRecord bundled =
      populations::ReadPersonRecord("Data/UserModels/UserModel7 - Older Adult.usi");
  EXPECT_FALSE(bundled.HasAge() || bundled.HasStature());
}

}  // namespace
