#include "Body/BoneForce.h"

#include "Foundation/SimMath.h"

BoneForce::BoneForce(const std::string& name, const double* force, const ForceType& type,
                     Bone* bone)
    : m_force{force[0], force[1], force[2]},
      m_point{0.0, 0.0, 0.0},
      m_name(name),
      m_type(type),
      m_bone(bone) {}

void BoneForce::SetVector(const double* force) { SimMath::Copy3DPoint(force, m_force); }

void BoneForce::SetPoint(const double* point) { SimMath::Copy3DPoint(point, m_point); }
