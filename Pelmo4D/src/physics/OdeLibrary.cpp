/*
 * Ties ODE's initialisation and closing to the lifetime of one object.
 */
#include "physics/OdeLibrary.h"

#include <ode/ode.h>

namespace Pelmo {

OdeLibrary::OdeLibrary() { dInitODE2(0); }

OdeLibrary::~OdeLibrary() { dCloseODE(); }

void OdeLibrary::prepareThread() { dAllocateODEDataForThread(dAllocateMaskAll); }

}  // namespace Pelmo
