#include "ModuleHaptics.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "GuiMultimodalTool_Haptics.h"
#include "HapticDevice/HapticDevice.h"
#include "HapticDevice/HapticWorld.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"

using Ravelix::ModuleHaptics;

namespace {

// Every case runs in a process of its own: the device handler is made by the first module that
// is initialised there, with the simulated device connected here.
class HapticsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ravelintest::EnsureQtApplication();
    platform::HapticDeviceProperties spec;
    spec.modelName = "test grip";
    spec.workspaceRadius = 0.05;
    device = platform::ConnectSimulatedHapticDevice(spec);
  }
  // Output of the module's log (standard output without a manager).
  template <typename F>
  std::string LogOf(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }
  std::shared_ptr<platform::HapticDevice> device;
  ModuleHaptics first{ModuleHaptics::Chai3d_v2_0_0};
  ModuleHaptics second{ModuleHaptics::Chai3d_v2_0_0};
};

TEST_F(HapticsFixture, OnlyTheFirstModuleHasADevice) {
  EXPECT_EQ(LogOf([&] { first.Initialize(); }), "#0 - test grip\n");
  EXPECT_EQ(LogOf([&] { second.Initialize(); }), "");
  EXPECT_EQ(ModuleHaptics::GetNumDevices(), 2u);
  EXPECT_TRUE(device->IsOpen());

  first.ApplyForce(1.0, -2.0, 0.5);
  double x = 9, y = 9, z = 9;
  first.GetForce(x, y, z);
  EXPECT_EQ(device->GetForce(), (platform::HapticVector{1.0, -2.0, 0.5}));
  EXPECT_DOUBLE_EQ(y, -2.0);

  EXPECT_EQ(LogOf([&] { second.ApplyForce(1, 1, 1); }),
            "Error 16: no device has been selected: could not apply force\n");
  EXPECT_EQ(LogOf([&] { second.GetForce(x, y, z); }),
            "Error 17: no device has been selected: could get force\n");
  EXPECT_EQ(LogOf([&] { second.GetLinearVelocity(x, y, z); }),
            "Error 18: no device has been selected: could get linear velocity\n");
  EXPECT_EQ(LogOf([&] { second.GetAngularVelocity(x, y, z); }),
            "Warning 20: angular velocity is not supported yet by Chai3d\n"
            "Error 19: no device has been selected: could get angular velocity\n");
  EXPECT_EQ(LogOf([&] { first.GetAngularVelocity(x, y, z); }),
            "Warning 20: angular velocity is not supported yet by Chai3d\n");
  device->SetPosition({0.1, 0.1, 0.1});
  second.GetPosition(x, y, z);
  EXPECT_EQ(x + y + z, 0.0);
}

TEST_F(HapticsFixture, WithoutDevicesThereIsNoHandlerAndNoWorld) {
  platform::DisconnectAllHapticDevices();
  EXPECT_EQ(LogOf([&] { first.Initialize(); }),
            "ERROR 032: There have not been found any haptic devices!\n");
  EXPECT_EQ(LogOf([&] { EXPECT_FALSE(first.CreateWorld(1.0, 0.01)); }),
            "Warning: no haptic device is connected to the system.");
  EXPECT_FALSE(first.HasWorld());
  EXPECT_EQ(ravelintest::ErrorBoxOf([&] { first.AddMagnetPoint("m", 0, 0, 0, 0.01, 0, this); }),
            "ERROR M068\n");
  EXPECT_EQ(ravelintest::ErrorBoxOf([&] { first.StartHapticLoop(nullptr, nullptr); }),
            "ERROR M067\n");
}

TEST(HapticsRotation, MatricesGiveTheirAngleAndAxis) {
  const double pi = 3.14159265358979323846, h = std::sqrt(0.5);
  struct Case {
    double m[9];
    double angle, x, y, z;
  } cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 1, 0, 0},
      {{0, -1, 0, 1, 0, 0, 0, 0, 1}, pi / 2, 0, 0, 1},   // quarter turn about z
      {{1, 0, 0, 0, 0, 1, 0, -1, 0}, pi / 2, -1, 0, 0},  // quarter turn about -x
      {{1, 0, 0, 0, -1, 0, 0, 0, -1}, pi, 1, 0, 0},      // half turn about x
      {{0, 1, 0, 1, 0, 0, 0, 0, -1}, pi, h, h, 0},       // half turn about (1, 1, 0)
      {{0, -1, 0, -1, 0, 0, 0, 0, -1}, pi, h, -h, 0},    // half turn about (1, -1, 0)
  };
  for (const Case& c : cases) {
    double out[4];
    ModuleHaptics::copyAtoB(c.m, out);
    EXPECT_NEAR(out[0], c.angle, 1e-9);
    EXPECT_NEAR(out[1], c.x, 1e-9);
    EXPECT_NEAR(out[2], c.y, 1e-9);
    EXPECT_NEAR(out[3], c.z, 1e-9);
  }
}

