// The accommodation curve over design variants and the paired difference between two variants.
#include <gtest/gtest.h>

#include <cmath>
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

// A shelf raised step by step: fewer users reach it; the target is first met at the highest
// value that still accommodates 95 %, in the order the variants are given; a target no variant
// meets is reported as such.
TEST(Variants, CurveFindsTheFirstValueThatAccommodatesTheTarget) {
  std::vector<populations::Variant> variants;
  const int reaching[] = {20, 20, 19, 17, 10};
  for (int v = 0; v < 5; ++v) {
    populations::Variant variant{"shelf " + std::to_string(v), 1.8 + 0.1 * v, {}};
    for (int u = 0; u < 20; ++u) variant.succeeded.push_back(u < reaching[v]);
    variants.push_back(variant);
  }
  // Listed from the highest shelf down, the first to accommodate 95 % is the third.
  std::vector<populations::Variant> downwards(variants.rbegin(), variants.rend());
  const populations::AccommodationCurve curve = populations::CurveOf(downwards);
  ASSERT_EQ(curve.points.size(), 5u);
  EXPECT_EQ(curve.firstReaching, 2);
  EXPECT_DOUBLE_EQ(curve.points[2].value, 2.0);
  EXPECT_DOUBLE_EQ(curve.points[2].accommodated.share, 0.95);
  for (std::size_t p = 1; p < curve.points.size(); ++p)
    EXPECT_GE(curve.points[p].accommodated.share, curve.points[p - 1].accommodated.share);
  EXPECT_EQ(populations::CurveOf(variants, 1.01).firstReaching, -1);
}

}  // namespace
