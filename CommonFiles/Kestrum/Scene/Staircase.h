#pragma once
// A straight staircase built as a static object named "Staircase" with one box per step, so that
// stairs can be added to a scene without a model file. Step 0 stands on the ground at the
// staircase's +y end; each following step is one depth further towards -y and one height higher.
// The staircase is no node of the node tree; it owns the static object once built.
#include <memory>

#include <ode/common.h>

#include "Foundation/KestrumObject.h"

class StaticObject;

class Staircase : public KestrumObject {
 public:
  // width across the stairs (local x), height the rise of each step (local z), depth the tread
  // (local y). Zero steps is the fatal error "0294".
  Staircase(unsigned int steps, double width, double height, double depth);
  // Copies share the built object; the last staircase holding it releases it.
  VANTOR_DEFAULT_COPY_AND_MOVE(Staircase);
  ~Staircase() = default;

  // Builds the object at the stored position and heading; a second call is the fatal error
  // "0293". The object keeps its own collision space: space is not used.
  void CreateStaticObject(dSpaceID space);
  // Stores the position (three values); a built object moves there at once.
  void SetPosition(double* p);
  // Stores the heading about the vertical axis (radians); a built object turns at once.
  void SetDirection(double angle);

  // The built object, or null. When it is handed to a scene, the node tree deletes it with the
  // scene; otherwise the staircase does.
  StaticObject* GetStaticObject() { return m_staticObject.get(); }

 private:
  double m_numSteps;
  double m_stepWidth;
  double m_stepHeight;
  double m_stepDepth;
  double m_position[3];
  double m_rotation[4];
  std::shared_ptr<StaticObject> m_staticObject;
};