TEST_F(HapticsFixture, RotationIsReadFromTheSelectedDevice) {
  first.Initialize();
  second.Initialize();
  device->SetRotation({0, -1, 0, 1, 0, 0, 0, 0, 1});
  double angle, x, y, z;
  first.GetRotation(angle, x, y, z);
  EXPECT_NEAR(angle, 3.14159265358979 / 2, 1e-9);
  EXPECT_NEAR(z, 1.0, 1e-9);
  second.GetRotation(angle, x, y, z);
  EXPECT_EQ(angle, 0.0);
  EXPECT_EQ(x, 1.0);
}

TEST_F(HapticsFixture, MagnetRowsHold36SpheresAndAreRemovedByTheirUserData) {
  first.Initialize();
  ASSERT_TRUE(first.CreateWorld(1.0, 0.01));
  int row = 0, other = 0;
  first.AddMagnetPoint(std::string(80, 'n'), -0.1, 0.2, 99, 0.02, 99, &row);
  first.AddMagnetPoint("other", 0.3, 0.0, 0, 0.02, 0, &other);
  const platform::HapticWorld* world = first.GetWorld();
  ASSERT_EQ(world->GetNumSpheres(), 72u);
  for (std::size_t k = 0; k < 36; ++k) {
    const platform::HapticSphere& s = world->GetSphere(k);
    EXPECT_NEAR(s.position[0], -0.9 + 0.05 * k, 1e-9);
    EXPECT_EQ(s.position[1], 0.2);
    EXPECT_EQ(s.position[2], -0.1);
    EXPECT_EQ(s.radius, 0.02);
    EXPECT_EQ(s.name.size(), 63u);
    EXPECT_TRUE(s.vibrationEffect);
    EXPECT_DOUBLE_EQ(s.material.vibrationAmplitude, 3.0 * 0.08);
    EXPECT_EQ(s.material.vibrationFrequency, 50.0);
  }
  first.RemoveMagnetPoints(&row);
  ASSERT_EQ(world->GetNumSpheres(), 36u);
  EXPECT_EQ(world->GetSphere(0).userData, &other);
}

// Records the loop's call-backs; the test thread drives the device between passes.
struct LoopRecord {
  std::atomic<int> passes{0};
  std::atomic<int> releases{0};
  // Set by the test: the next pass is held up for a while (as a loaded machine may hold up the
  // loop thread at any point); `holding` is true for as long as it is held.
  std::atomic<bool> holdNextPass{false};
  std::atomic<bool> holding{false};
  double position[3] = {0, 0, 0};
  static void Callback(void* userData, void* reserved, const double* p, const bool* released) {
    auto* self = static_cast<LoopRecord*>(userData);
    if (self->holdNextPass.exchange(false)) {
      self->holding = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(reserved, nullptr);
    for (int i = 0; i < 3; ++i) self->position[i] = p[i];
    for (int i = 0; i < 4; ++i) self->releases += released[i] ? 1 : 0;
    ++self->passes;
    self->holding = false;
  }
  void WaitForPasses(int more) {
    const int target = passes + more;
    ASSERT_TRUE(ravelintest::Eventually([&] { return passes >= target; }));
  }
};

TEST_F(HapticsFixture, LoopReportsTheNormalisedPositionAndEachReleaseOnce) {
  first.Initialize();
  ASSERT_TRUE(first.CreateWorld(1.0, 0.01));
  device->SetPosition({0.1, 0.2, 0.3});
  LoopRecord record;
  std::thread loop([&] { first.StartHapticLoop(&LoopRecord::Callback, &record); });
  record.WaitForPasses(3);
  EXPECT_TRUE(first.IsHapticLoopRunning());
  EXPECT_NEAR(record.position[0], 4.0, 1e-9);
  EXPECT_NEAR(record.position[1], -6.0, 1e-9);
  EXPECT_NEAR(record.position[2], 2.0, 1e-9);

  device->SetUserSwitch(1, true);
  record.WaitForPasses(3);
  device->SetUserSwitch(1, false);
  record.WaitForPasses(3);
  EXPECT_EQ(record.releases, 1);

  // A pause that comes during a pass returns once that pass has ended (the world may then be
  // changed); paused, the loop makes no pass.
  record.holdNextPass = true;
  ASSERT_TRUE(ravelintest::Eventually([&] { return record.holding.load(); }));
  first.PauseHapticLoop();
  EXPECT_FALSE(record.holding);
  const int atPause = record.passes;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(record.passes, atPause);
  first.ResumeHapticLoop();
  record.WaitForPasses(2);

  first.StopHapticLoop();
  EXPECT_FALSE(first.IsHapticLoopRunning());
  loop.join();
}

// A call-back may pause its own loop: it does not wait for the pass it is in.
TEST_F(HapticsFixture, ACallbackPausesItsOwnLoop) {
  first.Initialize();
  ASSERT_TRUE(first.CreateWorld(1.0, 0.01));
  struct Pauser {
    ModuleHaptics* module;
    std::atomic<int> calls{0};
  } pauser{&first};
  auto pauseAtOnce = [](void* data, void*, const double*, const bool*) {
    auto* self = static_cast<Pauser*>(data);
    self->module->PauseHapticLoop();
    ++self->calls;
  };
  std::thread loop([&] { first.StartHapticLoop(pauseAtOnce, &pauser); });
  ASSERT_TRUE(ravelintest::Eventually([&] { return pauser.calls > 0; }));
  EXPECT_FALSE(first.IsHapticLoopRunning());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(pauser.calls, 1);
  first.StopHapticLoop();
  loop.join();
}

TEST_F(HapticsFixture, AStopBeforeTheLoopEndsTheNextLoopAtOnceOnly) {
  first.Initialize();
  ASSERT_TRUE(first.CreateWorld(1.0, 0.01));
  first.StopHapticLoop();
  LoopRecord record;
  first.StartHapticLoop(&LoopRecord::Callback, &record);  // returns at once
  EXPECT_EQ(record.passes, 0);
  std::thread loop([&] { first.StartHapticLoop(&LoopRecord::Callback, &record); });
  record.WaitForPasses(1);
  first.StopHapticLoop_thread();
  loop.join();
  EXPECT_FALSE(first.IsHapticLoopRunning());
}

// Threads of this process that the system still runs.
std::size_t RunningThreads() {
  std::size_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)task;
    ++count;
  }
  return count;
}

