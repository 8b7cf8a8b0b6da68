// What the terminal and the sweep's page say of the target share: the values that accommodate
// it, where their run from the side the curve rises to ends, and a curve that is not monotone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sweep/SweepPage.h"
#include "sweep/VariantCurves.h"

namespace {

// A part whose values accommodate these shares (in %, of 100 users), in this order.
host::PartCurve partOf(const std::vector<std::string>& labels, const std::vector<int>& shares) {
  host::PartCurve part;
  part.part = "Reach";
  for (std::size_t v = 0; v < labels.size(); ++v) {
    part.variants.push_back({labels[v], std::stod(labels[v]), {}});
    for (int u = 0; u < 100; ++u) part.variants.back().succeeded.push_back(u < shares[v]);
  }
  part.curve = populations::CurveOf(part.variants);
  return part;
}

const host::VariantWording kValues{"Accommodated at each value of x:",
                                   "no value accommodates",
                                   "values that accommodate",
                                   ": ",
                                   "at",
                                   true,
                                   "the values"};

std::vector<std::string> linesOf(const host::PartCurve& part,
                                 const host::VariantWording& wording = kValues) {
  return host::ReachingLines(part.curve, wording);
}

TEST(VariantCurves, TheValuesThatAccommodateTheTargetAndTheEndOfTheirRunAreSaidInAnyOrder) {
  // 94, 96, 93, 97 %: the second value accommodates across the third, which does not.
  const std::vector<std::string> bumpy = {
      "values that accommodate 95 %: 2, 4",
      "the run of them from 4, where the curve rises to, ends at 4",
      "the curve is not monotone: its share falls and rises again along the values"};
  EXPECT_EQ(linesOf(partOf({"1", "2", "3", "4"}, {94, 96, 93, 97})), bumpy);
  EXPECT_EQ(linesOf(partOf({"4", "3", "2", "1"}, {97, 93, 96, 94})),
            std::vector<std::string>({"values that accommodate 95 %: 4, 2", bumpy[1], bumpy[2]}));
  // A falling curve given from low to high ends its run at its last value that accommodates.
  EXPECT_EQ(linesOf(partOf({"1.4", "1.5", "1.6", "1.7"}, {100, 99, 95, 80})),
            std::vector<std::string>({"values that accommodate 95 %: 1.4, 1.5, 1.6",
                                      "the run of them from 1.4, where the curve rises to, ends "
                                      "at 1.6"}));
  EXPECT_EQ(linesOf(partOf({"1", "2", "3"}, {50, 99, 60})),
            std::vector<std::string>({"values that accommodate 95 %: 2",
                                      "3, where the curve rises to, does not accommodate 95 %",
                                      bumpy[2]}));
  EXPECT_EQ(linesOf(partOf({"1", "2"}, {50, 60})),
            std::vector<std::string>({"no value accommodates 95 %"}));
  // Designs compared have no order: which accommodate is all that is said.
  host::VariantWording designs = kValues;
  designs.reaching = "designs that accommodate";
  designs.along.clear();
  EXPECT_EQ(linesOf(partOf({"1", "2", "3", "4"}, {94, 96, 93, 97}), designs),
            std::vector<std::string>({"designs that accommodate 95 %: 2, 4"}));
}

TEST(VariantCurves, TheSweepPageSaysSoWhereTheCurveIsNotMonotone) {
  const std::string page = host::SweepPage("x", "Kitchen.xml", "Reach.xml",
                                           {partOf({"1", "2", "3", "4"}, {94, 96, 93, 97})});
  for (const char* said :
       {"<p class=\"reaching\">Values that accommodate 95 %: 2, 4.</p>",
        "<p class=\"reaching\">The run of them from 4, where the curve rises to, ends at 4.</p>",
        "<p class=\"reaching\">The curve is not monotone: its share falls and rises again along "
        "the "
        "values.</p>",
        "<circle class=\"point first\" cx=\""})
    EXPECT_NE(page.find(said), std::string::npos) << said;
  const std::string rising = host::SweepPage("x", "Kitchen.xml", "Reach.xml",
                                             {partOf({"1", "2", "3", "4"}, {90, 94, 96, 97})});
  EXPECT_NE(rising.find("The run of them from 4, where the curve rises to, ends at 3.</p>"),
            std::string::npos);
  EXPECT_EQ(rising.find("not monotone"), std::string::npos);
}

}  // namespace
