#include "Foundation/CollidedSpaces.h"

#include <algorithm>

#include <ode/ode.h>

CollidedSpaces::~CollidedSpaces() {
  if (m_markerWorld) dWorldDestroy(m_markerWorld);
}

unsigned long CollidedSpaces::NewPass() {
  static unsigned long last = 0;
  return ++last;
}

void CollidedSpaces::FollowContactGroup(unsigned long& pass, dJointGroupID contactGroup) {
  if (!contactGroup) return;
  if (m_markerBody && dBodyGetNumJoints(m_markerBody) > 0) return;  // not emptied since
  if (!m_markerWorld) {
    m_markerWorld = dWorldCreate();
    m_markerBody = dBodyCreate(m_markerWorld);
  }
  dJointAttach(dJointCreateNull(m_markerWorld, contactGroup), m_markerBody, nullptr);
  pass = NewPass();
}

bool CollidedSpaces::FirstMeeting(unsigned long pass, dGeomID space) {
  if (pass != m_pass) {
    m_spaces.clear();
    m_pass = pass;
  }
  if (std::find(m_spaces.begin(), m_spaces.end(), space) != m_spaces.end()) return false;
  m_spaces.push_back(space);
  return true;
}
