#include "HapticWorld.h"

#include <algorithm>
#include <cmath>

namespace platform {

HapticSphere* HapticWorld::AddSphere(const HapticSphere& sphere) {
  m_spheres.push_back(std::make_unique<HapticSphere>(sphere));
  return m_spheres.back().get();
}

std::size_t HapticWorld::RemoveSpheresWithUserData(const void* userData) {
  const std::size_t before = m_spheres.size();
  m_spheres.erase(std::remove_if(m_spheres.begin(), m_spheres.end(),
                                 [&](const std::unique_ptr<HapticSphere>& s) {
                                   return s->userData == userData;
                                 }),
                  m_spheres.end());
  return before - m_spheres.size();
}

bool HapticPointerTool::Start() {
  return m_device && m_device->Open() && m_device->Initialize(false);
}

double HapticPointerTool::GetWorkspaceScale() const {
  if (!m_device || m_device->GetProperties().workspaceRadius <= 0.0) return 1.0;
  return m_workspaceRadius / m_device->GetProperties().workspaceRadius;
}

void HapticPointerTool::UpdatePose() {
  if (!m_device) return;
  const HapticVector p = m_device->GetPosition();
  const double scale = GetWorkspaceScale();
  for (int i = 0; i < 3; ++i) m_position[i] = p[i] * scale;
}

void HapticPointerTool::ComputeInteractionForces(const HapticWorld& world, double t) {
  static const double kTwoPi = 6.283185307179586;
  m_force = {0.0, 0.0, 0.0};
  for (std::size_t s = 0; s < world.GetNumSpheres(); ++s) {
    const HapticSphere& sphere = world.GetSphere(s);
    HapticVector d{};
    for (int i = 0; i < 3; ++i) d[i] = m_position[i] - sphere.position[i];
    const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double gap = distance - sphere.radius - m_radius;  // negative: touching
    HapticVector outward{0.0, 0.0, 1.0};
    if (distance > 0.0)
      for (int i = 0; i < 3; ++i) outward[i] = d[i] / distance;
    double magnitude = 0.0;  // along outward
    if (gap < 0.0) magnitude += -gap * sphere.material.stiffness;
    if (sphere.magnetEffect && gap >= 0.0 && gap < sphere.material.magnetMaxDistance &&
        sphere.material.magnetMaxDistance > 0.0)
      magnitude -= sphere.material.magnetMaxForce * (1.0 - gap / sphere.material.magnetMaxDistance);
    for (int i = 0; i < 3; ++i) m_force[i] += magnitude * outward[i];
    if (sphere.vibrationEffect && gap < 0.0)
      m_force[2] += sphere.material.vibrationAmplitude *
                    std::sin(kTwoPi * sphere.material.vibrationFrequency * t);
  }
}

void HapticPointerTool::ApplyForces() {
  if (m_device) m_device->SetForce(m_force);
}

}  // namespace platform
