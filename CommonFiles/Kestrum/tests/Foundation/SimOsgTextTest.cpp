/*
 * Checks the scene graph behind a text label, a transform holding one geode whose single drawable
 * is the text, along with its font, sizing and render state. Labels made separately share only the
 * static font, whereas copied or assigned labels point at the same nodes, kept alive by reference
 * counting.
 */
#include "Foundation/SimOsgText.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osgText/Font>
#include <osgText/Text>

TEST(SimOsgText, NewLabelFacesTheViewerWithTheSharedFont) {
  // Fatal, because the next line dereferences the font.
  ASSERT_TRUE(SimOsgText::s_osgDefaultFont.valid()) << "the bundled font was not found";
  EXPECT_NE(SimOsgText::s_osgDefaultFont->getFileName().find("Data/Fonts/LiberationMono-Bold.ttf"),
            std::string::npos);

  SimOsgText first, second;
  osg::MatrixTransform* transform = first.GetMatrixTransform();
  osgText::Text* text = first.GetOsgText();
  EXPECT_TRUE(transform->getMatrix().isIdentity());
  ASSERT_EQ(transform->getNumChildren(), 1u);
  osg::Geode* geode = transform->getChild(0)->asGeode();
  ASSERT_NE(geode, nullptr);
  ASSERT_EQ(geode->getNumDrawables(), 1u);
  EXPECT_EQ(geode->getDrawable(0), text);

  EXPECT_TRUE(text->getText().empty());
  EXPECT_EQ(text->getFont(), SimOsgText::s_osgDefaultFont.get());
  EXPECT_EQ(second.GetOsgText()->getFont(), text->getFont());
  EXPECT_EQ(text->getAxisAlignment(), osgText::TextBase::SCREEN);
  // The text is 0.2 units high from afar, but up close its size on screen is capped by the font
  // height, 32.
  EXPECT_EQ(text->getCharacterSizeMode(),
            osgText::TextBase::OBJECT_COORDS_WITH_MAXIMUM_SCREEN_SIZE_CAPPED_BY_FONT_HEIGHT);
  EXPECT_FLOAT_EQ(text->getCharacterHeight(), 0.2f);
  EXPECT_FLOAT_EQ(text->getCharacterAspectRatio(), 1.0f);
  EXPECT_EQ(text->getFontWidth(), 32u);
  EXPECT_EQ(text->getFontHeight(), 32u);

  const osg::StateSet* state = geode->getStateSet();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->getBinName(), "RenderBin");
  EXPECT_EQ(state->getBinNumber(), 0);
  EXPECT_EQ(state->getRenderBinMode(), osg::StateSet::USE_RENDERBIN_DETAILS);
  // The mode holds both bits, so OFF without OVERRIDE would fail here.
  EXPECT_EQ(state->getMode(GL_LIGHTING), osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
  EXPECT_EQ(state->getMode(GL_BLEND), osg::StateAttribute::ON);
  EXPECT_EQ(state->getMode(GL_DEPTH_TEST), osg::StateAttribute::ON);
}

TEST(SimOsgText, CopiesShareTheNodesWhichOutliveTheLabel) {
  // Declared outside the block so that it outlives all three labels.
  osg::ref_ptr<osg::MatrixTransform> kept;
  {
    SimOsgText label;
    SimOsgText copy(label);
    EXPECT_EQ(copy.GetMatrixTransform(), label.GetMatrixTransform());
    EXPECT_EQ(copy.GetOsgText(), label.GetOsgText());
    SimOsgText assigned;
    assigned = label;
    EXPECT_EQ(assigned.GetOsgText(), label.GetOsgText());
    kept = label.GetMatrixTransform();
  }
  // A count above 1 would mean that a destroyed label had leaked its reference.
  EXPECT_EQ(kept->referenceCount(), 1);
  EXPECT_EQ(kept->getNumChildren(), 1u);
}
