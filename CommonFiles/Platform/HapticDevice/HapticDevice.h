#pragma once
// A simulated haptic device: a grip whose position, rotation and buttons the simulation (a test, a
// host's own model of the hand) sets, and which records the force commanded to it. It stands in
// for a real force-feedback device: the modality tools open it, read it and command forces to it
// from their servo loop exactly as they would a real one.
//
// Simulated devices are connected process-wide (ConnectSimulatedHapticDevice) and shared by the
// handlers that list them. All members are thread-safe: a servo loop reads and commands while
// another thread moves the grip. Raises no numbered message.
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CopyPolicy.h"

namespace platform {

typedef std::array<double, 3> HapticVector;
// Row-major 3 x 3 rotation matrix.
typedef std::array<double, 9> HapticMatrix;

struct HapticDeviceProperties {
  std::string modelName = "simulated 3-dof grip";
  double maxForce = 3.0;                   // newtons
  double maxClosedLoopStiffness = 1000.0;  // newtons per metre
  double workspaceRadius = 0.05;           // metres
  unsigned numButtons = 4;
};

class HapticDevice {
 public:
  explicit HapticDevice(HapticDeviceProperties properties);
  // A copy would be a second device, apart from the one the connected list holds and tools drive.
  VANTOR_NO_COPY_NO_MOVE(HapticDevice);

  const HapticDeviceProperties& GetProperties() const { return m_properties; }

  // Device side, as a driver offers it.
  bool Open();
  // Prepares an open device; resetEncoders moves the grip's origin to where it is now.
  bool Initialize(bool resetEncoders);
  bool Close();
  bool IsOpen() const;
  HapticVector GetPosition() const;
  HapticMatrix GetRotation() const;
  // The force last commanded (zero before any command).
  HapticVector GetForce() const;
  // Commands a force; the device clips each component to its maximum force.
  void SetForce(const HapticVector& force);
  // State of button i; false for a button the device does not have.
  bool GetUserSwitch(unsigned i) const;
  // How many force commands the device has received.
  unsigned long long GetNumForceCommands() const;

  // Simulation side: where the hand holds the grip and which buttons it presses.
  void SetPosition(const HapticVector& position);
  void SetRotation(const HapticMatrix& rotation);
  void SetUserSwitch(unsigned i, bool pressed);

 private:
  const HapticDeviceProperties m_properties;
  mutable std::mutex m_mutex;
  bool m_open = false;
  HapticVector m_position{};
  HapticVector m_origin{};
  HapticMatrix m_rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
  HapticVector m_force{};
  std::vector<bool> m_switches;
  unsigned long long m_numForceCommands = 0;
};

// Connects a simulated device; handlers created from now on list it after those connected
// before. Returns the device, which stays connected until disconnected.
std::shared_ptr<HapticDevice> ConnectSimulatedHapticDevice(
    const HapticDeviceProperties& properties = HapticDeviceProperties());
// Disconnects every simulated device (handlers that listed them keep their references).
void DisconnectAllHapticDevices();
// The connected devices in connection order.
std::vector<std::shared_ptr<HapticDevice>> ConnectedHapticDevices();

}  // namespace platform
