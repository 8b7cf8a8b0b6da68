// The accommodation curve over design variants and the paired difference between two variants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Variants.h"

namespace {

using populations::PairedDifferenceOf;

// Ten users: four succeed in both variants, three only in the first, one only in the second, two
// in neither. By hand: p1 = 7/10, p2 = 5/10, difference 0.2. Wilson's 95 % intervals: 7 of 10 is
// 0.39678 to 0.89221, 5 of 10 is 0.23659 to 0.76341. phi = (4*2 - 3*1) / sqrt(7*3*5*5) =
// 5 / 22.9129 = 0.21822. Low: 0.2 - sqrt(0.30322^2 - 2*0.21822*0.30322*0.26341 + 0.26341^2)
// = 0.2 - 0.35562 = -0.15562; high: 0.2 + sqrt(0.19221^2 - 2*0.21822*0.19221*0.26341 +
// 0.26341^2) = 0.2 + 0.29023 = 0.49023.
TEST(Variants, PairedDifferenceOfASmallTableByHand) {
  const std::vector<bool> first = {true, true, true, true, true, true, true, false, false, false};
  const std::vector<bool> second = {true,  true,  true, true,  false,
                                    false, false, true, false, false};
  const populations::PairedDifference paired = PairedDifferenceOf(first, second);
  EXPECT_EQ(paired.both, 4);
  EXPECT_EQ(paired.firstOnly, 3);
  EXPECT_EQ(paired.secondOnly, 1);
  EXPECT_EQ(paired.neither, 2);
  EXPECT_NEAR(paired.difference, 0.2, 1e-12);
  EXPECT_NEAR(paired.low, -0.15562, 5e-5);
  EXPECT_NEAR(paired.high, 0.49023, 5e-5);
  // The other way round: the difference and its interval turn over.
  const populations::PairedDifference back = PairedDifferenceOf(second, first);
  EXPECT_NEAR(back.difference, -0.2, 1e-12);
  EXPECT_NEAR(back.low, -paired.high, 1e-12);
  EXPECT_NEAR(back.high, -paired.low, 1e-12);
  // The same users paired are far tighter than two samples: only the discordant users widen it.
  const std::vector<bool> many(200, true);
  std::vector<bool> fewer = many;
  for (int u = 0; u < 10; ++u) fewer[u] = false;
  const populations::PairedDifference tight = PairedDifferenceOf(many, fewer);
  EXPECT_NEAR(tight.difference, 0.05, 1e-12);
  EXPECT_GT(tight.low, 0.02);
  EXPECT_LT(tight.high, 0.09);
  const populations::PairedDifference none = PairedDifferenceOf({}, {});
  EXPECT_EQ(none.low, -1.0);
  EXPECT_EQ(none.high, 1.0);
}

// The curve of the shares (in %, of 100 users) given at the values, in that order.
populations::AccommodationCurve curveOf(const std::vector<double>& values,
                                        const std::vector<int>& shares, double target = 0.95) {
  std::vector<populations::Variant> variants;
  for (std::size_t v = 0; v < values.size(); ++v) {
    std::ostringstream label;
    label << values[v];
    variants.push_back({label.str(), values[v], {}});
    for (int u = 0; u < 100; ++u) variants.back().succeeded.push_back(u < shares[v]);
  }
  return populations::CurveOf(variants, target);
}

// The label of a point of the curve, "none" for -1.
std::string labelOf(const populations::AccommodationCurve& curve, long point) {
  return point < 0 ? "none" : curve.points[static_cast<std::size_t>(point)].label;
}

// A shelf raised step by step: fewer users reach it. Which values accommodate 95 %, and the
// highest of those from the low end the curve rises to, are the same in whatever order the values
// are given; a target no value meets is reported as such.
TEST(Variants, CurveNamesTheValueEndingTheRunThatAccommodatesTheTargetInAnyOrder) {
  const std::vector<double> heights = {1.8, 1.9, 2.0, 2.1, 2.2};
  const std::vector<int> reaching = {100, 100, 95, 85, 50};
  std::vector<std::size_t> order = {0, 1, 2, 3, 4};
  do {
    std::vector<double> values;
    std::vector<int> shares;
    for (std::size_t i : order) {
      values.push_back(heights[i]);
      shares.push_back(reaching[i]);
    }
    const populations::AccommodationCurve curve = curveOf(values, shares);
    ASSERT_EQ(curve.points.size(), 5u);
    EXPECT_EQ(labelOf(curve, curve.runEnd), "2") << ::testing::PrintToString(values);
    EXPECT_EQ(labelOf(curve, curve.risingEnd), "1.8");
    EXPECT_TRUE(curve.monotone);
    for (std::size_t p = 0; p < 5; ++p)
      EXPECT_EQ(curve.points[p].reaches, curve.points[p].value < 2.05) << values[p];
  } while (std::next_permutation(order.begin(), order.end()));
  const populations::AccommodationCurve none = curveOf(heights, reaching, 1.01);
  EXPECT_EQ(none.runEnd, -1);
  for (const populations::CurvePoint& point : none.points) EXPECT_FALSE(point.reaches);
  // A curve that rises with the value ends its run at the least value that accommodates.
  const populations::AccommodationCurve up = curveOf({1, 2, 3, 4}, {50, 96, 97, 99});
  EXPECT_EQ(labelOf(up, up.runEnd), "2");
  // Equal ends: the curve rises to the most value, and every value is of the run.
  const populations::AccommodationCurve flat = curveOf({1, 2, 3}, {99, 99, 99});
  EXPECT_EQ(labelOf(flat, flat.risingEnd), "3");
  EXPECT_EQ(labelOf(flat, flat.runEnd), "1");
}

// 94, 96, 93, 97 %: the curve rises to the last value, the only one of its run from there; the
// second value accommodates as well, across a value that does not, and the curve is not monotone.
// A curve that falls and rises again with both ends below the target has no run from its rising
// end, though a value between accommodates.
TEST(Variants, ACurveThatIsNotMonotoneIsSaidToBe) {
  const populations::AccommodationCurve curve = curveOf({1, 2, 3, 4}, {94, 96, 93, 97});
  EXPECT_FALSE(curve.monotone);
  EXPECT_EQ(labelOf(curve, curve.runEnd), "4");
  EXPECT_EQ(labelOf(curve, curve.risingEnd), "4");
  EXPECT_TRUE(curve.points[1].reaches && curve.points[3].reaches);
  EXPECT_FALSE(curve.points[0].reaches || curve.points[2].reaches);
  const populations::AccommodationCurve reversed = curveOf({4, 3, 2, 1}, {97, 93, 96, 94});
  EXPECT_EQ(labelOf(reversed, reversed.runEnd), "4");
  EXPECT_FALSE(reversed.monotone);

  const populations::AccommodationCurve hump = curveOf({1, 2, 3}, {50, 99, 60});
  EXPECT_FALSE(hump.monotone);
  EXPECT_EQ(labelOf(hump, hump.risingEnd), "3");
  EXPECT_EQ(hump.runEnd, -1);
  EXPECT_TRUE(hump.points[1].reaches);
  EXPECT_TRUE(curveOf({1, 2, 3}, {50, 50, 60}).monotone);
}

}  // namespace
