#include "Body/DataDofSwing.h"

#include "Body/DataDof.h"
#include "Foundation/KestrumObject.h"

DataDofSwing::DataDofSwing(DataDof* first, DataDof* second)
    : DataDofSlot(AngleSwing),
      m_dofFirst(first),
      m_dofSecond(second),
      m_quatRel(0.0, 0.0, 0.0, 1.0),
      m_ownsDofs(true) {
  if (!first || !second) KestrumObject::SimLogError("0537: error in constructing the dof-pair");
}

DataDofSwing::DataDofSwing(const DataDofSwing* other)
    : DataDofSlot(other),
      m_dofFirst(new DataDof(other->m_dofFirst)),
      m_dofSecond(new DataDof(other->m_dofSecond)),
      m_quatRel(other->m_quatRel),
      m_ownsDofs(true) {}

DataDofSwing::DataDofSwing(const DataDofSwing& other)
    : DataDofSlot(other),
      m_dofFirst(other.m_dofFirst),
      m_dofSecond(other.m_dofSecond),
      m_quatRel(other.m_quatRel),
      m_ownsDofs(false) {}

DataDofSwing& DataDofSwing::operator=(const DataDofSwing& other) {
  if (this == &other) return *this;
  DataDofSlot::operator=(other);
  // Like every member-wise assignment of the pose classes, the DoFs held before are left alone:
  // callers may still refer to them.
  m_dofFirst = other.m_dofFirst;
  m_dofSecond = other.m_dofSecond;
  m_quatRel = other.m_quatRel;
  m_ownsDofs = false;
  return *this;
}

DataDofSwing::~DataDofSwing() {
  if (m_ownsDofs) {
    delete m_dofFirst;
    delete m_dofSecond;
  }
}
