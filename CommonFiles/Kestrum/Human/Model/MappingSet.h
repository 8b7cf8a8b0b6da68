#pragma once
// Gait mappings read from the humanoid file's "mappingSets": each mapping joint turns one gait
// angle of the gait data (its source name, degrees) into the angle of one DoF of a joint of the
// human (radians), negated when inverse is set. A set owns its mapping joints and deletes them
// with itself; the human model owns the sets. Raises no message.
#include <string>
#include <vector>

#include "CopyPolicy.h"

struct MappingJoint {
  MappingJoint(const std::string& from, const std::string& to, int axis, bool inverse)
      : m_strFrom(from), m_strTo(to), m_axis(axis), m_inverse(inverse) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(MappingJoint);

  std::string m_strFrom;
  std::string m_strTo;
  int m_axis;
  bool m_inverse;
};

struct MappingSet {
  explicit MappingSet(const std::string& name) : m_strName(name) {}
  // The destructor deletes the mapping joints: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(MappingSet);
  ~MappingSet() {
    for (MappingJoint* joint : m_vMappingJoints) delete joint;
  }

  // The first mapping joint whose source name is the name, or null.
  MappingJoint* GetMappingJoint(const std::string& name) const {
    for (MappingJoint* joint : m_vMappingJoints)
      if (joint->m_strFrom == name) return joint;
    return nullptr;
  }

  std::string m_strName;
  std::vector<MappingJoint*> m_vMappingJoints;
};
