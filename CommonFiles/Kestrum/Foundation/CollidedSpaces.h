#pragma once
// The collision spaces whose own pairs one collision pass has collided. A near callback that
// descends into nested spaces meets a space once for every other space or geometry whose box
// overlaps its own; colliding the space's own pairs only on the first meeting gives each pair of
// geometries one test, and one set of contacts, per pass. The list keeps its storage from pass to
// pass, so a pass allocates nothing once it has grown to the number of spaces. Owns nothing: the
// spaces are only compared by address.
#include "CopyPolicy.h"

#include <vector>

#include <ode/common.h>

class CollidedSpaces {
 public:
  VANTOR_NO_COPY_NO_MOVE(CollidedSpaces);
  CollidedSpaces() = default;
  // A number no earlier call returned: the identity of a new pass.
  static unsigned long NewPass();
  // True the first time `space` is named in pass `pass`; naming another pass than the last one
  // forgets the spaces of the last.
  bool FirstMeeting(unsigned long pass, dGeomID space);

 private:
  unsigned long m_pass = 0;
  std::vector<dGeomID> m_spaces;
};
