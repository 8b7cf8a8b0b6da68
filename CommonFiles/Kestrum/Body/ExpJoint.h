#pragma once
// One joint of a skeleton measured in a motion-capture experiment, as an experiment posture file
// describes it: its code and readable name, its place in the measured skeleton tree, its position
// (metres), the three axes of its coordinate system as written in the file and its three angles
// (radians). The table of parent and child codes of the measured skeleton comes with it.
//
// Ownership: parent and children are not owned (the posture owns all its joints); a copy is
// member-wise and shares them. Raises no numbered message.
#include <string>
#include <vector>

#include "CopyPolicy.h"

class ExpJoint {
 public:
  ExpJoint();
  VANTOR_DEFAULT_COPY_AND_MOVE(ExpJoint);

  const std::string& GetNameShort() const { return m_nameShort; }
  void SetNameShort(const std::string& name) { m_nameShort = name; }
  const std::string& GetNameFull() const { return m_nameFull; }
  void SetNameFull(const std::string& name) { m_nameFull = name; }

  // Sets the parent and appends this joint to the parent's children.
  void SetParent(ExpJoint* parent);
  ExpJoint* GetParent() const { return m_parent; }
  ExpJoint* GetChild(const unsigned& index) const { return m_children[index]; }
  unsigned GetNumChildren() const { return static_cast<unsigned>(m_children.size()); }

  void SetPosAbs(const double* position);
  const double* GetPosAbs() const { return m_posAbs; }
  // Axis i (0 to 2) of the joint's coordinate system.
  void SetAxis(const unsigned& i, const double* axis);
  const double* GetAxis(const unsigned& i) const { return m_axes[i]; }
  // Angle i (0 to 2) in radians.
  void SetAngle(const unsigned& i, double angle) { m_angles[i] = angle; }
  double GetAngle(const unsigned& i) const { return m_angles[i]; }

  // The parent code of this joint's code in s_vStrParent2Child; "" when it is no child there.
  std::string GetParentNameFromTable() const;

  static const unsigned s_numParent2Child = 55;
  // Rows of (parent code, child code) of the measured skeleton; GHZ is the one root.
  static const char* const s_vStrParent2Child[s_numParent2Child][2];

 private:
  std::string m_nameShort;
  std::string m_nameFull;
  ExpJoint* m_parent;
  std::vector<ExpJoint*> m_children;
  double m_posAbs[3];
  double m_axes[3][3];
  double m_angles[3];
};
