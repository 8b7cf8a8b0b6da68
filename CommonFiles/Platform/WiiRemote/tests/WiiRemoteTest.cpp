#include "WiiRemote/WiiRemote.h"

#include <gtest/gtest.h>

namespace {

TEST(WiiRemote, ConnectsToAPluggedRemoteAndSeesItsDotsOnlyInInfraredMode) {
  platform::UnplugAllWiiRemotes();
  platform::WiiRemote remote;
  EXPECT_FALSE(remote.Connect());
  EXPECT_FALSE(remote.RefreshState());

  auto simulated = platform::PlugInSimulatedWiiRemote();
  simulated->SetSingleDot(0.25, 0.75, 4);
  ASSERT_TRUE(remote.Connect());
  EXPECT_TRUE(remote.IsConnected());
  ASSERT_TRUE(remote.RefreshState());
  EXPECT_EQ(remote.GetState().irMode, platform::WiiIrMode::Off);
  EXPECT_FALSE(remote.GetState().dots[0].visible);

  remote.SetReportType(platform::WiiReportType::ButtonsAccelIr, false);
  ASSERT_TRUE(remote.RefreshState());
  EXPECT_EQ(remote.GetState().irMode, platform::WiiIrMode::Extended);
  EXPECT_TRUE(remote.GetState().dots[0].visible);
  EXPECT_DOUBLE_EQ(remote.GetState().dots[0].x, 0.25);
  EXPECT_EQ(remote.GetState().dots[0].size, 4);

  // The state is a snapshot: a new feed is seen at the next refresh only.
  simulated->SetSingleDot(0.5, 0.5, 1);
  EXPECT_DOUBLE_EQ(remote.GetState().dots[0].x, 0.25);
  remote.RefreshState();
  EXPECT_DOUBLE_EQ(remote.GetState().dots[0].x, 0.5);

  platform::UnplugAllWiiRemotes();
  simulated.reset();
  EXPECT_FALSE(remote.IsConnected());
  EXPECT_FALSE(remote.RefreshState());
}

// A remote refers to the plugged-in one only: a copy sees the same remote and disconnects apart.
TEST(WiiRemote, CopiesSeeTheSameRemoteAndDisconnectApart) {
  platform::UnplugAllWiiRemotes();
  auto simulated = platform::PlugInSimulatedWiiRemote();
  simulated->SetSingleDot(0.25, 0.75, 4);
  platform::WiiRemote remote;
  ASSERT_TRUE(remote.Connect());
  remote.SetReportType(platform::WiiReportType::ButtonsAccelIr, false);

  platform::WiiRemote copy(remote);
  ASSERT_TRUE(copy.RefreshState());
  EXPECT_DOUBLE_EQ(copy.GetState().dots[0].x, 0.25);
  copy.Disconnect();
  EXPECT_FALSE(copy.IsConnected());
  EXPECT_TRUE(remote.RefreshState());

  copy = remote;
  EXPECT_TRUE(copy.IsConnected());
  platform::UnplugAllWiiRemotes();
  simulated.reset();
  EXPECT_FALSE(copy.IsConnected());
  EXPECT_FALSE(remote.IsConnected());
}

}  // namespace
