#include "Foundation/SimRandom.h"

#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/SimMathSeries.h"

namespace {

std::vector<int> draws(unsigned seed, int n) {
  SimRandom::Seed(seed);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(SimRandom::Draw());
  return out;
}

TEST(SimRandom, OneSeedRepeatsTheSequenceAndOtherSeedsDoNot) {
  const std::vector<int> a = draws(17, 1000);
  EXPECT_EQ(SimRandom::GetSeed(), 17u);
  EXPECT_EQ(draws(17, 1000), a);
  EXPECT_NE(draws(18, 1000), a);
  EXPECT_NE(draws(0, 1000), a);
  for (int v : a) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, SimRandom::kMaximum);
  }
  // Both halves of the range are reached: the top bit of the 31 is used.
  int high = 0;
  for (int v : a) high += v > SimRandom::kMaximum / 2;
  EXPECT_GT(high, 400);
  EXPECT_LT(high, 600);
}

// The drawing functions follow the one generator: reseeding repeats what they drew.
// Draws made while a keeper lives are taken back: the sequence goes on as if they had not been.
TEST(SimRandom, DrawsWhileTheSequenceIsKeptAreTakenBack) {
  const std::vector<int> plain = draws(7, 4);
  SimRandom::Seed(7);
  std::vector<int> kept{SimRandom::Draw(), SimRandom::Draw()};
  {
    const SimRandom::KeepSequence keep;
    EXPECT_EQ(SimRandom::Draw(), plain[2]);
    SimRandom::Draw();
  }
  kept.push_back(SimRandom::Draw());
  kept.push_back(SimRandom::Draw());
  EXPECT_EQ(kept, plain);
}

TEST(SimRandom, TheLibrarysDrawsFollowTheSeed) {
  auto drawAll = [](unsigned seed) {
    SimRandom::Seed(seed);
    std::vector<double> out;
    double u = 0, g = 0;
    SimMath::GenerateRandom_Uniform(u);
    SimMath::GenerateRandom_Gaussian(g, 0.5);
    std::vector<double> signal(16, 0.0);
    SimMath::ApplyHumanTransferFunction(signal, 0.8, 3.0, 5.0, false);
    out.push_back(u);
    out.push_back(g);
    out.insert(out.end(), signal.begin(), signal.end());
    return out;
  };
  EXPECT_EQ(drawAll(5), drawAll(5));
  EXPECT_NE(drawAll(5), drawAll(6));
}

// Draws from several threads are serialised: no number is lost or repeated out of turn, so the
// multiset drawn is the sequence's first n values.
TEST(SimRandom, DrawsFromSeveralThreadsShareTheSequence) {
  std::vector<int> expected = draws(9, 4000);
  SimRandom::Seed(9);
  std::vector<std::vector<int>> got(4);
  std::vector<std::thread> threads;
  for (auto& list : got)
    threads.emplace_back([&list] {
      for (int i = 0; i < 1000; ++i) list.push_back(SimRandom::Draw());
    });
  for (std::thread& t : threads) t.join();
  std::vector<int> all;
  for (const auto& list : got) all.insert(all.end(), list.begin(), list.end());
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

}  // namespace
