// Fuzz target of the engine's text parsers: the texts of vectors ("<x,y,z>" and "x y z"),
// colours ("#rrggbb" and names) and numbers that its configuration and scene files hold. The
// input is split at line ends; each line goes through every parser. A malformed text throws
// PelmoException, which is the expected outcome.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/OgreUtils.h"
#include "core/PelmoException.h"
#include "math/Color3.h"
#include "math/Vect3.h"

namespace {

template <class F>
void Expecting(F f) {
  try {
    f();
  } catch (const Pelmo::PelmoException&) {
  }
}

void ParseLine(const std::string& line) {
  Pelmo::Vect3 v;
  Expecting([&] {
    v.fromString(line);
    Pelmo::Vect3 back;
    back.fromString(v.toString());
  });
  Expecting([&] { v.fromTripletString(line); });
  Expecting([&] {
    Pelmo::Color3 colour(line);
    Pelmo::Color3 back(colour.toString());
  });
  float f = 0;
  int i = 0;
  unsigned u = 0;
  Expecting([&] { Pelmo::stringToNumber(line, f); });
  Expecting([&] { Pelmo::stringToNumber(line, i); });
  Expecting([&] { Pelmo::stringToNumber(line, u); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type end = text.find('\n', start);
    ParseLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return 0;
}
