/*
 * Builds a flight of stairs from boxes and keeps its pose in step with the object that holds them.
 * A pose may be given before or after CreateStaticObject, which applies whatever has been stored
 * by then. Once the object exists, SetPosition and SetDirection also forward to it and call
 * Update, without which the boxes would stay where they were.
 */
#include "Scene/Staircase.h"

#include <vector>

#include <osg/Vec4d>

#include "Scene/ObjectGeometry.h"
#include "Scene/StaticObject.h"

namespace {

// An object that has joined the node tree is flagged for the tree's next clean-up, which also
// takes it out of its scene; a detached one is deleted at once with the steps it owns.
void releaseObject(StaticObject* object) {
  if (object->GetNodeParent()) {
    object->SetToBeDeleted(false);
    return;
  }
  // The steps are collected first because the object's destructor drops its list without deleting
  // them.
  std::vector<ObjectGeometry*> steps;
  for (unsigned i = 0; i < object->GetNumGeometries(); ++i) steps.push_back(object->GetGeometry(i));
  delete object;
  for (ObjectGeometry* step : steps) delete step;
}

}  // namespace

Staircase::Staircase(unsigned int steps, double width, double height, double depth)
    : m_numSteps(steps),
      m_stepWidth(width),
      m_stepHeight(height),
      m_stepDepth(depth),
      m_position{0, 0, 0},
      m_rotation{0, 0, 0, 1} {
  if (steps == 0) SimLogError("0294: At least one step is required for building a staircase");
}

void Staircase::CreateStaticObject(dSpaceID) {
  if (m_staticObject) SimLogError("0293: Static object for staircase already created!");
  m_staticObject.reset(new StaticObject("Staircase"), releaseObject);

  const unsigned count = static_cast<unsigned>(m_numSteps);
  for (unsigned i = 0; i < count; ++i) {
    // The y offset centres the flight on the origin: 3 steps of depth 0.3 and height 0.2 get their
    // box centres at y 0.3, 0, -0.3 and z 0.1, 0.3, 0.5.
    double pos[3] = {0, ((m_numSteps - 1.0) / 2.0 - i) * m_stepDepth, (i + 0.5) * m_stepHeight};
    double rot[4] = {0, 1, 0, 0};
    double size[3] = {m_stepWidth, m_stepDepth, m_stepHeight};
    ObjectGeometry* step = new ObjectGeometry();
    step->Create(ObjectGeometry::ST_Box, pos, rot, size, nullptr, osg::Vec4d(1, 0, 0, 0.5));
    m_staticObject->AddGeometry(step);
  }
  // The first pose set on the object is also the one its ResetTransformation restores.
  m_staticObject->SetPosition(m_position[0], m_position[1], m_position[2]);
  m_staticObject->Update();
  m_staticObject->SetRotation(m_rotation[0], m_rotation[1], m_rotation[2], m_rotation[3]);
  m_staticObject->Update();
}

void Staircase::SetPosition(double* p) {
  m_position[0] = p[0];
  m_position[1] = p[1];
  m_position[2] = p[2];
  if (!m_staticObject) return;
  m_staticObject->SetPosition(p[0], p[1], p[2]);
  m_staticObject->Update();
}

void Staircase::SetDirection(double angle) {
  m_rotation[0] = angle;
  if (!m_staticObject) return;
  m_staticObject->SetRotation(angle, 0, 0, 1);
  m_staticObject->Update();
}
