/*
 * Ignores the avatar's frame updates and writes its destruction to the progress log.
 */
#include "MyListener.h"

#include <iostream>

#include "ProgressLog.h"

namespace KIVEN {

void MyListener::updating(float, float) {}

void MyListener::destroying() { KIVEN::ProgressLine() << "Interpreter object destroying\n"; }

}  // namespace KIVEN
