#include "Body/Cal3DBoneInfo.h"

#include <algorithm>
#include <iterator>

#include "Foundation/OrientedBoundingBox.h"

Cal3DBoneInfo::Cal3DBoneInfo()
    : m_jointId(53),
      m_boneId(54),
      m_calBoneId(-1),
      m_pos{0.0, 0.0, 0.0},
      m_rot{0.0, 0.0, 0.0, 1.0},
      m_collisionBox(nullptr),
      m_fittedBox(nullptr),
      m_matrices{},
      m_ownsBoxes(true) {}

Cal3DBoneInfo::Cal3DBoneInfo(const Cal3DBoneInfo& other) : m_ownsBoxes(false) {
  copyFieldsFrom(other);
}

Cal3DBoneInfo& Cal3DBoneInfo::operator=(const Cal3DBoneInfo& other) {
  if (this == &other) return *this;
  // A record and its copies hold the same boxes: between them nothing changes hands.
  if (m_collisionBox != other.m_collisionBox || m_fittedBox != other.m_fittedBox) {
    if (m_ownsBoxes) {
      if (m_collisionBox != other.m_collisionBox && m_collisionBox != other.m_fittedBox)
        delete m_collisionBox;
      if (m_fittedBox != other.m_collisionBox && m_fittedBox != other.m_fittedBox)
        delete m_fittedBox;
    }
    m_ownsBoxes = false;
  }
  copyFieldsFrom(other);
  return *this;
}

Cal3DBoneInfo::~Cal3DBoneInfo() {
  if (!m_ownsBoxes) return;
  delete m_collisionBox;
  delete m_fittedBox;
}

void Cal3DBoneInfo::copyFieldsFrom(const Cal3DBoneInfo& other) {
  m_jointId = other.m_jointId;
  m_boneId = other.m_boneId;
  m_calBoneId = other.m_calBoneId;
  std::copy(std::begin(other.m_pos), std::end(other.m_pos), m_pos);
  std::copy(std::begin(other.m_rot), std::end(other.m_rot), m_rot);
  m_collisionBox = other.m_collisionBox;
  m_fittedBox = other.m_fittedBox;
  std::copy(&other.m_matrices[0][0], &other.m_matrices[0][0] + 3 * 16, &m_matrices[0][0]);
}
