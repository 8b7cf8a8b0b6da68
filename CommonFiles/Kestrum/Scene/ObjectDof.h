#pragma once
// One degree of freedom of a dof chain: a hinge (rotational) or slider (translational) joint of
// the rigid-body world between the body before it (the chain's start object or the intermediate
// body of the previous dof) and the body after it (an intermediate body it makes itself, the body
// of a moveable end object, or the fixed world when the chain ends at a static object).
//
// A dof keeps its joint's stops (the valid range) and motor (the resistance), reports the joint's
// value, produces random and corrected values for planners and readers, and draws its axis with
// the limits, a pointer at the body before it and a dashed connection between the two bodies.
//
// Dofs are attached to their bodies only by the chain's Finalize. Units: radians (and radians per
// second) for rotational dofs, metres (and metres per second) for translational ones.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <ode/common.h>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/ref_ptr>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class SimOsgText;

class ObjectDof : public KestrumObject, public KestrumNode {
 public:
  enum DofType : std::int32_t { DT_Rotational = 0, DT_Translational = 1 };

  // What lies before or after the dof.
  enum LinkKind { LK_Static = 0, LK_Moveable = 1, LK_Dof = 2, LK_None = -1 };

  // A hinge for rotational dofs, a slider for translational ones, in the global world.
  explicit ObjectDof(const DofType& type);
  // Owns its joint, intermediate body and labels: a copy would destroy them twice.
  VANTOR_NO_COPY_NO_MOVE(ObjectDof);
  ~ObjectDof() override;

  // The previous body becomes the moveable object's body ("0298" for null).
  void AttachPrev(MoveableObject* object);
  // The joint is tied to the fixed world; the static object only gives the reference pose.
  void AttachNext(StaticObject* object);
  // The joint is tied to the moveable object's body ("0296" for null).
  void AttachNext(MoveableObject* object);
  // A new intermediate body at posAbs carries the joint and becomes the next dof's previous body
  // ("0297" for null). Every overload needs a previous body first ("0295").
  void AttachNext(ObjectDof* dof);

  void SetIdx(const unsigned& idx);
  void SetPosition(double* position);
  // Made unit length.
  void SetAxis(double* axis);
  void SetPositionRelative(double* fromPrev, double* fromNext);
  // Stores the limits and gives them to the joint as its low and high stops; a minimum above the
  // maximum is not checked (the rigid-body library then applies no stops).
  void SetValidRange(const double& min, const double& max);
  // Stores both and gives them to the joint motor as maximum force (torque) and target velocity.
  void SetResistance(const double& fResist, const double& velocSpring);
  // The hinge angle or the slider position.
  double GetValue();
  // Pulls a value outside the range just inside the nearer limit (for rotational dofs the nearer
  // one through a whole turn); values inside, limits included, are left alone.
  void CorrectIfOutOfLimits(double& value);
  // One of 1001 evenly spaced values of the range, both limits included (SimRandom).
  double GetRandomValue();
  // The same within [centre - spread, centre + spread] clipped to the range; a centre outside the
  // range is "0312".
  double GetRandomValue(const double& centre, const double& spread);
  void SetEnable(const bool& enable);
  // The current range and resistance become the initial ones, the joint takes its anchor and axis
  // (its zero is the relative pose of its bodies now) and the drawings are rebuilt.
  void SetInitialParametersFromCurrent();
  // The intermediate body goes back to posAbs and the initial range and resistance return.
  void Reset();
  // Places the limit drawing with the next body, the pointer with the previous body and the
  // connection between the two.
  void Update();
  void SetVisible(const bool& visible);

  // Inline interface.
  unsigned GetIdx() const { return m_idx; }
  const DofType& GetType() { return m_type; }
  const std::string& GetName() { return m_name; }
  dJointID GetOdeJoint() { return m_odeJoint; }
  dBodyID GetOdeBodyPrev() { return m_odeBodyPrev; }
  dBodyID GetOdeBodyNext() { return m_odeBodyNext; }
  double* GetPosInitPtr() { return m_posAbs; }
  double* GetAxisPtr() { return m_axis; }
  double* GetPositionRelativeFromPrev() { return m_posRelFromPrev; }
  double* GetPositionRelativeFromNext() { return m_posRelFromNext; }
  const double& GetParam_rangeMin() { return m_rangeMin; }
  const double& GetParam_rangeMax() { return m_rangeMax; }
  const double& GetParam_fResist() { return m_fResist; }
  const double& GetParam_velocMotor() { return m_velocSpring; }
  osg::Group* GetOsgGraphics() { return m_osgGraphics.get(); }
  // What lies before and after the dof (LK_None until attached).
  int GetPrevKind() const { return m_prevKind; }
  int GetNextKind() const { return m_nextKind; }

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& node) override;

 private:
  void updateName();
  void setJointParam(int parameter, double value);
  void destroyIntermediateBody();
  // Remembers the next element's transform and the anchor relative to it.
  void takeAnchorRelativeToNext();
  osg::Matrixd getNextTransform();
  osg::Matrixd getPrevTransform();
  // The moveable object at the start of the chain, walking back over the dofs before this one.
  MoveableObject* getChainStart();
  void createGraphicsRotational();
  void createGraphicsTranslational();
  SimOsgText* addLabel(osg::Group* parent, const osg::Vec4& colour, const osg::Vec3d& position);

  unsigned m_idx;
  DofType m_type;
  std::string m_name;
  dJointID m_odeJoint;
  dBodyID m_odeBodyPrev;
  dBodyID m_odeBodyNext;
  int m_nextKind;
  int m_prevKind;
  KestrumNode* m_prevElement;
  KestrumNode* m_nextElement;
  double m_posAbs[3];
  double m_axis[3];
  double m_rangeMin, m_rangeMinInit;
  double m_rangeMax, m_rangeMaxInit;
  double m_fResist, m_fResistInit;
  double m_velocSpring, m_velocSpringInit;
  double m_posRelFromPrev[3];
  double m_posRelFromNext[3];
  osg::Matrixd m_nextTransformAtAttachment;
  osg::Matrixd m_anchorRelativeToNext;
  osg::ref_ptr<osg::Group> m_osgGraphics;
  osg::ref_ptr<osg::MatrixTransform> m_osgBase;
  osg::ref_ptr<osg::MatrixTransform> m_osgPointer;
  osg::ref_ptr<osg::MatrixTransform> m_osgConnection;
  std::vector<SimOsgText*> m_vLabels;
};
