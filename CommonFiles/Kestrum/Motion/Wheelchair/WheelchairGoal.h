#pragma once
// The wheelchair planner's goal: a disc on the floor (its centre and tolerance radius), optionally
// with a preferred heading weighed into the distance, and its drawing.
//
// Ownership: the chair is not owned; the goal is shared with the problem definition. Fatal
// messages: "0631" (a chair without a base), "0665" (a state of another layout).
#include <string>

#include <ompl/base/goals/GoalRegion.h>
#include <osg/Group>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

class WheelchairModel;

class WheelchairGoal : public ompl::base::GoalRegion {
 public:
  WheelchairGoal(WheelchairModel* chair, const ompl::base::SpaceInformationPtr& si);
  // The planning library's goal refuses copies; the problem definition shares this one.
  VANTOR_NO_COPY_NO_MOVE(WheelchairGoal);
  ~WheelchairGoal() override = default;

  // The horizontal distance to the goal, plus the weighted heading difference when used.
  double distanceGoal(const ompl::base::State* state) const override;

  // The position dropped onto the floor below it; null: the origin.
  void SetPos(const double* p);
  const double* GetPos() const { return m_pos; }
  // w, x, y, z; null: the identity, not used. The weight is stored either way.
  void SetQuat(const double* q, double weight);
  const double* GetQuat() const { return m_quat; }
  bool GetUseOrientation() const { return m_useOrientation; }
  void SetToleranceRadius(const double& r);
  double GetToleranceRadius() const { return m_toleranceRadius; }
  void SetVisible(bool visible);
  osg::Group* GetOsgGraphics() const { return m_graphics.get(); }

 private:
  void updateGoalGraphics();

  WheelchairModel* m_chair;
  bool m_useOrientation = false;
  double m_pos[3] = {0, 0, 0};
  double m_quat[4] = {1, 0, 0, 0};
  double m_orientationWeight = 1.0;
  double m_toleranceRadius = 0.5;
  osg::ref_ptr<osg::Group> m_graphics;
};
