#include "Foundation/SimOsgText.h"

#include <algorithm>
#include <string>

#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osgDB/FileUtils>
#include <osgDB/Registry>
#include <osgText/Font>
#include <osgText/Text>

#include "Foundation/SimReadFiles.h"

namespace {

const char* const kDefaultFontFile = "LiberationMono-Bold.ttf";
const char* const kFontFolder = "Data/Fonts";

osg::ref_ptr<osgText::Font> readDefaultFont() {
  osgDB::FilePathList& paths = osgDB::getDataFilePathList();
  if (std::find(paths.begin(), paths.end(), kFontFolder) == paths.end())
    paths.push_back(kFontFolder);
  osg::ref_ptr<osgText::Font> font = osgText::readRefFontFile(kDefaultFontFile);
  if (font) SimReadFiles::Note(font->getFileName());
  return font;
}

}  // namespace

osg::ref_ptr<osgText::Font> SimOsgText::s_osgDefaultFont = readDefaultFont();

SimOsgText::SimOsgText() {
  m_osgTransform = new osg::MatrixTransform;
  m_osgText = new osgText::Text;
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(m_osgText.get());
  m_osgTransform->addChild(geode.get());

  osg::StateSet* state = geode->getOrCreateStateSet();
  state->setMode(GL_BLEND, osg::StateAttribute::ON);
  state->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
  state->setRenderBinDetails(0, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);

  m_osgText->setFont(s_osgDefaultFont);
  m_osgText->setAxisAlignment(osgText::TextBase::SCREEN);
  m_osgText->setCharacterSizeMode(
      osgText::TextBase::OBJECT_COORDS_WITH_MAXIMUM_SCREEN_SIZE_CAPPED_BY_FONT_HEIGHT);
  m_osgText->setCharacterSize(0.2f, 1.0f);
  m_osgText->setFontResolution(32, 32);
}

SimOsgText::~SimOsgText() {
  m_osgText = nullptr;
  m_osgTransform = nullptr;
}
