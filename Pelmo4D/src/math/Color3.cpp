/*
 * Converts colours between text, three float channels and Ogre's colour type. A name is first
 * replaced by its hex code, so both spellings go through the same length check and digit reader,
 * and failures are thrown as PelmoException.
 */
#include "math/Color3.h"

#include <OgreColourValue.h>

#include <cctype>
#include <cstdio>
#include <map>

#include "core/PelmoException.h"

namespace Pelmo {

namespace {

const std::map<std::string, std::string>& namedColours() {
  static const std::map<std::string, std::string> table = {
      {"black", "#000000"},  {"white", "#ffffff"},  {"gray", "#808080"},
      {"red", "#ff0000"},    {"green", "#00ff00"},  {"blue", "#0000ff"},
      {"yellow", "#ffff00"}, {"purple", "#ff00ff"}, {"cyan", "#00ffff"}};
  return table;
}

// One channel from two hexadecimal digits.
float readChannel(const std::string& hex, std::string::size_type at) {
  const std::string pair = hex.substr(at, 2);
  // The digits are checked first because stoi alone would accept "+5" or stop early at "5g". A
  // valid "80" gives 128 / 255, about 0.502.
  if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
      !std::isxdigit(static_cast<unsigned char>(pair[1])))
    throw PelmoException("Color hex-code is invalid: '" + hex + "' holds non-hexadecimal digits!");
  return static_cast<float>(std::stoi(pair, nullptr, 16)) / 255.0f;
}

}  // namespace

Color3::Color3() : r(0.0f), g(0.0f), b(0.0f) {}

Color3::Color3(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}

Color3::Color3(const std::string& text) : Color3() { fromString(text); }

void Color3::set(float r_, float g_, float b_) {
  r = r_;
  g = g_;
  b = b_;
}

void Color3::fromString(const std::string& text) {
  if (text.empty()) throw PelmoException("Color string is invalid: string too short!");
  std::string hex = text;
  if (text[0] != '#') {
    // The lookup is case-sensitive: "red" is found, "Red" throws.
    const auto named = namedColours().find(text);
    if (named == namedColours().end()) throw PelmoException("Invalid color name '" + text + "'");
    hex = named->second;
  }
  if (hex.size() != 7)
    throw PelmoException("Color hex-code is invalid: string is not 7 characters!");
  // All three channels are read before any is stored, so a bad last digit leaves the old colour
  // intact.
  const float red = readChannel(hex, 1);
  const float green = readChannel(hex, 3);
  const float blue = readChannel(hex, 5);
  set(red, green, blue);
}

std::string Color3::toString() const {
  char text[64];
  // 0.5 gives 127.5, cut to 127 and written as "7f". A channel of 2.0 gives 510 and prints three
  // digits, "1fe", which is why the buffer has room for more than seven characters.
  std::snprintf(text, sizeof(text), "#%02x%02x%02x", static_cast<int>(r * 255.0f),
                static_cast<int>(g * 255.0f), static_cast<int>(b * 255.0f));
  return text;
}

Ogre::ColourValue Color3::toOgreColour() const { return Ogre::ColourValue(r, g, b, 1.0f); }

}  // namespace Pelmo
