#pragma once
// The rigid-body environment through which the wheelchair planner drives the simulated chair: the
// one simulation world and its global collision space, the chair's base body as the planning
// body, the names of the scene's and the chair's geometries, the bounds of the two controls (the
// push forces of the rear wheels) and the contact pass that every propagation and collision test
// runs. Contacts are made in the environment's own contact group; bodies outside the chair take
// part in a contact only as fixed obstacles (contact joints never attach them), and
// SaveOutsideBodies / RestoreOutsideBodies keep them still and where they were while planning.
//
// Ownership: the chair and the scene are not owned. The contact group is the base class's.
//
// Fatal messages: "0630" (no chair), "0656" (no scene), "0713" (a control bound set with its
// minimum not below its maximum, other than [0, 0] for a side without force), "0714" (the same
// when read).
#include <map>
#include <string>
#include <vector>

#include <ode/common.h>
#include <ompl/extensions/ode/OpenDEEnvironment.h>

#include "CopyPolicy.h"

class KestrumNode;
class SceneModel;
class WheelchairModel;

class WheelchairEnvironment : public ompl::control::OpenDEEnvironment {
 public:
  // The maximum number of contacts per colliding pair until the chair is given the simulation's.
  static constexpr unsigned kMaxContacts = 4;

  WheelchairEnvironment(WheelchairModel* chair, SceneModel* scene);
  // The planning library's base destroys its contact group: a copy would destroy it twice.
  VANTOR_NO_COPY_NO_MOVE(WheelchairEnvironment);
  ~WheelchairEnvironment() override = default;

  unsigned int getControlDimension() const override { return m_controlDimension; }
  void getControlBounds(std::vector<double>& lower, std::vector<double>& upper) const override;
  // Pushes the left rear wheel with control[0] and the right one with control[1] (newtons).
  void applyControl(const double* control) const override;
  bool isValidCollision(dGeomID, dGeomID, const dContact&) const override { return true; }
  void setupContact(dGeomID geom1, dGeomID geom2, dContact& contact) const override;

  // The contacts made per colliding pair at most (the chair's limit when built).
  void SetMaxContacts(const unsigned& n) { maxContacts_ = n; }

  // Copies both arrays (control dimension values each).
  void SetControlBounds(const double* min, const double* max);
  const double& GetControlBoundMin(const unsigned& i) const { return m_min[i]; }
  const double& GetControlBoundMax(const unsigned& i) const { return m_max[i]; }
  double GetOdeTimeStep() const { return stepSize_; }

  // Collides the global collision space, creating contact joints for the chair's bodies, and
  // returns false when a pair fails the planner's collision rule. The caller holds the mutex.
  bool RunCollisionPass() const;
  // Remembers the pose, velocities and enabled flag of every listed body outside the chair (the
  // scene's, and the bones of the human seated in it) and disables those bodies;
  // RestoreOutsideBodies puts all of it back.
  void SaveOutsideBodies();
  void RestoreOutsideBodies();

  WheelchairModel* GetWheelchair() const { return m_chair; }
  SceneModel* GetScene() const { return m_scene; }
  const std::map<dBodyID, KestrumNode*>& GetBodies() const { return m_bodies; }
  const std::map<dGeomID, KestrumNode*>& GetGeometries() const { return m_geometries; }
  bool IsChairBody(dBodyID body) const;

 private:
  struct SavedBody {
    dBodyID body;
    double position[3];
    double quaternion[4];
    double linear[3];
    double angular[3];
    bool enabled;
  };
  static void nearCallback(void* data, dGeomID o1, dGeomID o2);
  static bool isControlRange(double min, double max);

  WheelchairModel* m_chair;
  SceneModel* m_scene;
  unsigned m_controlDimension = 2;
  double m_min[2] = {0, 0};
  double m_max[2] = {0, 0};
  std::map<dBodyID, KestrumNode*> m_bodies;
  std::map<dBodyID, KestrumNode*> m_chairBodies;
  std::map<dGeomID, KestrumNode*> m_geometries;
  std::vector<SavedBody> m_saved;
};
