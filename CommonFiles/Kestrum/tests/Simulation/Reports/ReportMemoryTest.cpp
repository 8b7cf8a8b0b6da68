// What a simulation report keeps of each user of a batch, as the general heap sees it. A batch
// samples a user's joints while the user's run makes and frees its own pieces of the heap; a
// report that keeps a user in many small pieces leaves them among the run's freed ones, and every
// later user's run spreads around them: a batch of a hundred users slowed down user after user.
// This program counts the pieces of the general heap (the global operator new) that are made
// while a count is open and still held when it is read.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Body/DataJointStats.h"
#include "Body/DataJointStatsSeries.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/DataUserStats.h"
#include "Human/Model/HumanModel.h"
#include "Simulation/Reports/SimulationReport.h"
#include "tests/Body/SkeletonTestSupport.h"

namespace reportmemorytest {

// The pieces made while the count is open; a piece given back is struck off.
struct HeapCount {
  static constexpr std::size_t kMax = 4096;
  bool open = false;
  std::size_t made = 0;
  void* pieces[kMax] = {};

  void Open() {
    made = 0;
    open = true;
  }
  // Closes the count: the pieces made since Open and not given back.
  std::size_t Held() {
    open = false;
    std::size_t held = 0;
    for (std::size_t i = 0; i < made; ++i) held += pieces[i] != nullptr;
    return held;
  }
};
HeapCount g_count;

}  // namespace reportmemorytest

void* operator new(std::size_t size) {
  void* piece = std::malloc(size == 0 ? 1 : size);
  if (!piece) throw std::bad_alloc();
  reportmemorytest::HeapCount& count = reportmemorytest::g_count;
  if (count.open && count.made < count.kMax) count.pieces[count.made++] = piece;
  return piece;
}

void operator delete(void* piece) noexcept {
  reportmemorytest::HeapCount& count = reportmemorytest::g_count;
  if (count.open)
    for (std::size_t i = 0; i < count.made; ++i)
      if (count.pieces[i] == piece) count.pieces[i] = nullptr;
  std::free(piece);
}

void operator delete(void* piece, std::size_t) noexcept { operator delete(piece); }

namespace reportmemorytest {

// One user of a batch: three joints sampled 200 times (the shoulder's name is too long to be held
// inside its string), then taken by the report as the batch hands it over.
void KeepAUser(SimulationReport& report, const HumanModel& human, const std::string& name) {
  DataUserStats* user =
      new DataUserStats(name, {"LeftShoulder_joint", "LeftElbow_joint", "LeftWrist_joint"});
  for (int step = 0; step < 200; ++step) {
    KestrumObject::SetGlobalTime(0.1 * step);
    user->AddCurrentStats(&human);
  }
  report.AddUserStats(user);
}

// After the first user (which also sets up what every user shares), a kept user holds at most
// two pieces of the general heap, however many joints it has: its samples, side by side, and the
// shoulder's name. Its user statistics, series and their lists come from the memory a report
// keeps, and the report still gives back every sample as it was taken.
TEST(ReportMemory, AKeptUserHoldsItsSamplesInOnePieceOfTheHeap) {
  skeletontest::World world;
  HumanModel human;
  skeletontest::Arm arm(false, human.GetJointManager());
  SimulationReport report("batch");
  KeepAUser(report, human, "first");
  for (int u = 2; u <= 12; ++u) {
    g_count.Open();
    KeepAUser(report, human, "user " + std::to_string(u));
    EXPECT_LE(g_count.Held(), 2u) << "user " << u;
  }
  ASSERT_EQ(report.GetNumUserStats(), 12u);
  const DataUserStats* last = report.GetUserStats(11);
  ASSERT_EQ(last->GetNumJointSeries(), 3u);
  for (unsigned s = 0; s < 3; ++s) {
    const DataJointStatsSeries* series = last->GetJointSeries(s);
    ASSERT_EQ(series->GetNumJointStatStructures(), 200u);
    for (unsigned i = 0; i < 200; ++i)
      ASSERT_DOUBLE_EQ(series->GetJointStatStructure(i)->GetTime(), 0.1 * i) << s << " " << i;
  }
  // Each user's samples are its own: the last user's are not the first's.
  EXPECT_NE(report.GetUserStats(0)->GetJointSeries(0)->GetJointStatStructure(0),
            last->GetJointSeries(0)->GetJointStatStructure(0));
  KestrumObject::SetGlobalTime(0);
}

}  // namespace reportmemorytest
