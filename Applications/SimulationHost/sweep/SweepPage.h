#pragma once
// The page of a design sweep (--vary with --html): per scenario and task, the accommodation curve
// drawn as an inline SVG chart (the share accommodated against the value, its 95 % Wilson band
// shaded, the target share as a dashed line and the first value reaching it marked), the users'
// limits as bars (each user at the hardest value that still accommodates them, the first value
// reaching the target share marked), then a table
// of the values with their shares and each one's paired difference from the one before it. Drawn
// from the curves alone, so that its size does not grow with the users; self-contained like the
// batch's page, and the same byte for byte for the same results. Raises no numbered message.
#include <string>
#include <vector>

#include "sweep/VariantCurves.h"

namespace host {

// `name` is what the sweep varies ("wallShelf@posAbs.z"), `scene` and `scenario` the files.
std::string SweepPage(const std::string& name, const std::string& scene,
                      const std::string& scenario, const std::vector<PartCurve>& curves);

}  // namespace host
