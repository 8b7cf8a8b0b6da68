#include "MyListener.h"

#include <iostream>

namespace KIVEN {

void MyListener::updating(float, float) {}

void MyListener::destroying() { std::cout << "Interpreter object destroying\n"; }

}  // namespace KIVEN
