#include "Foundation/SimRandom.h"

#include <mutex>
#include <random>

namespace {

struct Generator {
  std::mutex lock;
  unsigned seed = SimRandom::kDefaultSeed;
  std::mt19937 engine{SimRandom::kDefaultSeed};
};

Generator& generator() {
  static Generator g;
  return g;
}

}  // namespace

namespace SimRandom {

void Seed(unsigned seed) {
  Generator& g = generator();
  std::lock_guard<std::mutex> hold(g.lock);
  g.seed = seed;
  g.engine.seed(seed);
}

unsigned GetSeed() {
  Generator& g = generator();
  std::lock_guard<std::mutex> hold(g.lock);
  return g.seed;
}

int Draw() {
  Generator& g = generator();
  std::lock_guard<std::mutex> hold(g.lock);
  // mt19937 yields 32 bits; the top 31 give [0, 2^31 - 1].
  return static_cast<int>(g.engine() >> 1);
}

KeepSequence::KeepSequence() {
  Generator& g = generator();
  std::lock_guard<std::mutex> hold(g.lock);
  m_saved = g.engine;
}

KeepSequence::~KeepSequence() {
  Generator& g = generator();
  std::lock_guard<std::mutex> hold(g.lock);
  g.engine = m_saved;
}

}  // namespace SimRandom
