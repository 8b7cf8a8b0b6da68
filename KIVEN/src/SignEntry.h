#pragma once
#include <string>
#include <vector>

#include "Support/CopyPolicy.h"
#include "math/Vect3.h"

namespace KIVEN {

// One non-manual component of a sign (head, face, mouth...): a key and a value, both trimmed.
struct NonManualItem {
  std::string key;
  std::string value;
};

// One sign of a sentence as the sign-sentence file gives it. A component of spatialLocation equal
// to NOT_SET means the file gave no location.
struct SignEntry {
  static constexpr float NOT_SET = 3.4028235e38f;

  int id = 0;
  std::string lemma;
  std::string signSpeed;  // kept as read; nothing depends on it
  std::vector<NonManualItem> nonManuals;
  Pelmo::Vect3 spatialLocation{NOT_SET, NOT_SET, NOT_SET};
  int handsNumber = 0;

  // True when all three components of the location are set.
  bool hasSpatialLocation() const;
};

}  // namespace KIVEN
