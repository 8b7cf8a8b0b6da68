#include "Body/DataDofSlot.h"

#include "Body/DataDof.h"
#include "Body/DataDofSwing.h"

DataDof* DataDofSlot::AsEuler() {
  return m_angleType == AngleEuler ? static_cast<DataDof*>(this) : nullptr;
}

DataDofSwing* DataDofSlot::AsSwing() {
  return m_angleType == AngleSwing ? static_cast<DataDofSwing*>(this) : nullptr;
}

const DataDof* DataDofSlot::AsEuler() const {
  return m_angleType == AngleEuler ? static_cast<const DataDof*>(this) : nullptr;
}

const DataDofSwing* DataDofSlot::AsSwing() const {
  return m_angleType == AngleSwing ? static_cast<const DataDofSwing*>(this) : nullptr;
}
