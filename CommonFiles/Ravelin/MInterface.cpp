/*
 * Splits an interface's names for a lookup that ignores letter case, and keeps modalities unique
 * by a linear search before each append.
 */
#include "MInterface.h"

#include <algorithm>

#include "XmlTools.h"

namespace Ravelix {

// "TV | Screen" gives the name "TV" and the lookup names "tv" and "screen".
MInterface::MInterface(const std::string& names) {
  const std::vector<std::string> pieces = XmlTools::SplitPattern(names, " | ");
  m_name = pieces.empty() ? names : pieces.front();
  for (const std::string& piece : pieces) m_names.push_back(XmlTools::ConvertToLowercase(piece));
}

bool MInterface::HasNameLike(const std::string& text) const {
  return std::find(m_names.begin(), m_names.end(), XmlTools::ConvertToLowercase(text)) !=
         m_names.end();
}

void MInterface::addOnce(Modalities& list, MTask::Modality m) {
  if (!holds(list, m)) list.push_back(m);
}

bool MInterface::holds(const Modalities& list, MTask::Modality m) {
  return std::find(list.begin(), list.end(), m) != list.end();
}

}  // namespace Ravelix
