// vantor-sim: starts the simulation core the way the library facade does, creates the
// simulation and reports its state.
#include <iostream>

#include "Foundation/KestrumObject.h"
#include "Simulation/Simulation.h"

int main() {
  KestrumObject::Initialize();
  Simulation* simulation = new Simulation("MySim", 0);
  KestrumObject::SetSimulationLevel(1);
  KestrumObject::SetParam(KestrumObject::SP_BodyCollidesWithStatic, 0);
  KestrumObject::SetParam(KestrumObject::SP_BodyCollidesWithMoveable, 0);
  KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, 0);

  std::cout << KestrumObject::GetParamsString();

  delete simulation;
  KestrumObject::EndSimulation();
  return 0;
}
