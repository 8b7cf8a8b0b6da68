#pragma once
// Scene mechanisms for the tests of dofs, dof chains and rules: a door on a hinge to its frame
// and a drawer on a slide in its cabinet, built the way the scene file reader builds them.
#include <string>

#include <ode/ode.h>

#include "Foundation/SimMath.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "SceneFixture.h"

namespace scenetest {

class MechanismTest : public SceneTest {
 protected:
  // A dof of the type at pos about or along axis, limited to [min, max].
  static ObjectDof* MakeDof(ObjectDof::DofType type, double px, double py, double pz, double ax,
                            double ay, double az, double min, double max) {
    ObjectDof* dof = new ObjectDof(type);
    double position[3] = {px, py, pz};
    double axis[3] = {ax, ay, az};
    dof->SetPosition(position);
    dof->SetAxis(axis);
    dof->SetValidRange(min, max);
    return dof;
  }

  // A finalized chain from start to end through the dofs, in order.
  static ObjectDofChain* MakeChain(const std::string& name, MoveableObject* start,
                                   StaticObject* end, std::initializer_list<ObjectDof*> dofs) {
    ObjectDofChain* chain = new ObjectDofChain(name);
    chain->SetChainStart(start);
    chain->SetChainEnd(end);
    for (ObjectDof* dof : dofs) chain->InsertDof(dof, chain->GetNumDof());
    chain->Finalize();
    return chain;
  }

  static ObjectConfiguration* MakeConfiguration(const std::string& id,
                                                std::initializer_list<double> values) {
    ObjectConfiguration* configuration = new ObjectConfiguration(values.size());
    configuration->SetId(id);
    unsigned i = 0;
    for (double value : values) configuration->SetValue(i++, value);
    return configuration;
  }

  // The door, a 0.5 cube of 10 kg centred at (1, 0, 1), turns about the z axis through
  // (0.55, 0, 1) within [0, 100] degrees; its frame is a static bar at the origin. The hinge is
  // enabled and pools "closed" (0) and "open" (90 degrees).
  void BuildDoor() {
    m_frame = AddStaticBox("frame", 0, 0, 0, 1, 0.1, 0.1, false);
    m_door = AddMoveableBox("door", 10, 1, 0, 1, 0.5);
    m_hinge =
        MakeChain("hinge", m_door, m_frame,
                  {MakeDof(ObjectDof::DT_Rotational, 0.55, 0, 1, 0, 0, 1, 0, SimMath::ToRad(100))});
    m_hinge->AddPredefinedConfigurationToPool(MakeConfiguration("closed", {0}));
    m_hinge->AddPredefinedConfigurationToPool(MakeConfiguration("open", {SimMath::PI / 2}));
    m_hinge->SetEnable(true);
  }

  // The drawer, a 0.5 cube of 3 kg at (0, 3, 0.5), slides along x within [0, 0.4] out of its
  // cabinet, a static box at (0, 3, 0.2). The slide is enabled.
  void BuildDrawer() {
    m_cabinet = AddStaticBox("cabinet", 0, 3, 0.2, 0.6, 0.6, 0.1, false);
    m_drawer = AddMoveableBox("drawer", 3, 0, 3, 0.5, 0.5);
    m_slide = MakeChain("slide", m_drawer, m_cabinet,
                        {MakeDof(ObjectDof::DT_Translational, 0, 3, 0.5, 1, 0, 0, 0, 0.4)});
    m_slide->SetEnable(true);
  }

  // Advances the rigid-body world by n steps of 5 ms, pushing the body with the force each step.
  static void Step(dBodyID body, double fx, double fy, double fz, int n) {
    for (int i = 0; i < n; ++i) {
      if (body) dBodyAddForce(body, fx, fy, fz);
      dWorldStep(KestrumObject::GetOdeWorldGlobal(), 0.005);
    }
  }

  StaticObject* m_frame = nullptr;
  MoveableObject* m_door = nullptr;
  ObjectDofChain* m_hinge = nullptr;
  StaticObject* m_cabinet = nullptr;
  MoveableObject* m_drawer = nullptr;
  ObjectDofChain* m_slide = nullptr;
};

}  // namespace scenetest
