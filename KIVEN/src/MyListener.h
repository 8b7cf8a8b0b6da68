#pragma once
#include "Support/CopyPolicy.h"
#include "scene/ObjectListener.h"

namespace KIVEN {

// The player's own listener on the avatar: does nothing each frame and reports the avatar's
// destruction on standard output.
class MyListener : public Pelmo::ObjectListener {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(MyListener);
  MyListener() = default;
  void updating(float time, float dt) override;
  void destroying() override;
};

}  // namespace KIVEN
