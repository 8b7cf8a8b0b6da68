#pragma once
// The texture units of a state set: where a new texture goes and where a given texture is held.
// The editor's state-set panel and the paste of a texture attribute place new textures with
// GetFreeTextureUnit; the texture panels show and sample the unit GetTextureUnit finds. Both read
// the state set only and own nothing. No numbered messages.

namespace osg {
class StateSet;
class Texture;
}  // namespace osg

// The first unit that holds no texture attribute of any kind (a unit with only a texture-coordinate
// generation or texture environment is taken); the number of units when every one is taken, so 0
// for a state set without texture attributes. The state set must not be null.
unsigned GetFreeTextureUnit(osg::StateSet* stateSet);

// The lowest unit from 0 to 63 at which the state set holds this very texture object (an equal but
// distinct texture does not count), or -1. Neither argument may be null.
int GetTextureUnit(osg::Texture* texture, osg::StateSet* stateSet);
