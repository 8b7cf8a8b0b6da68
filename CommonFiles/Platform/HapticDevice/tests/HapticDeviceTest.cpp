#include <gtest/gtest.h>

#include "HapticDevice/HapticDevice.h"
#include "HapticDevice/HapticServoThread.h"
#include "HapticDevice/HapticWorld.h"

namespace {

using platform::HapticVector;

TEST(HapticDevice, ReportsTheGripAndClipsCommandedForces) {
  platform::HapticDevice device{platform::HapticDeviceProperties()};
  EXPECT_FALSE(device.Initialize(false));  // not open
  ASSERT_TRUE(device.Open());
  device.SetPosition({0.01, 0.02, 0.03});
  ASSERT_TRUE(device.Initialize(false));
  EXPECT_EQ(device.GetPosition(), (HapticVector{0.01, 0.02, 0.03}));
  ASSERT_TRUE(device.Initialize(true));  // encoders reset: here is the new origin
  device.SetPosition({0.02, 0.02, 0.03});
  EXPECT_NEAR(device.GetPosition()[0], 0.01, 1e-12);

  device.SetForce({1.0, -10.0, 10.0});
  EXPECT_EQ(device.GetForce(), (HapticVector{1.0, -3.0, 3.0}));
  EXPECT_EQ(device.GetNumForceCommands(), 1u);

  device.SetUserSwitch(2, true);
  device.SetUserSwitch(9, true);  // no such button
  EXPECT_TRUE(device.GetUserSwitch(2));
  EXPECT_FALSE(device.GetUserSwitch(9));
}

TEST(HapticDevice, ConnectedDevicesAreListedInOrderUntilDisconnected) {
  platform::DisconnectAllHapticDevices();
  platform::HapticDeviceProperties second;
  second.modelName = "second";
  auto a = platform::ConnectSimulatedHapticDevice();
  auto b = platform::ConnectSimulatedHapticDevice(second);
  const auto listed = platform::ConnectedHapticDevices();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], a);
  EXPECT_EQ(listed[1]->GetProperties().modelName, "second");
  platform::DisconnectAllHapticDevices();
  EXPECT_TRUE(platform::ConnectedHapticDevices().empty());
}

// A tool scaled to a scene of radius 1 over a 5 cm device workspace, beside one sphere.
class HapticToolFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    device = std::make_shared<platform::HapticDevice>(platform::HapticDeviceProperties());
    tool.SetDevice(device);
    ASSERT_TRUE(tool.Start());
    tool.SetWorkspaceRadius(1.0);
    tool.SetRadius(0.0);
    platform::HapticSphere magnet({0.0, 0.0, 0.0}, 0.1);
    magnet.material.stiffness = 100.0;
    magnet.material.magnetMaxForce = 2.0;
    magnet.material.magnetMaxDistance = 0.4;
    magnet.magnetEffect = true;
    magnet.userData = this;
    world.AddSphere(magnet);
  }
  // The force at a device position (metres).
  HapticVector ForceAt(const HapticVector& p) {
    device->SetPosition(p);
    tool.UpdatePose();
    tool.ComputeInteractionForces(world, 0.0);
    tool.ApplyForces();
    return device->GetForce();
  }
  std::shared_ptr<platform::HapticDevice> device;
  platform::HapticPointerTool tool;
  platform::HapticWorld world;
};

TEST_F(HapticToolFixture, ToolIsScaledAndMagnetsPullWhileContactsPush) {
  EXPECT_DOUBLE_EQ(tool.GetWorkspaceScale(), 20.0);
  // 1 cm on the device is 0.2 in the scene: 0.1 from the surface, pulled in at 3/4 of 2 N.
  HapticVector f = ForceAt({0.01, 0.0, 0.0});
  EXPECT_NEAR(tool.GetPosition()[0], 0.2, 1e-12);
  EXPECT_NEAR(f[0], -1.5, 1e-9);
  // Beyond the magnet's reach: nothing.
  f = ForceAt({0.03, 0.0, 0.0});
  EXPECT_EQ(f, (HapticVector{0.0, 0.0, 0.0}));
  // Inside the sphere the contact pushes out along the normal.
  f = ForceAt({0.0, 0.0025, 0.0});  // 0.05 in the scene, 0.05 deep
  EXPECT_DOUBLE_EQ(f[1], 3.0);      // 5 N, clipped to the 3 N the device can give

  EXPECT_EQ(world.RemoveSpheresWithUserData(nullptr), 0u);
  EXPECT_EQ(world.RemoveSpheresWithUserData(this), 1u);
  EXPECT_EQ(world.GetNumSpheres(), 0u);
}

// The tool owns nothing: a copy drives the same device, with a pose and a force of its own.
TEST_F(HapticToolFixture, CopiesDriveTheSameDeviceWithPosesOfTheirOwn) {
  EXPECT_NEAR(ForceAt({0.01, 0.0, 0.0})[0], -1.5, 1e-9);
  platform::HapticPointerTool copy(tool);
  EXPECT_EQ(copy.GetDevice(), device.get());
  EXPECT_DOUBLE_EQ(copy.GetWorkspaceScale(), 20.0);
  device->SetPosition({0.03, 0.0, 0.0});
  copy.UpdatePose();
  copy.ComputeInteractionForces(world, 0.0);
  copy.ApplyForces();
  EXPECT_EQ(device->GetForce(), (HapticVector{0.0, 0.0, 0.0}));
  EXPECT_NEAR(copy.GetPosition()[0], 0.6, 1e-12);
  EXPECT_NEAR(tool.GetPosition()[0], 0.2, 1e-12);

  platform::HapticPointerTool assigned;
  assigned = tool;
  EXPECT_EQ(assigned.GetDevice(), device.get());
  EXPECT_DOUBLE_EQ(assigned.GetForce()[0], tool.GetForce()[0]);
}

TEST(HapticServoThread, RunsTheRoutineOnceAndOnlyOnce) {
  int runs = 0;
  {
    platform::HapticServoThread thread;
    EXPECT_TRUE(thread.Start([&] { ++runs; }, 1));
    EXPECT_FALSE(thread.Start([&] { ++runs; }, 1));
    EXPECT_EQ(thread.GetPriorityLevel(), 1);
  }
  EXPECT_EQ(runs, 1);
}

}  // namespace
