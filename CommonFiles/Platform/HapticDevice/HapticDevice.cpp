#include "HapticDevice.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

struct Connections {
  std::mutex mutex;
  std::vector<std::shared_ptr<HapticDevice>> devices;
};

Connections& connections() {
  static Connections instance;
  return instance;
}

}  // namespace

HapticDevice::HapticDevice(HapticDeviceProperties properties)
    : m_properties(std::move(properties)), m_switches(m_properties.numButtons, false) {}

bool HapticDevice::Open() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_open = true;
  return true;
}

bool HapticDevice::Initialize(bool resetEncoders) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return false;
  if (resetEncoders) m_origin = m_position;
  return true;
}

bool HapticDevice::Close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  const bool wasOpen = m_open;
  m_open = false;
  return wasOpen;
}

bool HapticDevice::IsOpen() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_open;
}

HapticVector HapticDevice::GetPosition() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return {m_position[0] - m_origin[0], m_position[1] - m_origin[1], m_position[2] - m_origin[2]};
}

HapticMatrix HapticDevice::GetRotation() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_rotation;
}

HapticVector HapticDevice::GetForce() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_force;
}

void HapticDevice::SetForce(const HapticVector& force) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const double limit = m_properties.maxForce;
  for (int i = 0; i < 3; ++i) m_force[i] = std::max(-limit, std::min(limit, force[i]));
  ++m_numForceCommands;
}

bool HapticDevice::GetUserSwitch(unsigned i) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return i < m_switches.size() && m_switches[i];
}

unsigned long long HapticDevice::GetNumForceCommands() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_numForceCommands;
}

void HapticDevice::SetPosition(const HapticVector& position) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_position = position;
}

void HapticDevice::SetRotation(const HapticMatrix& rotation) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_rotation = rotation;
}

void HapticDevice::SetUserSwitch(unsigned i, bool pressed) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (i < m_switches.size()) m_switches[i] = pressed;
}

std::shared_ptr<HapticDevice> ConnectSimulatedHapticDevice(
    const HapticDeviceProperties& properties) {
  auto device = std::make_shared<HapticDevice>(properties);
  Connections& c = connections();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.devices.push_back(device);
  return device;
}

void DisconnectAllHapticDevices() {
  Connections& c = connections();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.devices.clear();
}

std::vector<std::shared_ptr<HapticDevice>> ConnectedHapticDevices() {
  Connections& c = connections();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.devices;
}

}  // namespace platform
