#pragma once
// A small haptic scene: spheres with contact, magnet and vibration effects, and a pointer tool
// that follows a device, scaled from the device's workspace into the scene, and turns the spheres
// it touches or nears into a force for the device.
//
// The world owns its spheres; the tool refers to its device (shared) and to nothing in the world:
// a copy of a tool drives the same device with a pose and a force of its own.
// Not thread-safe: one thread builds the world, then one servo loop updates it. Raises no
// numbered message.
#include <memory>
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "HapticDevice.h"

namespace platform {

struct HapticMaterial {
  double stiffness = 0.0;  // newtons per metre of penetration
  double viscosity = 0.0;
  double vibrationFrequency = 0.0;  // hertz
  double vibrationAmplitude = 0.0;  // newtons
  double magnetMaxForce = 0.0;      // newtons
  double magnetMaxDistance = 0.0;   // scene units from the surface
};

struct HapticSphere {
  HapticSphere(const HapticVector& centre, double sphereRadius)
      : position(centre), radius(sphereRadius) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(HapticSphere);

  HapticVector position;
  double radius;
  std::string name;
  void* userData = nullptr;
  HapticMaterial material;
  bool vibrationEffect = false;
  bool magnetEffect = false;
};

class HapticWorld {
 public:
  HapticWorld() = default;
  // A copy would delete every sphere twice.
  VANTOR_NO_COPY_NO_MOVE(HapticWorld);

  // Adds a sphere; the world owns it.
  HapticSphere* AddSphere(const HapticSphere& sphere);
  // Removes (and frees) every sphere carrying the user data; returns how many.
  std::size_t RemoveSpheresWithUserData(const void* userData);
  std::size_t GetNumSpheres() const { return m_spheres.size(); }
  const HapticSphere& GetSphere(std::size_t i) const { return *m_spheres[i]; }
  // Global positions are the local ones: the world is flat and at rest.
  void ComputeGlobalPositions() {}

 private:
  std::vector<std::unique_ptr<HapticSphere>> m_spheres;
};

class HapticPointerTool {
 public:
  HapticPointerTool() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(HapticPointerTool);

  void SetDevice(std::shared_ptr<HapticDevice> device) { m_device = std::move(device); }
  HapticDevice* GetDevice() const { return m_device.get(); }
  // Opens and initialises the device (encoders kept); false without a device.
  bool Start();
  // The scene radius the device's workspace is mapped to.
  void SetWorkspaceRadius(double radius) { m_workspaceRadius = radius; }
  // Scene units per device metre: workspace radius / the device's workspace radius.
  double GetWorkspaceScale() const;
  void SetRadius(double radius) { m_radius = radius; }
  double GetRadius() const { return m_radius; }
  // Reads the device and places the tool in the scene.
  void UpdatePose();
  const HapticVector& GetPosition() const { return m_position; }
  // The force of every sphere of the world on the tool at its last pose, at time t in seconds.
  void ComputeInteractionForces(const HapticWorld& world, double t);
  const HapticVector& GetForce() const { return m_force; }
  // Commands the computed force to the device.
  void ApplyForces();

 private:
  std::shared_ptr<HapticDevice> m_device;
  double m_workspaceRadius = 1.0;
  double m_radius = 0.01;
  HapticVector m_position{};
  HapticVector m_force{};
};

}  // namespace platform
