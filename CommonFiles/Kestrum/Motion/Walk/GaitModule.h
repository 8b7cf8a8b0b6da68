#pragma once
// Makes the virtual human walk: owns the walking styles (gait cycles, unique by name), the
// gait-cycle generator, the walking parameters, the pending step records, the last frame of the
// last step and the module's drawing (floor graph, path, target marker, the cycles' groups). The
// human model owns the module; the scene is not owned.
//
// Numbered messages: "0251" (fatal) a second cycle of one name; "0720" (warning) a target set
// without a scene.
#include "CopyPolicy.h"

#include <string>
#include <utility>
#include <vector>

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include "Motion/Walk/GaitData.h"

class DataConfiguration;
class GaitCycle;
class GaitCycleGenerator;
class HumanModel;
class SceneModel;

class GaitModule {
 public:
  enum Parameter {
    StepLength = 0,
    StepAsymmetry = 1,
    Velocity = 2,
    MaxTurnPerStep = 3,
    GoalTolerance = 4,
    PathDeviationTolerance = 5,
    Spare6 = 6,
    FloorGraphResolution = 7,
    FirstStepRight = 8,
    LookAheadExtra = 9,
    Spare10 = 10,
    StopDistance = 11,
    NumParameters = 12
  };
  enum GaitStyle {
    Gait_Norvak = 0,
    StairAscend_Sestrani = 1,
    StairDescend_Sestrani = 2,
    StairAscentMin_Trumov = 3,
    StairAscentNormal_Trumov = 4,
    StairAscentMax_Trumov = 5,
    StairDescentMin_Trumov = 6,
    StairDescentNormal_Trumov = 7,
    StairDescentMax_Trumov = 8
  };

  explicit GaitModule(HumanModel* human);
  VANTOR_NO_COPY_NO_MOVE(GaitModule);
  ~GaitModule();

  void SetParameter(const Parameter& p, const double& value) { m_parameters[p] = value; }
  double& GetParameter(const Parameter& p) { return m_parameters[p]; }

  // Takes ownership ("0251" when the name is taken) and hangs its group under the graphics.
  void AddGaitCycle(GaitCycle* cycle);
  GaitCycle* GetGaitCycle(const std::string& name) const;
  // The cycle of a style; null for values outside the table.
  GaitCycle* GetGaitCycle(int style) const;
  unsigned GetNumGaitCycles() const { return static_cast<unsigned>(m_cycles.size()); }
  GaitCycleGenerator* GetCycleGenerator() const { return m_generator; }

  // With a scene the position is put on its floor (written back) and becomes the target; without
  // one, warning "0720" and nothing changes.
  void SetTargetPos(double* position);
  const double* GetTargetPos() const { return m_target; }
  void SetSceneModel(SceneModel* scene) { m_scene = scene; }
  SceneModel* GetSceneModel() const { return m_scene; }

  bool IsWalking() const { return m_walking; }
  bool GetHasPathChanged() const { return m_pathChanged; }
  double GetNumSteps() const { return m_numSteps; }
  // Forgets the walk built so far: next step right, no last frame, no step records.
  void Reset();
  // A deep copy replacing the previous stance pose.
  void SetStanceData(DataConfiguration* pose);
  DataConfiguration* GetStanceData() const { return m_stance; }

  osg::Group* GetOsgGraphics() const { return m_graphics.get(); }
  void SetVisibleGraph(bool visible) { m_graphGroup->setNodeMask(visible ? ~0u : 0u); }
  void SetVisiblePath(bool visible) { m_pathGroup->setNodeMask(visible ? ~0u : 0u); }
  osg::MatrixTransform* GetTargetMarker() const { return m_targetMarker.get(); }

 private:
  // The human's reset drops the pending step records.
  friend class HumanModel;
  void clearTempGaitData();

  bool m_walking = false;
  HumanModel* m_human;
  SceneModel* m_scene = nullptr;
  GaitCycleGenerator* m_generator;
  std::vector<GaitCycle*> m_cycles;
  double m_parameters[NumParameters];
  double m_target[3] = {0, 0, 0};
  bool m_pathChanged = false;
  std::vector<std::pair<GaitData*, double>> m_stepRecords;
  int m_nextSide = 1;
  GaitData* m_lastFrame = nullptr;
  double m_numSteps = 0.0;
  DataConfiguration* m_stance = nullptr;
  osg::ref_ptr<osg::Group> m_graphics;
  osg::ref_ptr<osg::Group> m_graphGroup;
  osg::ref_ptr<osg::Group> m_pathGroup;
  osg::ref_ptr<osg::MatrixTransform> m_targetMarker;
};
