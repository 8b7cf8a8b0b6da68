// vantor-sim: initialises the simulation core the way the library facade does and reports its
// state.
#include <iostream>

#include "Foundation/KestrumObject.h"

int main(int argc, char** argv) {
  KestrumObject::Initialize();
  KestrumObject::SetSimulationLevel(1);
  KestrumObject::SetParam(KestrumObject::SP_BodyCollidesWithStatic, 0);
  KestrumObject::SetParam(KestrumObject::SP_BodyCollidesWithMoveable, 0);
  KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, 0);
  std::cout << KestrumObject::GetParamsString();
  KestrumObject::EndSimulation();
  return 0;
}
