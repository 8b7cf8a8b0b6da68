/*
 * Connects module objects to haptic devices shared by the whole process and runs a force loop on a
 * world of spheres. The first Initialize that finds devices opens them and starts the servo
 * thread; later ones join the shared lists. CreateWorld must precede AddMagnetPoint and
 * StartHapticLoop, which raise an error without a world and a tool. StartHapticLoop occupies its
 * calling thread until a stop is requested, and m_loopRunning, m_stopRequested and m_passUnderWay
 * coordinate it with the pause and stop calls. Position and velocities are read from stored
 * members, rotation and force from device 0.
 */
#include "ModuleHaptics.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "HapticDevice/HapticDevice.h"
#include "HapticDevice/HapticServoThread.h"
#include "HapticDevice/HapticWorld.h"
#include "ModuleFactory.h"
#include "MultimodalMessages.h"

namespace Ravelix {
namespace {

// The module's configuration needs nothing: its defaultDevice element is not read.
const ModuleFactory::Registrar registrar(Module::Haptics,
                                         {{"Chai3d_v2.0.0"},
                                          [](unsigned) {
                                            // The index is ignored because the entry lists a
                                            // single sub-type text.
                                            return new ModuleHaptics(ModuleHaptics::Chai3d_v2_0_0);
                                          },
                                          {},
                                          {}});

// Shared by every instance and kept until the process ends: the devices found by the first
// Initialize that found any, and the servo thread started on them.
struct DeviceHandler {
  std::vector<std::shared_ptr<platform::HapticDevice>> devices;
  platform::HapticServoThread servoThread;
};
// Null until an Initialize has found a device, so users of the devices test it first.
DeviceHandler* s_handler = nullptr;
// These three belong to the whole process in spite of their m_ prefix: every instance counts in
// the same variables.
unsigned m_numChaiHandledDevices = 0;
unsigned m_numDevices = 0;
std::vector<ModuleHaptics*> m_vChaiHaptics;

platform::HapticDevice* device0() {
  return s_handler && !s_handler->devices.empty() ? s_handler->devices[0].get() : nullptr;
}

// A world's tool on device 0 with its radii.
std::shared_ptr<platform::HapticPointerTool> makeTool(double workspaceRadius, double toolRadius) {
  auto tool = std::make_shared<platform::HapticPointerTool>();
  // Without devices the tool is still made but gets none here, which is why its users test
  // GetDevice() for null.
  if (s_handler && !s_handler->devices.empty()) tool->SetDevice(s_handler->devices[0]);
  tool->Start();
  tool->SetWorkspaceRadius(workspaceRadius);
  tool->SetRadius(toolRadius);
  return tool;
}

// One pass of the world on the tool: poses, forces, the device's command.
void serveOnce(platform::HapticWorld& world, platform::HapticPointerTool& tool, double t) {
  // The forces depend on where the spheres and the tool are, so both are brought up to date first;
  // the result is applied last.
  world.ComputeGlobalPositions();
  tool.UpdatePose();
  tool.ComputeInteractionForces(world, t);
  tool.ApplyForces();
}

// The steady clock does not jump when the system time is changed, so the simulation time never
// runs backwards.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

const std::string ModuleHaptics::s_vSubTypeToStr[ModuleHaptics::kNumSubTypes] = {"Chai3d_v2.0.0"};

ModuleHaptics::ModuleHaptics(const SubType& subType) : Module(Haptics), m_subType(subType) {}

ModuleHaptics::~ModuleHaptics() {
  // A stop thread waits only while the loop runs: cleared, it ends.
  m_loopRunning = false;
  // The stop threads hold a pointer to this object and must have ended before its members go.
  joinStoppers(true);
}

ModuleHaptics::ModuleHaptics(const ModuleHaptics& other) : Module(other) { *this = other; }

// The world and the tool are shared with the source, not cloned: a sphere added through one object
// is in the other's world too. The stop threads stay with the source, since they were started for
// that object.
ModuleHaptics& ModuleHaptics::operator=(const ModuleHaptics& other) {
  Module::operator=(other);
  m_subType = other.m_subType;
  m_deviceIndex = other.m_deviceIndex;
  for (int i = 0; i < 3; ++i) {
    m_position[i] = other.m_position[i];
    m_linearVelocity[i] = other.m_linearVelocity[i];
    m_angularVelocity[i] = other.m_angularVelocity[i];
  }
  m_world = other.m_world;
  m_tool = other.m_tool;
  // An atomic cannot be copied itself, so its value is read and then stored.
  m_loopRunning = other.m_loopRunning.load();
  m_stopRequested = other.m_stopRequested.load();
  return *this;
}

const unsigned& ModuleHaptics::GetNumDevices() { return m_numDevices; }

void ModuleHaptics::Initialize() {
  // Other sub-types are counted but open no device and stay out of the list of handled instances.
  if (m_subType != Chai3d_v2_0_0) {
    ++m_numDevices;
    return;
  }
  if (!s_handler) {
    s_handler = new DeviceHandler;
    s_handler->devices = platform::ConnectedHapticDevices();
    if (s_handler->devices.empty()) {
      log("ERROR 032: There have not been found any haptic devices!\n");
      // Removing the empty handler lets a later Initialize search again, for example after a
      // device has been plugged in.
      delete s_handler;
      s_handler = nullptr;
      return;
    }
    m_deviceIndex = 0;
    for (std::size_t i = 0; i < s_handler->devices.size(); ++i) {
      s_handler->devices[i]->Open();
      s_handler->devices[i]->Initialize(false);
      std::ostringstream line;
      line << "#" << i << " - " << s_handler->devices[i]->GetProperties().modelName << "\n";
      log(line.str().c_str());
    }
    // Started last, when every device has been opened and initialized.
    s_handler->servoThread.Start(&ModuleHaptics::updateHaptics_chai3d, 1);
  }
  ++m_numChaiHandledDevices;
  m_vChaiHaptics.push_back(this);
  ++m_numDevices;
}

void ModuleHaptics::GetPosition(double& x, double& y, double& z) const {
  // Set before the test, so the caller gets the origin rather than old values when there is no
  // device.
  x = y = z = 0.0;
  if (!hasDevice()) return;
  x = m_position[0];
  y = m_position[1];
  z = m_position[2];
}

void ModuleHaptics::GetRotation(double& angle, double& x, double& y, double& z) const {
  // The result without a device is a zero angle about the x axis, the same form that copyAtoB
  // gives for no rotation.
  angle = 0.0;
  x = 1.0;
  y = z = 0.0;
  platform::HapticDevice* device = hasDevice() ? device0() : nullptr;
  if (!device) return;
  const platform::HapticMatrix m = device->GetRotation();
  double out[4];
  copyAtoB(m.data(), out);
  angle = out[0];
  x = out[1];
  y = out[2];
  z = out[3];
}

// Turns a 3 x 3 rotation matrix, stored row by row, into out[0] = angle in radians (0 to pi) and
// out[1..3] = unit axis. A quarter turn about z has the rows (0,-1,0), (1,0,0), (0,0,1): the
// cosine is (1 - 1) / 2 = 0, the angle pi/2, and the differences (0, 0, 2) divided by their length
// 2 give the axis (0, 0, 1).
void ModuleHaptics::copyAtoB(const double* m, double* out) {
  static const double kPi = 3.14159265358979323846;
  const double epsilon = 0.01;
  auto at = [m](int r, int c) { return m[3 * r + c]; };
  const double d01 = at(0, 1) - at(1, 0), d02 = at(0, 2) - at(2, 0), d12 = at(1, 2) - at(2, 1);
  // The differences shrink with the sine of the angle. Near zero and near a half turn they are too
  // small to give an axis, so these two cases are handled apart.
  if (std::fabs(d01) < epsilon && std::fabs(d02) < epsilon && std::fabs(d12) < epsilon) {
    const double s01 = at(0, 1) + at(1, 0), s02 = at(0, 2) + at(2, 0), s12 = at(1, 2) + at(2, 1);
    // No rotation needs the identity's diagonal too: a half turn about a principal axis also has
    // zero off-diagonal terms.
    const double trace = at(0, 0) + at(1, 1) + at(2, 2);
    // Any axis would do for a zero angle; x is taken so that the result is still a unit vector.
    // Turns of a small fraction of a degree fall in here too.
    if (std::fabs(s01) < epsilon && std::fabs(s02) < epsilon && std::fabs(s12) < epsilon &&
        std::fabs(trace - 3.0) < epsilon) {
      out[0] = 0.0;  // no rotation
      out[1] = 1.0;
      out[2] = out[3] = 0.0;
      return;
    }
    // A half turn: the axis from the diagonal, its signs from the symmetric off-diagonal terms,
    // taking the largest component as positive.
    double axis[3];
    // In a half turn the diagonal term is 2a² - 1 for the axis component a, which gives its size
    // but not its sign. The max keeps a rounding error below zero out of the square root.
    for (int i = 0; i < 3; ++i) axis[i] = std::sqrt(std::max(0.0, (at(i, i) + 1.0) / 2.0));
    // The sum of two mirrored terms has the sign of the product of their components. For rows
    // (0,-1,0), (-1,0,0), (0,0,-1) the sizes are 0.707, 0.707 and 0; s01 is -2, so y turns
    // negative and the axis is (0.707, -0.707, 0).
    if (axis[0] >= axis[1] && axis[0] >= axis[2]) {
      if (s01 < 0) axis[1] = -axis[1];
      if (s02 < 0) axis[2] = -axis[2];
    } else if (axis[1] >= axis[2]) {
      if (s01 < 0) axis[0] = -axis[0];
      if (s12 < 0) axis[2] = -axis[2];
    } else {
      if (s02 < 0) axis[0] = -axis[0];
      if (s12 < 0) axis[1] = -axis[1];
    }
    out[0] = kPi;
    for (int i = 0; i < 3; ++i) out[i + 1] = axis[i];
    return;
  }
  const double cosine = (at(0, 0) + at(1, 1) + at(2, 2) - 1.0) / 2.0;
  // Rounding can push the cosine slightly past 1 or -1, where acos would give NaN.
  out[0] = std::acos(std::max(-1.0, std::min(1.0, cosine)));
  const double axis[3] = {at(2, 1) - at(1, 2), at(0, 2) - at(2, 0), at(1, 0) - at(0, 1)};
  const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  // The length cannot be zero here, because at least one difference reached epsilon above.
  for (int i = 0; i < 3; ++i) out[i + 1] = axis[i] / length;
}

void ModuleHaptics::ApplyForce(const double& x, const double& y, const double& z) {
  // A negative index means that no device has been selected for this object; the request is logged
  // and dropped.
  if (m_deviceIndex < 0) {
    log("Error 16: no device has been selected: could not apply force\n");
    return;
  }
  if (platform::HapticDevice* device = hasDevice() ? device0() : nullptr)
    device->SetForce({x, y, z});
}

void ModuleHaptics::GetForce(double& x, double& y, double& z) {
  // On this path x, y and z keep the caller's values, so they should be set before the call.
  if (m_deviceIndex < 0) {
    log("Error 17: no device has been selected: could get force\n");
    return;
  }
  if (platform::HapticDevice* device = hasDevice() ? device0() : nullptr) {
    const platform::HapticVector f = device->GetForce();
    x = f[0];
    y = f[1];
    z = f[2];
  }
}

void ModuleHaptics::GetLinearVelocity(double& x, double& y, double& z) {
  if (m_deviceIndex < 0) {
    log("Error 18: no device has been selected: could get linear velocity\n");
    return;
  }
  // These are the stored values; the device is not asked here.
  x = m_linearVelocity[0];
  y = m_linearVelocity[1];
  z = m_linearVelocity[2];
}

void ModuleHaptics::GetAngularVelocity(double& x, double& y, double& z) {
  // Logged on each call, even when a device is selected; the values returned are just the stored
  // ones.
  log("Warning 20: angular velocity is not supported yet by Chai3d\n");
  if (m_deviceIndex < 0) {
    log("Error 19: no device has been selected: could get angular velocity\n");
    return;
  }
  x = m_angularVelocity[0];
  y = m_angularVelocity[1];
  z = m_angularVelocity[2];
}

bool ModuleHaptics::CreateWorld(double workspaceRadius, double toolRadius) {
  if (m_subType != Chai3d_v2_0_0) return false;
  // Device 0 must exist, so an Initialize has to have found one before this call.
  if (!device0()) {
    log("Warning: no haptic device is connected to the system.");
    return false;
  }
  // A new world starts without spheres, so magnet points have to be added again after each call.
  m_world = std::make_shared<platform::HapticWorld>();
  m_tool = makeTool(workspaceRadius, toolRadius);
  return true;
}

// Lays a row of vibrating spheres along x at the given y and z. Note that z comes before y in the
// parameters. All spheres of the row carry the same userData, by which RemoveMagnetPoints finds
// them again.
void ModuleHaptics::AddMagnetPoint(const std::string& name, double z, double y, double /*unused1*/,
                                   double radius, double /*unused2*/, void* userData) {
  if (!m_world || !m_tool) ShowError("068");
  const platform::HapticDevice* device = device0();
  // A device with a maximum force of 10 gets an amplitude of 0.8; without a device it is 0 and the
  // spheres do not vibrate.
  const double amplitude = (device ? device->GetProperties().maxForce : 0.0) * 0.08;
  for (double x = -0.9; x <= 0.9; x += 0.05) {
    platform::HapticSphere sphere({x, y, z}, radius);
    sphere.material.vibrationFrequency = 50.0;
    sphere.material.vibrationAmplitude = amplitude;
    sphere.material.viscosity = 0.0;
    sphere.vibrationEffect = true;
    // At most 63 characters of the name are kept.
    sphere.name = name.substr(0, 63);
    sphere.userData = userData;
    m_world->AddSphere(sphere);
  }
}

void ModuleHaptics::RemoveMagnetPoints(void* userData) {
  if (m_world) m_world->RemoveSpheresWithUserData(userData);
}

// Runs on the calling thread and returns only after a stop. Each pass updates the poses, computes
// and applies the forces, reads the switches and then calls back, so the call-back sees the state
// of the pass just made.
void ModuleHaptics::StartHapticLoop(LoopCallback callback, void* userData) {
  if (!m_world || !m_tool) ShowError("067");
  platform::HapticDevice* device = m_tool->GetDevice();
  // The 1.0 keeps the divisions below valid without a device.
  const double workspace = device ? device->GetProperties().workspaceRadius : 1.0;
  bool released[4] = {false, false, false, false};
  bool previous[4] = {false, false, false, false};
  bool current[4] = {false, false, false, false};
  // A stop requested before the start counts: no pass is made, and the request is used up at the
  // end.
  const bool stopAlreadyRequested = m_stopRequested;
  // Lets PauseHapticLoop recognize a call that comes from the loop's own call-back.
  m_loopThread = std::this_thread::get_id();
  m_loopRunning = true;
  const auto start = std::chrono::steady_clock::now();
  while (!stopAlreadyRequested && !m_stopRequested) {
    // A pause keeps the thread here without serving the tool; the loop condition is still tested,
    // so a stop ends a paused loop.
    if (!m_loopRunning) {  // paused
      std::this_thread::yield();
      continue;
    }
    // A pause that comes after this mark waits for the pass; one that came before it is seen
    // below, and no pass is made.
    m_passUnderWay = true;
    if (!m_loopRunning) {
      m_passUnderWay = false;
      continue;
    }
    m_world->ComputeGlobalPositions();
    m_tool->UpdatePose();
    const platform::HapticVector p =
        device ? device->GetPosition() : platform::HapticVector{0.0, 0.0, 0.0};
    // Reorders the device's axes and scales them by its workspace. With a workspace of 0.1 the
    // device position (0.02, 0.05, -0.03) becomes (0.5, 0.3, 0.2).
    const double position[3] = {p[1] / workspace, -p[2] / workspace, p[0] / workspace};
    m_tool->ComputeInteractionForces(*m_world, secondsSince(start));
    m_tool->ApplyForces();
    for (unsigned i = 0; i < 4; ++i) {
      previous[i] = current[i];
      current[i] = device && device->GetUserSwitch(i);
      // True only in the pass where a switch changes from pressed to not pressed, so holding it
      // down reports nothing and letting go reports once.
      released[i] = previous[i] && !current[i];
    }
    // Without user data the call-back is not called, even when one is given.
    if (callback && userData) callback(userData, nullptr, position, released);
    m_passUnderWay = false;
  }
  m_loopThread = std::thread::id();
  // Clearing this releases a StopHapticLoop that is waiting in another thread.
  m_loopRunning = false;
  m_stopRequested = false;
}

// Returns once no pass is being made, so another thread can then change the world without meeting
// the loop in it.
void ModuleHaptics::PauseHapticLoop() {
  m_loopRunning = false;
  // A call-back pausing its own loop is inside the pass: it cannot wait for it to end.
  if (m_loopThread.load() == std::this_thread::get_id()) return;
  while (m_passUnderWay) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// Waits for the loop to end if it was running; a paused loop gets the request but is not waited
// for. Must not be called from the loop's call-back, because the pass could not end while the call
// waits; StopHapticLoop_thread returns without that wait.
void ModuleHaptics::StopHapticLoop() {
  const bool wasRunning = m_loopRunning;
  m_stopRequested = true;
  if (!wasRunning) return;
  while (m_loopRunning) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void ModuleHaptics::StopHapticLoop_thread() {
  if (!m_loopRunning) return;
  // Done before the lock is taken: joinStoppers locks the same mutex, which a thread may not lock
  // twice.
  joinStoppers(false);
  std::lock_guard<std::mutex> lock(m_stoppersMutex);
  m_stoppers.emplace_back();
  Stopper& stopper = m_stoppers.back();
  // The thread keeps a reference to its list element. A std::list leaves elements where they are
  // when others are added or removed, and a vector would not.
  stopper.thread = std::thread([this, &stopper] {
    stopHapticLoop(this);
    stopper.ended = true;
  });
}

void ModuleHaptics::joinStoppers(bool all) {
  std::list<Stopper> done;
  {
    std::lock_guard<std::mutex> lock(m_stoppersMutex);
    if (all) {
      // Takes every entry, finished or not; the join below then waits for those still at work.
      done.swap(m_stoppers);
    } else {
      for (auto it = m_stoppers.begin(); it != m_stoppers.end();) {
        // The successor is fetched first, because after the splice the iterator belongs to the
        // other list.
        auto next = std::next(it);
        if (it->ended) done.splice(done.end(), m_stoppers, it);
        it = next;
      }
    }
  }
  // Joined outside the lock, so a slow thread does not block others that need the list.
  for (Stopper& stopper : done) stopper.thread.join();
}

// Serves a local world for the given number of seconds, or until a stop is requested, so it needs
// no CreateWorld. The spheres form a 3 x 3 x 3 grid, 27 in all, with magnets that reach 0.4 from
// points 0.75 apart.
void ModuleHaptics::Test_CreateMagneticField(double seconds) {
  std::cout << "Testing - Magnetic Field Creation...\n" << std::flush;
  platform::HapticWorld world;
  std::shared_ptr<platform::HapticPointerTool> tool = makeTool(1.0, 0.03);
  const platform::HapticDevice* device = tool->GetDevice();
  const double maxStiffness = device ? device->GetProperties().maxClosedLoopStiffness : 0.0;
  const double maxForce = device ? device->GetProperties().maxForce : 0.0;
  const double stiffness = maxStiffness / tool->GetWorkspaceScale() * 0.2;
  const double magnetForce = maxForce * 0.2;
  const double grid[3] = {0.0, 0.75, -0.75};
  const double xs[3] = {-0.75, 0.0, 0.75};
  int added = 0;
  for (double z : grid)
    for (double y : grid)
      for (double x : xs) {
        platform::HapticSphere sphere({x, y, z}, 0.001);
        sphere.material.stiffness = stiffness;
        sphere.material.magnetMaxForce = magnetForce;
        sphere.material.magnetMaxDistance = 0.4;
        sphere.magnetEffect = true;
        world.AddSphere(sphere);
        // The first three spheres fill the row y = 0, z = 0, so the fourth is at x = -0.75, y =
        // 0.75, z = 0; that point also gets a larger, vibrating sphere.
        if (++added == 4) {
          platform::HapticSphere vibrating({x, y, z}, 0.1);
          vibrating.material.vibrationFrequency = 50.0;
          vibrating.material.vibrationAmplitude = magnetForce;
          vibrating.vibrationEffect = true;
          world.AddSphere(vibrating);
        }
      }
  // Served until a stop is requested or the time is up (it used to run for ever).
  m_stopRequested = false;
  m_loopRunning = true;
  const auto start = std::chrono::steady_clock::now();
  while (!m_stopRequested && secondsSince(start) < seconds)
    serveOnce(world, *tool, secondsSince(start));
  m_loopRunning = false;
  // Cleared so that a request used up here does not keep the next StartHapticLoop from running.
  m_stopRequested = false;
}

}  // namespace Ravelix
