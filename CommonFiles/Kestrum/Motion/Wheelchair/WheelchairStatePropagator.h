#pragma once
// Applies a control to a wheelchair state by driving the simulated chair: the state is written
// into the chair, the wheels are pushed, the contact pass runs and the simulation world steps
// once; the result is read back with its collision flags. Every floor cell the chair reaches is
// marked on a grid of 100 x 100 cells over the floor's box.
//
// Ownership: the chair and the environment are not owned; the markers belong to the graphics
// group, which a copy shares. Fatal message: "0665" (a result of another layout).
#include <vector>

#include <ompl/control/StatePropagator.h>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

class WheelchairEnvironment;
class WheelchairModel;

class WheelchairStatePropagator : public ompl::control::StatePropagator {
 public:
  WheelchairStatePropagator(WheelchairModel* chair, WheelchairEnvironment* environment,
                            ompl::control::SpaceInformation* si);
  VANTOR_DEFAULT_COPY_AND_MOVE(WheelchairStatePropagator);
  ~WheelchairStatePropagator() override = default;

  void propagate(const ompl::base::State* from, const ompl::control::Control* control,
                 double duration, ompl::base::State* result) const override;
  bool canPropagateBackward() const override { return false; }

  // Hides every marker.
  void ResetOccupiedSpace();
  // The cell (i, j) of a floor position, clamped to the grid.
  void GetCell(const double* p, unsigned& i, unsigned& j) const;
  bool IsCellOccupied(unsigned i, unsigned j) const;

  WheelchairEnvironment* GetEnvironment() const { return m_environment; }
  unsigned GetNumOccupyingElementsPerSide() const { return m_n; }
  osg::Group* GetGraphics() const { return m_graphics.get(); }

 private:
  WheelchairModel* m_chair;
  WheelchairEnvironment* m_environment;
  double m_areaX = 0;
  double m_areaY = 0;
  unsigned m_n = 100;
  osg::ref_ptr<osg::Group> m_graphics;
  std::vector<osg::ref_ptr<osg::MatrixTransform>> m_markers;
};
