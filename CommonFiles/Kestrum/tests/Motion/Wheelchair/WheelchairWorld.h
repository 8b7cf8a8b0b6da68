#pragma once
// The sample wheelchair on a scene under a test simulation, with the scene's collision spaces in
// the global space as the simulation places them, for the planner's tests.
#include <string>

#include <ode/ode.h>

#include "../../Scene/SceneFixture.h"
#include "Foundation/KestrumObject.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairPlanner.h"
#include "Scene/MoveableObject.h"

namespace wheelchairtest {

class WheelchairWorld : public scenetest::SceneTest {
 protected:
  // The open floor: read first, since reading a scene replaces its objects.
  void LoadFloor() { EXPECT_TRUE(m_scene->ParseXML("Data/Wheelchairs/OpenFloor.xml")); }

  // Reads the scene file (none: the scene as the test made it), loads the sample chair, links the
  // tree and puts the chair on the scene.
  WheelchairModel* Build(const std::string& sceneFile = "Data/Wheelchairs/OpenFloor.xml",
                         const std::string& chairFile = "Data/Wheelchairs/Wheelchair.xml") {
    if (!sceneFile.empty()) {
      EXPECT_TRUE(m_scene->ParseXML(sceneFile));
    }
    m_chair = m_sim->Own(new WheelchairModel());
    m_chair->CreateFromXmlFile(chairFile);
    Connect();
    const dSpaceID global = KestrumObject::GetOdeSpaceGlobal();
    for (dSpaceID space :
         {m_scene->GetOdeSpaceStaticObjects(), m_scene->GetOdeSpaceMoveableObjects()})
      if (!dGeomGetSpace(reinterpret_cast<dGeomID>(space)))
        dSpaceAdd(global, reinterpret_cast<dGeomID>(space));
    m_chair->SetSceneModel(m_scene);
    return m_chair;
  }

  // Moves the chair's base to (x, y) on the floor, turned by heading about z.
  void Place(double x, double y, double heading) {
    const osg::Quat turn(heading, osg::Vec3d(0, 0, 1));
    double p[3] = {x, y, 0}, q[4] = {turn.w(), turn.x(), turn.y(), turn.z()};
    m_chair->ConvertTransformBaseToValid(p, q, false);
    m_chair->SetTransform(p, q);
  }

  WheelchairPlanner* Planner() const { return m_chair->GetPlanner(); }

  WheelchairModel* m_chair = nullptr;
};

}  // namespace wheelchairtest
