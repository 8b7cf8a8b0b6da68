#pragma once
// The collision spaces whose own pairs one collision pass has collided. A near callback that
// descends into nested spaces meets a space once for every other space or geometry whose box
// overlaps its own; colliding the space's own pairs only on the first meeting gives each pair of
// geometries one test, and one set of contacts, per pass. The list keeps its storage from pass to
// pass, so a pass allocates nothing once it has grown to the number of spaces. Owns nothing of
// the caller's: the spaces are only compared by address.
//
// A pass is named by a number (NewPass) that the caller's record holds; a record used for pass
// after pass is renewed by FollowContactGroup whenever the contact group of the passes has been
// emptied since, as every caller does before a pass. To see that, the object keeps a marker in
// the group: a joint of no effect on a body of a world of its own, which is never stepped;
// emptying the group takes the joint off the body.
#include "CopyPolicy.h"

#include <vector>

#include <ode/common.h>

class CollidedSpaces {
 public:
  // The destructor destroys the marker's world: a copy would destroy it twice.
  VANTOR_NO_COPY_NO_MOVE(CollidedSpaces);
  CollidedSpaces() = default;
  // Destroys the marker's world; the contact group must have been emptied or destroyed first.
  ~CollidedSpaces();
  // A number no earlier call returned: the identity of a new pass.
  static unsigned long NewPass();
  // Gives `pass` a new number when `contactGroup` has been emptied since the last call (or this
  // is the first call), and marks the group again.
  void FollowContactGroup(unsigned long& pass, dJointGroupID contactGroup);
  // True the first time `space` is named in pass `pass`; naming another pass than the last one
  // forgets the spaces of the last.
  bool FirstMeeting(unsigned long pass, dGeomID space);

 private:
  unsigned long m_pass = 0;
  std::vector<dGeomID> m_spaces;
  dWorldID m_markerWorld = nullptr;
  dBodyID m_markerBody = nullptr;
};
