#pragma once
// What a humanoid file says of one inverse-kinematics chain, as its reader fills it in: the chain
// name, the root joint, the effectors on joints at fixed offsets and the effectors on body points
// of interest (the human's points, found by the reader). BoneIKChain::CreateFromDescription builds
// and constructs the chain from it.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "CopyPolicy.h"

class BonePoi;

struct BoneIKChainDescription {
  VANTOR_DEFAULT_COPY_AND_MOVE(BoneIKChainDescription);
  BoneIKChainDescription() = default;

  // An effector at an offset (metres) from a joint; without a weight it keeps the default 1.
  struct Effector {
    VANTOR_DEFAULT_COPY_AND_MOVE(Effector);
    Effector() = default;
    std::string name;
    std::string parentJoint;
    std::array<double, 3> offset{{0, 0, 0}};
    std::optional<double> weight;
  };
  // An effector on a body point of interest of the human, steering the point itself (kind 0),
  // the point plus its look-at vector (1) or plus its up vector (2).
  struct PoiEffector {
    VANTOR_DEFAULT_COPY_AND_MOVE(PoiEffector);
    PoiEffector() = default;
    std::string name;
    BonePoi* poi = nullptr;  // the human's; not owned
    unsigned kind = 0;
    std::optional<double> weight;
  };

  std::string name;
  std::string rootJoint;
  std::vector<Effector> effectors;
  std::vector<PoiEffector> poiEffectors;
};
