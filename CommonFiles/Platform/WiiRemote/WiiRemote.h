#pragma once
// A Wii remote as the head tracker uses it: connect to the first available remote, choose what
// it reports, read its newest state (the infrared camera's four dots: visible, position scaled
// to 0..1, size). The remotes are simulated: a test or a host plugs one in and feeds it dots
// (SimulatedWiiRemote); a WiiRemote object connects to the first one plugged in.
//
// A WiiRemote refers to the remote it connected to and owns nothing: a copy sees the same remote
// and connects or disconnects apart. A WiiRemote is used from one thread; the simulated remote's
// feed is thread-safe. Raises no numbered message.
#include <array>
#include <memory>
#include <mutex>

#include "CopyPolicy.h"

namespace platform {

struct WiiIrDot {
  bool visible = false;
  double x = 0.0;  // 0..1 across the camera image
  double y = 0.0;
  int size = 0;
};
typedef std::array<WiiIrDot, 4> WiiIrDots;

enum class WiiIrMode { Off = 0, Basic = 1, Extended = 2, Full = 3 };
// What the remote sends: buttons only, or buttons, accelerometer and infrared (extended mode).
enum class WiiReportType { Buttons, ButtonsAccelIr };

struct WiiRemoteState {
  WiiIrMode irMode = WiiIrMode::Off;
  WiiIrDots dots;
};

// The remote's side: what its camera sees now.
class SimulatedWiiRemote {
 public:
  SimulatedWiiRemote() = default;
  // A copy would be a second remote, apart from the one plugged into the remote list.
  VANTOR_NO_COPY_NO_MOVE(SimulatedWiiRemote);

  void SetDots(const WiiIrDots& dots);
  // One visible dot at (x, y) of the size, the other three invisible.
  void SetSingleDot(double x, double y, int size);
  WiiIrDots GetDots() const;

 private:
  mutable std::mutex m_mutex;
  WiiIrDots m_dots;
};

// Plugs in a new simulated remote (after those plugged in before) and returns it.
std::shared_ptr<SimulatedWiiRemote> PlugInSimulatedWiiRemote();
// Unplugs every simulated remote; connected WiiRemote objects become disconnected.
void UnplugAllWiiRemotes();

class WiiRemote {
 public:
  WiiRemote() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(WiiRemote);

  // One attempt to connect the first plugged-in remote; false when there is none.
  bool Connect();
  void Disconnect();
  // Connected to a remote that is still plugged in.
  bool IsConnected() const;
  void SetReportType(WiiReportType type, bool continuous);
  // Takes the remote's newest state; false when not connected.
  bool RefreshState();
  const WiiRemoteState& GetState() const { return m_state; }

 private:
  std::weak_ptr<SimulatedWiiRemote> m_remote;
  bool m_connected = false;
  WiiReportType m_reportType = WiiReportType::Buttons;
  WiiRemoteState m_state;
};

}  // namespace platform
