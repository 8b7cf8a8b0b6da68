#include <gtest/gtest.h>

#include "Body/Cal3DBoneInfo.h"
#include "Foundation/OrientedBoundingBox.h"

TEST(Cal3DBoneInfo, StartsAsNoJointNoBoneAndNoAvatarBone) {
  Cal3DBoneInfo info;
  EXPECT_EQ(info.m_jointId, 53);
  EXPECT_EQ(info.m_boneId, 54);
  EXPECT_EQ(info.m_calBoneId, -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(info.m_pos[i], 0.0);
  EXPECT_EQ(info.m_rot[0], 0.0);
  EXPECT_EQ(info.m_rot[1], 0.0);
  EXPECT_EQ(info.m_rot[2], 0.0);
  EXPECT_EQ(info.m_rot[3], 1.0);
  EXPECT_EQ(info.m_collisionBox, nullptr);
  EXPECT_EQ(info.m_fittedBox, nullptr);
  for (const auto& matrix : info.m_matrices)
    for (float value : matrix) EXPECT_EQ(value, 0.0f);
}

TEST(Cal3DBoneInfo, AssignmentSharesTheBoxes) {
  Cal3DBoneInfo* source = new Cal3DBoneInfo();
  source->m_jointId = 9;
  source->m_collisionBox = new OrientedBoundingBox();
  source->m_fittedBox = new OrientedBoundingBox();
  Cal3DBoneInfo copy;
  copy = *source;
  EXPECT_EQ(copy.m_jointId, 9);
  EXPECT_EQ(copy.m_collisionBox, source->m_collisionBox);
  EXPECT_EQ(copy.m_fittedBox, source->m_fittedBox);
  // The source alone deletes them.
  delete source;
}
