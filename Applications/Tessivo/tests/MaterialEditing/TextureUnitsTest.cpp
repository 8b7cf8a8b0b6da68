// Where a state set takes a new texture and where it holds a given one, over state sets built
// here: the free unit is the first without any texture attribute, and a texture is found by
// identity within units 0 to 63 only.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <osg/StateSet>
#include <osg/TexEnv>
#include <osg/TexGen>
#include <osg/Texture2D>
#include <osg/Texture3D>
#include <osg/TextureCubeMap>

#include "MaterialEditing/TextureUnits.h"

namespace {

// Each row fills a fresh state set through its own function and states the unit that must come
// back. Together the rows show that a unit counts as taken by whatever texture attribute it holds,
// TexGen and TexEnv included, and that a gap is used before the end: with units 0 and 2 taken the
// answer is 1, not 3.
TEST(GetFreeTextureUnit, TakesTheFirstUnitWithoutAnyTextureAttribute) {
  struct Case {
    std::string what;
    std::function<void(osg::StateSet&)> fill;
    // Unsigned, since there is an answer in each row, even for a state set with no texture
    // attributes, which gives 0.
    unsigned expected;
  };
  const std::vector<Case> cases = {
      {"no texture attributes", [](osg::StateSet&) {}, 0},
      {"unit 0 taken", [](osg::StateSet& s) { s.setTextureAttribute(0, new osg::Texture2D); }, 1},
      {"units 0 to 2 taken",
       [](osg::StateSet& s) {
         s.setTextureAttribute(0, new osg::Texture2D);
         s.setTextureAttribute(1, new osg::TextureCubeMap);
         s.setTextureAttribute(2, new osg::Texture3D);
       },
       3},
      {"a gap below a taken unit",
       [](osg::StateSet& s) { s.setTextureAttribute(1, new osg::Texture2D); }, 0},
      {"a gap between taken units",
       [](osg::StateSet& s) {
         s.setTextureAttribute(0, new osg::Texture2D);
         s.setTextureAttribute(2, new osg::Texture2D);
       },
       1},
      {"texture-coordinate generation only",
       [](osg::StateSet& s) { s.setTextureAttribute(0, new osg::TexGen); }, 1},
      {"texture environment only",
       [](osg::StateSet& s) { s.setTextureAttribute(0, new osg::TexEnv); }, 1},
      // A unit whose attribute was removed again is free once more.
      {"a removed texture",
       [](osg::StateSet& s) {
         // The local reference keeps the texture alive through the removal, which names it by
         // pointer. Unit 1 stays filled, so the texture attribute list still reaches past the
         // emptied unit 0; the answer 0 shows that the search looks at what a unit holds and not
         // at the length of the list.
         osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D;
         s.setTextureAttribute(0, texture.get());
         s.setTextureAttribute(1, new osg::Texture2D);
         s.removeTextureAttribute(0, texture.get());
       },
       0},
  };
  for (const Case& c : cases) {
    osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
    c.fill(*stateSet);
    EXPECT_EQ(GetFreeTextureUnit(stateSet.get()), c.expected) << c.what;
  }
}

// The lookup compares addresses, so the textures are made once up here, and the fill functions
// capture them by reference to place the same objects that are later sought.
TEST(GetTextureUnit, FindsThisVeryTextureWithinTheFirstSixtyFourUnits) {
  osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D;
  osg::ref_ptr<osg::TextureCubeMap> cubeMap = new osg::TextureCubeMap;
  osg::ref_ptr<osg::Texture3D> volume = new osg::Texture3D;
  struct Case {
    std::string what;
    std::function<void(osg::StateSet&)> fill;
    // A plain pointer is enough, because the references above outlive the table.
    osg::Texture* sought;
    // Signed, because -1 stands for a texture that was not found, while 0 is a valid unit.
    int expected;
  };
  const std::vector<Case> cases = {
      {"not held", [](osg::StateSet&) {}, texture.get(), -1},
      {"held at unit 2", [&](osg::StateSet& s) { s.setTextureAttribute(2, texture.get()); },
       texture.get(), 2},
      {"a cube map at unit 1", [&](osg::StateSet& s) { s.setTextureAttribute(1, cubeMap.get()); },
       cubeMap.get(), 1},
      {"a 3-D texture after a 2-D one",
       [&](osg::StateSet& s) {
         s.setTextureAttribute(0, texture.get());
         s.setTextureAttribute(3, volume.get());
       },
       volume.get(), 3},
      {"the lowest of two units",
       [&](osg::StateSet& s) {
         // The higher unit is filled first, so the answer 4 comes from the order of the units and
         // not from the order in which they were set.
         s.setTextureAttribute(5, texture.get());
         s.setTextureAttribute(4, texture.get());
       },
       texture.get(), 4},
      {"the last unit searched",
       [&](osg::StateSet& s) { s.setTextureAttribute(63, texture.get()); }, texture.get(), 63},
      {"past the last unit searched",
       [&](osg::StateSet& s) { s.setTextureAttribute(64, texture.get()); }, texture.get(), -1},
      {"an equal copy",
       [&](osg::StateSet& s) {
         // The clone has the same settings but another address, so it must not match. clone
         // returns a plain osg::Object, hence the cast, and the state set holds the only lasting
         // reference to the copy.
         s.setTextureAttribute(
             0, static_cast<osg::Texture2D*>(texture->clone(osg::CopyOp::SHALLOW_COPY)));
       },
       texture.get(), -1},
      {"only a texture-coordinate generation",
       [&](osg::StateSet& s) { s.setTextureAttribute(0, new osg::TexGen); }, texture.get(), -1},
  };
  for (const Case& c : cases) {
    osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
    c.fill(*stateSet);
    EXPECT_EQ(GetTextureUnit(c.sought, stateSet.get()), c.expected) << c.what;
  }
}

}  // namespace
