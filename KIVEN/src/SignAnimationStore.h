#pragma once
#include <string>

#include "Support/CopyPolicy.h"

namespace KIVEN {

// Where the sign catalogue puts the animations it imports: the signing avatar's mesh. Each
// operation throws Pelmo::PelmoException on an engine failure.
class SignAnimationStore {
 public:
  virtual ~SignAnimationStore() = default;
  // Adds the animations of a mesh animations file.
  virtual void importAnimations(const std::string& file) = 0;
  virtual float getAnimationLength(const std::string& animation) = 0;
  virtual void deleteAnimation(const std::string& animation) = 0;

 protected:
  SignAnimationStore() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(SignAnimationStore);
};

}  // namespace KIVEN
