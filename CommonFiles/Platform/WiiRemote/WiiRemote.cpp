#include "WiiRemote.h"

#include <vector>

namespace platform {
namespace {

struct Plugged {
  std::mutex mutex;
  std::vector<std::shared_ptr<SimulatedWiiRemote>> remotes;
};

Plugged& plugged() {
  static Plugged instance;
  return instance;
}

}  // namespace

void SimulatedWiiRemote::SetDots(const WiiIrDots& dots) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_dots = dots;
}

void SimulatedWiiRemote::SetSingleDot(double x, double y, int size) {
  WiiIrDots dots;
  dots[0].visible = true;
  dots[0].x = x;
  dots[0].y = y;
  dots[0].size = size;
  SetDots(dots);
}

WiiIrDots SimulatedWiiRemote::GetDots() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_dots;
}

std::shared_ptr<SimulatedWiiRemote> PlugInSimulatedWiiRemote() {
  auto remote = std::make_shared<SimulatedWiiRemote>();
  Plugged& p = plugged();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.remotes.push_back(remote);
  return remote;
}

void UnplugAllWiiRemotes() {
  Plugged& p = plugged();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.remotes.clear();
}

bool WiiRemote::Connect() {
  Plugged& p = plugged();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.remotes.empty()) return false;
  m_remote = p.remotes.front();
  m_connected = true;
  return true;
}

void WiiRemote::Disconnect() {
  m_remote.reset();
  m_connected = false;
  m_state = WiiRemoteState();
}

bool WiiRemote::IsConnected() const { return m_connected && !m_remote.expired(); }

void WiiRemote::SetReportType(WiiReportType type, bool /*continuous*/) {
  m_reportType = type;
  m_state.irMode = type == WiiReportType::ButtonsAccelIr ? WiiIrMode::Extended : WiiIrMode::Off;
}

bool WiiRemote::RefreshState() {
  std::shared_ptr<SimulatedWiiRemote> remote = m_remote.lock();
  if (!m_connected || !remote) return false;
  if (m_reportType == WiiReportType::ButtonsAccelIr)
    m_state.dots = remote->GetDots();
  else
    m_state.dots = WiiIrDots();
  return true;
}

}  // namespace platform
