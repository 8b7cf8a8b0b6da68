/*
 * Searches a state set's texture units from 0 upwards, for a free one or a given texture.
 */
#include "MaterialEditing/TextureUnits.h"

#include <osg/StateSet>
#include <osg/Texture>

unsigned GetFreeTextureUnit(osg::StateSet* stateSet) {
  const osg::StateSet::TextureAttributeList& units = stateSet->getTextureAttributeList();
  // Gaps are reused: with units 0 and 2 taken, the result is 1.
  for (unsigned unit = 0; unit < units.size(); ++unit)
    if (units[unit].empty()) return unit;
  return static_cast<unsigned>(units.size());
}

int GetTextureUnit(osg::Texture* texture, osg::StateSet* stateSet) {
  constexpr int kUnitsSearched = 64;
  for (int unit = 0; unit < kUnitsSearched; ++unit)
    if (stateSet->getTextureAttribute(unit, texture->getType()) == texture) return unit;
  return -1;
}
