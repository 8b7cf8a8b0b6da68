#pragma once
// A parametric description of a gait cycle: a name and its points, each a time within the cycle
// (>= 0) and two offsets (dy, dz). A value type that owns its points. Raises no message.
#include "CopyPolicy.h"

#include <array>
#include <string>
#include <vector>

struct GaitCycleConfiguration {
  explicit GaitCycleConfiguration(const std::string& name) : m_name(name) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(GaitCycleConfiguration);

  void AddPoint(double t, double dy, double dz) { m_points.push_back({t, dy, dz}); }
  unsigned GetNumPoints() const { return static_cast<unsigned>(m_points.size()); }
  // (t, dy, dz) of point i.
  const std::array<double, 3>& GetPoint(unsigned i) const { return m_points[i]; }

  std::string m_name;
  std::vector<std::array<double, 3>> m_points;
};
