#include "Foundation/CollidedSpaces.h"

#include <algorithm>

unsigned long CollidedSpaces::NewPass() {
  static unsigned long last = 0;
  return ++last;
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