// A stop on a thread of its own belongs to the module: the loop has ended, and the module is
// destroyed at once, while its stop threads may still be between two looks at the loop; none of
// them is left running afterwards (they used to go on reading the destroyed module).
TEST_F(HapticsFixture, NoStopThreadOutlivesItsModule) {
  first.Initialize();
  for (int round = 0; round < 5; ++round) {
    auto module = std::make_unique<ModuleHaptics>(ModuleHaptics::Chai3d_v2_0_0);
    ASSERT_TRUE(module->CreateWorld(1.0, 0.01));
    LoopRecord record;
    std::thread loop([&] { module->StartHapticLoop(&LoopRecord::Callback, &record); });
    record.WaitForPasses(1);
    const std::size_t withLoop = RunningThreads();
    module->StopHapticLoop_thread();
    module->StopHapticLoop_thread();  // a second one while the first waits
    loop.join();
    EXPECT_FALSE(module->IsHapticLoopRunning());
    module.reset();
    EXPECT_EQ(RunningThreads(), withLoop - 1) << "round " << round;
  }
}

TEST_F(HapticsFixture, MagneticFieldDemonstrationServesTheDeviceAndEnds) {
  first.Initialize();
  // Near the magnet at (0.75, 0, 0) of the demonstration: pulled toward it along x.
  device->SetPosition({0.75 * 0.05 - 0.005, 0.0, 0.0});
  testing::internal::CaptureStdout();
  const auto start = std::chrono::steady_clock::now();
  first.Test_CreateMagneticField(0.2);
  // It ends by itself (0.2 s of serving, however slow a loaded machine is).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Testing - Magnetic Field Creation...\n");
  EXPECT_GT(device->GetNumForceCommands(), 10u);
  EXPECT_GT(device->GetForce()[0], 0.0);

  // A stop request ends it before its time.
  std::thread demo([&] { first.Test_CreateMagneticField(30.0); });
  ASSERT_TRUE(ravelintest::Eventually([&] { return first.IsHapticLoopRunning(); }));
  first.StopHapticLoop();
  demo.join();
}

TEST_F(HapticsFixture, PageRunsDemonstrationsWithoutACommandInterpreter) {
  first.Initialize();
  // A data directory with a blank and a shell character: the program still starts.
  ravelintest::TempFolder folder("haptics demo");
  const std::string dataDir = folder / "demos; touch injected";
  ravelintest::InstallStandIn(dataDir + "/20-map");
  first.SetDataDir(dataDir);
  setenv("STANDIN_RECORD", (folder / "ran.txt").c_str(), 1);
  setenv("STANDIN_SECONDS", "0", 1);
  GuiMultimodalTool_Haptics page(&first, nullptr);
  EXPECT_EQ(page.DemoPath("20-map"), dataDir + "/20-map");
  page.slot_onStartDemoA();  // returns when the demonstration has ended
  EXPECT_EQ(ravelintest::ReadFile(folder / "ran.txt"), "--\n");
  page.slot_onStartDemoB();  // not installed: nothing happens, nothing is shown
  EXPECT_EQ(ravelintest::ReadFile(folder / "ran.txt"), "--\n");
  EXPECT_FALSE(std::filesystem::exists("touch injected"));
  unsetenv("STANDIN_RECORD");
  unsetenv("STANDIN_SECONDS");
}

}  // namespace
