#pragma once
// A slot of two degrees of freedom combined as a swing, with the rotation they make. The pair is
// carried, copied and multiplied into its joint's relative rotation like an Euler slot.
//
// Ownership: the slot made by the two-DoF constructor or the deep copy owns its two DoFs. The
// member-wise copy constructor and assignment share the source's DoFs without owning them: such a
// copy never deletes them and must not be used once the source is gone.
#include <osg/Quat>

#include "Body/DataDofSlot.h"

class DataDofSwing : public DataDofSlot {
 public:
  // Takes both DoFs; a null one is fatal 0537.
  DataDofSwing(DataDof* first, DataDof* second);
  // Deep copy of both DoFs.
  explicit DataDofSwing(const DataDofSwing* other);
  DataDofSwing(const DataDofSwing& other);
  DataDofSwing& operator=(const DataDofSwing& other);
  ~DataDofSwing() override;

  DataDof* GetDofFirst() const { return m_dofFirst; }
  DataDof* GetDofSecond() const { return m_dofSecond; }
  const osg::Quat& GetQuatRel() const { return m_quatRel; }
  void SetQuatRel(const osg::Quat& q) { m_quatRel = q; }

 private:
  DataDof* m_dofFirst;
  DataDof* m_dofSecond;
  osg::Quat m_quatRel;
  bool m_ownsDofs;
};
