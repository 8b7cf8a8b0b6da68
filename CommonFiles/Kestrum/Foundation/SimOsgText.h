#pragma once
// A text label for the 3-D view: an osgText::Text in a geode under its own matrix transform,
// facing the viewer, drawn without lighting, with the library's default font. Users set the
// text, colour, backdrop, node mask and position through the two nodes the label exposes.
#include "CopyPolicy.h"

#include <osg/ref_ptr>

namespace osg {
class MatrixTransform;
}
namespace osgText {
class Font;
class Text;
}  // namespace osgText

class SimOsgText {
 public:
  SimOsgText();
  // Releases the text, then the transform; nodes still held by a scene live on there.
  ~SimOsgText();
  // A copy shares the source's transform and text by reference count.
  VANTOR_DEFAULT_COPY_AND_MOVE(SimOsgText);

  osg::MatrixTransform* GetMatrixTransform() { return m_osgTransform.get(); }
  osgText::Text* GetOsgText() { return m_osgText.get(); }

  // The font shared by all labels, read when the library is loaded ("LiberationMono-Bold.ttf",
  // found through the scene graph's file search, which includes "Data/Fonts" of the working
  // folder); empty when the file is not found.
  static osg::ref_ptr<osgText::Font> s_osgDefaultFont;

 private:
  osg::ref_ptr<osg::MatrixTransform> m_osgTransform;
  osg::ref_ptr<osgText::Text> m_osgText;
};
