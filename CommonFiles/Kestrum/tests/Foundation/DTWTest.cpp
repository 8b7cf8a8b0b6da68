#include "Foundation/DTW.h"

#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

const double kLargest = 1.7976931348623157e308;

struct Points {
  std::vector<std::unique_ptr<double[]>> owned;
  std::vector<double*> list;
  Points(std::initializer_list<std::initializer_list<double>> pts) {
    for (auto p : pts) {
      owned.emplace_back(new double[3]);
      std::copy(p.begin(), p.end(), owned.back().get());
      list.push_back(owned.back().get());
    }
  }
};

TEST(DTW, IdenticalPathsMatchPointForPoint) {
  Points a({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 0, 2}});
  Points b({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 0, 2}});
  GestureRecognition::DTW dtw(a.list, b.list, false);
  std::vector<double> distances;
  std::multimap<double*, double*> pairs;
  EXPECT_EQ(dtw.ComputeDistance(-1, &distances, &pairs), 0.0);
  EXPECT_EQ(distances, std::vector<double>(4, 0.0));
  ASSERT_EQ(pairs.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(pairs.count(a.list[i]), 1u);
    EXPECT_EQ(pairs.find(a.list[i])->second, b.list[i]);
  }
}

TEST(DTW, CopiedPathsAverageTheMatchedDistancesAndPairTheirOwnPoints) {
  Points a({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  Points b({{0, 0, 0}, {2, 0, 0}});
  GestureRecognition::DTW dtw(a.list, b.list, true);
  std::vector<double> distances;
  std::multimap<double*, double*> pairs;
  EXPECT_DOUBLE_EQ(dtw.ComputeDistance(0, &distances, &pairs), 1.0 / 3);
  EXPECT_EQ(distances, (std::vector<double>{0, 1, 0}));
  // With copies the pairs refer to the object's own points, not the caller's.
  EXPECT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs.count(a.list[0]), 0u);
  // A second run gives the same answer.
  EXPECT_DOUBLE_EQ(dtw.ComputeDistance(-1, nullptr, nullptr), 1.0 / 3);
}

TEST(DTW, SinglePoints) {
  Points one({{0, 0, 0}});
  Points other({{3, 4, 0}});
  Points three({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  EXPECT_DOUBLE_EQ(
      GestureRecognition::DTW(one.list, other.list, false).ComputeDistance(-1, nullptr, nullptr),
      5.0);
  std::vector<double> distances;
  EXPECT_EQ(GestureRecognition::DTW(three.list, other.list, false)
                .ComputeDistance(-1, &distances, nullptr),
            kLargest);
  EXPECT_EQ(distances.size(), 1u);
  EXPECT_EQ(
      GestureRecognition::DTW(one.list, three.list, false).ComputeDistance(-1, nullptr, nullptr),
      kLargest);
}

TEST(DTW, WindowLimitsTheMatching) {
  // Five points against two: a window of one is raised to four, so the end is reached.
  Points five({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  Points two({{0, 0, 0}, {4, 0, 0}});
  GestureRecognition::DTW dtw(five.list, two.list, false);
  const double free = dtw.ComputeDistance(-1, nullptr, nullptr);
  EXPECT_LT(free, kLargest);
  EXPECT_DOUBLE_EQ(dtw.ComputeDistance(1, nullptr, nullptr), free);

  // Equal lengths, window 1: only the diagonal and the cell to its left are filled, so a
  // sequence that lags behind by two can no longer be followed closely.
  Points a({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  Points b({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}});
  GestureRecognition::DTW lag(a.list, b.list, false);
  std::vector<double> distances;
  std::multimap<double*, double*> pairs;
  EXPECT_DOUBLE_EQ(lag.ComputeDistance(-1, &distances, &pairs), 2.0 / 8);
  EXPECT_EQ(distances, (std::vector<double>{0, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(lag.ComputeDistance(1, &distances, &pairs), 4.0 / 7);
  std::map<double*, int> indexA, indexB;
  for (int i = 0; i < 6; ++i) {
    indexA[a.list[i]] = i;
    indexB[b.list[i]] = i;
  }
  ASSERT_EQ(pairs.size(), 7u);
  for (const auto& p : pairs) {
    const int i = indexA[p.first], j = indexB[p.second];
    EXPECT_TRUE(j == i || j == i - 1) << i << "," << j;
  }
}

TEST(DTW, EmptyPathsAreRefused) {
  Points one({{0, 0, 0}});
  const std::vector<double*> none;
  EXPECT_EXIT(GestureRecognition::DTW(none, one.list, false), testing::ExitedWithCode(1), "0726");
  EXPECT_EXIT(GestureRecognition::DTW(one.list, none, false), testing::ExitedWithCode(1), "0727");
}

}  // namespace
