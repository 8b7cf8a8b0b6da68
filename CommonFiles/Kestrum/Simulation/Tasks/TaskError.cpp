#include "Simulation/Tasks/TaskError.h"

namespace {

// The report text of each bit, lowest bit first; empty where a bit has none.
const char* const kTaskErrorTexts[] = {"\tInvalidTaskState\n",
                                       "\tInvalidRuleState\n",
                                       "\tInvalidTask\n",
                                       "\tInvalidRule\n",
                                       "\tInvalidConditionType\n",
                                       "\tInvalidResultType\n",
                                       "\tEmptyMessageString\n",
                                       "\tInvalidParentTask\n",
                                       "\tInvalidIKChain\n",
                                       "\tInvalidPoiSet\n",
                                       "\tInvalidDuration\n",
                                       "\tInvalidPostureId\n",
                                       "\tInvalidDofChain\n",
                                       "\tInvalidObjectConfiguration\n",
                                       "\tInvalidBone\n",
                                       "\tInvalidMoveableObject\n",
                                       "\tInvalidIKNode\n",
                                       "\tInvalidPoi\n",
                                       "",
                                       "",
                                       "\tWheelchair model is not loaded\n",
                                       "\tHuman model is not loaded\n"};

}  // namespace

std::string TaskError::GetErrorStr() const {
  std::string text;
  for (unsigned bit = 0; bit < sizeof(kTaskErrorTexts) / sizeof(kTaskErrorTexts[0]); ++bit)
    if (m_errors & (1u << bit)) text += kTaskErrorTexts[bit];
  return text;
}
