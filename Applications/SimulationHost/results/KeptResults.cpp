#include "results/KeptResults.h"

namespace host {

void KeptResults::Keep(UserResult&& result) {
  if (!result.ended.empty()) m_ended.emplace_back(m_outcomes.size(), std::move(result.ended));
  m_outcomes.push_back(std::move(result.outcome));
  result.stats.reset();
  std::string().swap(result.reportXml);
}

}  // namespace host
