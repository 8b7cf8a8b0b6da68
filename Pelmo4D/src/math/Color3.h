#pragma once
#include <OgrePrerequisites.h>
#include <string>
#include "Support/CopyPolicy.h"

namespace Pelmo {

// A colour of three channels, 0 to 1 for ordinary colours.
class Color3 {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(Color3);
  Color3();
  Color3(float r, float g, float b);
  // Reads the text as fromString does; throws PelmoException.
  Color3(const std::string& text);

  void set(float r, float g, float b);
  // Accepts "#rrggbb" (hexadecimal, either case) or one of the names black, white, gray, red,
  // green, blue, yellow, purple, cyan. The colour changes only when the text is read whole.
  void fromString(const std::string& text);
  // "#rrggbb" of each channel times 255, cut toward zero (not clamped).
  std::string toString() const;
  Ogre::ColourValue toOgreColour() const;

  float r;
  float g;
  float b;
};

}  // namespace Pelmo
