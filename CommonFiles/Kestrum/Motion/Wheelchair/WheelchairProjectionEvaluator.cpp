#include "Motion/Wheelchair/WheelchairProjectionEvaluator.h"

#include "Foundation/KestrumObject.h"
#include "Motion/Wheelchair/WheelchairState.h"

WheelchairProjectionEvaluator::WheelchairProjectionEvaluator(WheelchairModel* chair,
                                                             const ompl::base::StateSpace* space)
    : ompl::base::ProjectionEvaluator(space), m_chair(chair) {
  if (!chair || chair->GetPartBaseIdx() == 0xFFFFFFFFu) KestrumObject::SimLogError("0634");
}

void WheelchairProjectionEvaluator::project(const ompl::base::State* state,
                                            Eigen::Ref<Eigen::VectorXd> projection) const {
  const double* p = static_cast<const WheelchairState*>(state)->GetPosAbs();
  projection(0) = p[0];
  projection(1) = p[1];
}

void WheelchairProjectionEvaluator::defaultCellSizes() { cellSizes_ = {0.05, 0.05}; }
