#pragma once
// Projects a wheelchair state onto the floor plane (its base's x and y), in cells of 5 cm, for
// the planners that grid the space by a projection.
//
// Ownership: the chair is not owned. Fatal messages: "0634" (a chair without a base), "0665"
// (a state of another layout).
#include <ompl/base/ProjectionEvaluator.h>

#include "CopyPolicy.h"

class WheelchairModel;

class WheelchairProjectionEvaluator : public ompl::base::ProjectionEvaluator {
 public:
  WheelchairProjectionEvaluator(WheelchairModel* chair, const ompl::base::StateSpace* space);
  // The planning library's projection evaluator refuses copies.
  VANTOR_NO_COPY_NO_MOVE(WheelchairProjectionEvaluator);
  ~WheelchairProjectionEvaluator() override = default;

  unsigned int getDimension() const override { return 2; }
  void project(const ompl::base::State* state,
               Eigen::Ref<Eigen::VectorXd> projection) const override;
  void defaultCellSizes() override;

 private:
  WheelchairModel* m_chair;
};
