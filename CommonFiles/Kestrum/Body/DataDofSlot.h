#pragma once
// One slot of a pose joint: either a single Euler degree of freedom (DataDof) or a pair of degrees
// of freedom combined as a swing (DataDofSwing). A joint (DataJoint) owns its slots and deletes
// them through this base.

class DataDof;
class DataDofSwing;

class DataDofSlot {
 public:
  enum AngleType {
    AngleEuler = 0,  // the slot is a DataDof
    AngleSwing = 1   // the slot is a DataDofSwing
  };

  virtual ~DataDofSlot() {}

  // The slot as its concrete kind, or null when it is of the other kind.
  DataDof* AsEuler();
  DataDofSwing* AsSwing();
  const DataDof* AsEuler() const;
  const DataDofSwing* AsSwing() const;

  const AngleType& GetAngleType() const { return m_angleType; }
  const unsigned& GetNumDofs() const { return m_numDofs; }
  // Position of the slot in its joint; all bits set until the joint adds it.
  const unsigned& GetIdx() const { return m_idx; }
  void SetIdx(const unsigned& idx) { m_idx = idx; }

  DataDofSlot& operator=(const DataDofSlot& other) {
    m_angleType = other.m_angleType;
    m_numDofs = other.m_numDofs;
    m_idx = other.m_idx;
    return *this;
  }

 protected:
  explicit DataDofSlot(const AngleType& type)
      : m_angleType(type), m_numDofs(type == AngleSwing ? 2u : 1u), m_idx(~0u) {}
  explicit DataDofSlot(const DataDofSlot* other)
      : m_angleType(other->m_angleType), m_numDofs(other->m_numDofs), m_idx(other->m_idx) {}
  DataDofSlot(const DataDofSlot& other) = default;

  AngleType m_angleType;
  unsigned m_numDofs;
  unsigned m_idx;
};
