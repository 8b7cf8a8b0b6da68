#pragma once
// Fastens a moveable object to a bone of the virtual human with rigid-body joints, so that the
// human carries or drags the object in the dynamic simulation, measures the force the link passes
// to the object, and draws an arrow at the link point that shows how hard it is jerked.
//
// Type 0 is one ball joint holding the two bodies' centres together. Type 1 slides: a ball joint
// at the bone, a slider along world x limited to +-value between two small intermediate bodies,
// and a ball joint to the object.
//
// Ownership: owns its joints, their feedback records and the intermediate bodies (all in the
// process-wide world) and holds the arrow by reference count; the bone and the object are not
// owned. Neither copied nor moved: the joints and bodies are owned once.
//
// Numbered messages: fatal "0363" (a null bone or object, or a type other than 0 and 1).
#include <vector>

#include <ode/common.h>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

class Bone;
class MoveableObject;
struct dJointFeedback;

class MoveableToHumanLink {
 public:
  // Of a fixed underlying type: a link type read as a number may hold any value, which the
  // constructor refuses.
  enum Type : int { LT_Ball = 0, LT_Sliding = 1 };

  MoveableToHumanLink(Bone* bone, MoveableObject* moveable, const Type& type, const double& value);
  // Owns its joints, feedback records and bodies: a copy would destroy them twice.
  VANTOR_NO_COPY_NO_MOVE(MoveableToHumanLink);
  ~MoveableToHumanLink();

  // Once per simulation step: at level 2 places the arrow along the change of the link point's
  // per-step displacement; otherwise (and while the point moves steadily) hides it.
  void Update();
  // The force (N) the last joint applied to the object in the last rigid-body step.
  double GetForceAppliedToObject() const;

  Bone* GetBone() const { return m_bone; }
  MoveableObject* GetMoveable() const { return m_moveable; }
  const Type& GetType() const { return m_type; }
  osg::MatrixTransform* GetOsgForceArrow() const { return m_osgArrow.get(); }

 private:
  Bone* m_bone;
  MoveableObject* m_moveable;
  Type m_type;
  std::vector<dJointID> m_joints;
  std::vector<dJointFeedback*> m_feedback;
  std::vector<dBodyID> m_bodies;
  osg::ref_ptr<osg::MatrixTransform> m_osgArrow;
  double m_lastPoint[3];
  double m_lastStep[3];
};
