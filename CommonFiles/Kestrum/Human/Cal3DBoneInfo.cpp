#include "Human/Cal3DBoneInfo.h"

#include "Foundation/OrientedBoundingBox.h"

Cal3DBoneInfo::Cal3DBoneInfo()
    : m_jointId(53),
      m_boneId(54),
      m_calBoneId(-1),
      m_pos{0.0, 0.0, 0.0},
      m_rot{0.0, 0.0, 0.0, 1.0},
      m_collisionBox(nullptr),
      m_fittedBox(nullptr),
      m_matrices{} {}

Cal3DBoneInfo::~Cal3DBoneInfo() {
  delete m_collisionBox;
  delete m_fittedBox;
}
