#pragma once
// Force feedback through a haptic device: read the device, command a force to it, build a small
// haptic world with rows of vibrating magnet spheres and a pointer tool that follows the device,
// and run the servo loop, which calls the host back with the normalised device position and the
// buttons released since the previous pass. The devices are those the platform's haptic layer
// has connected (simulated ones in place of a device kit).
//
// One device handler (the connected devices at the first Initialize) and its servo thread are
// shared by all instances and live until the process ends; only the first instance selects a
// device. Each module owns its world and tool (copies share them). The servo loop runs in the
// caller's thread; other threads pause, resume and stop it through two flags.
// Messages: logged "ERROR 032" (no device), "Error 16" to "Error 19" and "Warning 20" (device
// calls without a device), "Warning: no haptic device is connected to the system."; fatal
// ShowError "068" (magnets without a world) and "067" (loop without a world).
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Module.h"

namespace platform {
class HapticWorld;
class HapticPointerTool;
}  // namespace platform

namespace Ravelix {

class ModuleHaptics : public Module {
 public:
  enum SubType { Chai3d_v2_0_0 = 0 };
  static const unsigned kNumSubTypes = 1;
  static const std::string s_vSubTypeToStr[kNumSubTypes];
  // The servo loop's call-back: user data, reserved (null), position (3), released buttons (4).
  typedef void (*LoopCallback)(void* userData, void* reserved, const double* position,
                               const bool* released);

  explicit ModuleHaptics(const SubType& subType);
  // Clears loop running and waits for the threads of StopHapticLoop_thread, which end on it.
  ~ModuleHaptics() override;
  ModuleHaptics(const ModuleHaptics& other);
  ModuleHaptics& operator=(const ModuleHaptics& other);
  ModuleHaptics(ModuleHaptics&&) = delete;
  ModuleHaptics& operator=(ModuleHaptics&&) = delete;

  std::string GetSubTypeStr() const override { return s_vSubTypeToStr[m_subType]; }
  // The first instance opens the handler's devices and selects device 0.
  void Initialize() override;
  void Terminate() override {}

  // Instances initialised in this process.
  static const unsigned& GetNumDevices();
  bool HasWorld() const { return m_world != nullptr; }
  // The world CreateWorld made (null before).
  const platform::HapticWorld* GetWorld() const { return m_world.get(); }
  void SelectDevice(const std::string& /*deviceName*/) {}

  void GetPosition(double& x, double& y, double& z) const;
  // The device rotation as an angle (radians) about a unit axis.
  void GetRotation(double& angle, double& x, double& y, double& z) const;
  void ApplyForce(const double& x, const double& y, const double& z);
  void GetForce(double& x, double& y, double& z);
  void GetLinearVelocity(double& x, double& y, double& z);
  void GetAngularVelocity(double& x, double& y, double& z);

  // A new world with a pointer tool on device 0; false without devices.
  bool CreateWorld(double workspaceRadius, double toolRadius);
  // Adds a row of 36 vibrating spheres at (x, y, z), x from -0.9 in steps of 0.05.
  void AddMagnetPoint(const std::string& name, double z, double y, double unused1, double radius,
                      double unused2, void* userData);
  // Removes the spheres carrying the user data.
  void RemoveMagnetPoints(void* userData);
  // Runs the servo loop in the calling thread until a stop is requested.
  void StartHapticLoop(LoopCallback callback, void* userData);
  // Pauses the loop; from another thread, returns once the pass under way (if any) has ended, so
  // that the world may be changed while the loop is paused.
  void PauseHapticLoop();
  void ResumeHapticLoop() { m_loopRunning = true; }
  bool IsHapticLoopRunning() const { return m_loopRunning; }
  // Requests the stop and, when the loop runs, waits until it has ended.
  void StopHapticLoop();
  // The same on a new thread; returns at once. The thread belongs to the module: the destructor
  // waits for it.
  void StopHapticLoop_thread();
  // Demonstration: a field of 27 magnets and one vibrating sphere in a world of its own, served
  // until a stop is requested or the seconds have passed.
  void Test_CreateMagneticField(double seconds = 10.0);

  // Angle (out[0]) and axis (out[1..3]) of a row-major rotation matrix.
  static void copyAtoB(const double* matrix, double* out);

 private:
  static void updateHaptics_chai3d() {}
  static void stopHapticLoop(ModuleHaptics* module) { module->StopHapticLoop(); }
  bool hasDevice() const { return m_deviceIndex >= 0 && m_subType == Chai3d_v2_0_0; }
  // Joins the stop threads that have ended (all of them when `all`, waiting for each).
  void joinStoppers(bool all);

  SubType m_subType;
  int m_deviceIndex = -1;
  double m_position[3] = {0, 0, 0};
  double m_linearVelocity[3] = {0, 0, 0};
  double m_angularVelocity[3] = {0, 0, 0};
  std::shared_ptr<platform::HapticWorld> m_world;
  std::shared_ptr<platform::HapticPointerTool> m_tool;
  std::atomic<bool> m_loopRunning{false};
  std::atomic<bool> m_stopRequested{false};
  // Set by the loop for the length of each pass, and the thread it runs on.
  std::atomic<bool> m_passUnderWay{false};
  std::atomic<std::thread::id> m_loopThread{};
  // The threads StopHapticLoop_thread started, each with a mark set when it has ended; neither
  // copied nor shared by copies.
  struct Stopper {
    std::thread thread;
    std::atomic<bool> ended{false};
  };
  std::mutex m_stoppersMutex;
  std::list<Stopper> m_stoppers;
};

}  // namespace Ravelix
