#pragma once
// The bits of the scene graph's node masks. A node is drawn by a camera whose cull mask shares a
// bit with the node's mask, so the same bits select what a view shows: labels of body points,
// object points and dof chains are shown only while the camera's cull mask shows the points or
// chains they name.
enum NodeMask : unsigned {
  NM_None = 0x0,
  NM_BoneGraphics = 0x1,
  NM_BoneCollision = 0x2,
  NM_JointAxis = 0x2,  // the joints' axes show with the bones' collision shapes
  NM_MoveableGraphics = 0x10,
  NM_MoveableCollision = 0x20,
  NM_StaticGraphics = 0x80,  // static objects and the terrain
  NM_StaticCollision = 0x100,
  NM_SceneAxes = 0x200,
  NM_JointSphereOfLimits = 0x400,
  NM_JointTorqueArrow = 0x800,
  NM_ObjectPoi = 0x1000,
  NM_BoneGraphicsHead = 0x2000,  // the head and the neck
  NM_BonePoi = 0x20000,
  NM_LinkForceArrow = 0x80000,  // moveable-to-human links
  NM_DofChain = 0x2000000,
  NM_Label = 0x4000000,
  NM_GestureCameras = 0x8000000,
  NM_All = 0xFFFFFFFF
};
