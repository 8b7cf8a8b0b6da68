#pragma once
// What the avatar module extracts for one bone or joint of the avatar skeleton: the human joint and
// bone it stands for, the avatar bone's id, its rest position and rotation in the human's frame,
// and two boxes fitted to the mesh vertices the bone carries. The bone geometry is fitted to the
// collision box; a joint takes the position as its first anchor.
//
// The record owns both boxes. Member-wise copies share them without owning them: such a copy
// never deletes them and must not be used once the source is gone.
class OrientedBoundingBox;

class Cal3DBoneInfo {
 public:
  Cal3DBoneInfo();
  ~Cal3DBoneInfo();
  Cal3DBoneInfo(const Cal3DBoneInfo& other);
  // A record that owned its boxes deletes first those the other record does not hold, unless it
  // shares both with it.
  Cal3DBoneInfo& operator=(const Cal3DBoneInfo& other);

  // BoneJoint::JID of the joint whose child bone this is; 53 (no joint) until set.
  int m_jointId;
  // Bone::BID of the human bone; 54 (no bone) until set.
  int m_boneId;
  // Id of the bone in the avatar skeleton; -1 until found.
  int m_calBoneId;
  // Rest position of the avatar bone in the human's frame (metres).
  double m_pos[3];
  // Rest rotation of the avatar bone as a quaternion x, y, z, w.
  double m_rot[4];
  // Axis-aligned fit of the bone's vertices; null until collected.
  OrientedBoundingBox* m_collisionBox;
  // Best-fit oriented box of the same vertices; null until collected.
  OrientedBoundingBox* m_fittedBox;
  // Working matrices of the avatar module (4x4, row by row).
  float m_matrices[3][16];

 private:
  void copyFieldsFrom(const Cal3DBoneInfo& other);

  bool m_ownsBoxes;
};
