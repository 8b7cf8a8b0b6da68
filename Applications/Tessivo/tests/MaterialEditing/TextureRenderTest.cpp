// The sample images, loaded through the texture panels, drawn by the editor's 3-D view on a
// private display: a quad over the whole view shows the 2-D checkerboard, the cube map's X+ and
// Z- faces where its coordinates point, and the 3-D texture's last slice.
#include <cstdlib>
#include <functional>
#include <string>

#include <osg/Camera>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/StateSet>
#include <osg/Texture2D>
#include <osg/Texture3D>
#include <osg/TextureCubeMap>
#include <osgViewer/Viewer>

#include "EditorSession.h"
#include "MaterialEditing/CubeMapPanel.h"
#include "MaterialEditing/Texture3DPanel.h"
#include "MaterialEditing/TextureEditPanel.h"
#include "PanelHost.h"
#include "Shell/CObjectPropWnd.h"

namespace tessivotest {
namespace {

const std::string kTextures = "Data/Tessivo/Textures/";

// Reads the view's pixels after each drawn frame.
struct ReadBack : osg::Camera::DrawCallback {
  void operator()(osg::RenderInfo& info) const override {
    const osg::Viewport* viewport = info.getCurrentCamera()->getViewport();
    if (!viewport) return;
    image->readPixels(0, 0, static_cast<int>(viewport->width()),
                      static_cast<int>(viewport->height()), GL_RGB, GL_UNSIGNED_BYTE);
  }
  osg::ref_ptr<osg::Image> image = new osg::Image;
};

// The share of the image's pixels within 12 of the colour in every channel.
double Share(const osg::Image& image, int red, int green, int blue) {
  long near = 0;
  const long count = static_cast<long>(image.s()) * image.t();
  for (int y = 0; y < image.t(); ++y)
    for (int x = 0; x < image.s(); ++x) {
      const unsigned char* p = image.data(x, y);
      if (std::abs(p[0] - red) <= 12 && std::abs(p[1] - green) <= 12 && std::abs(p[2] - blue) <= 12)
        ++near;
    }
  return count ? static_cast<double>(near) / count : 0.0;
}

// A quad over the whole view (drawn unlit, without depth test) whose four corners carry the
// texture coordinates; its state set is the one the panels edit.
osg::ref_ptr<osg::Camera> FullViewQuad(osg::StateSet* stateSet, osg::Vec3Array* coordinates) {
  osg::ref_ptr<osg::Geometry> quad = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  for (const osg::Vec3& corner :
       {osg::Vec3(0, 0, 0), osg::Vec3(1, 0, 0), osg::Vec3(1, 1, 0), osg::Vec3(0, 1, 0)})
    corners->push_back(corner);
  quad->setVertexArray(corners.get());
  quad->setTexCoordArray(0, coordinates);
  osg::ref_ptr<osg::Vec4Array> white = new osg::Vec4Array;
  white->push_back(osg::Vec4(1, 1, 1, 1));
  quad->setColorArray(white.get(), osg::Array::BIND_OVERALL);
  quad->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
  quad->setStateSet(stateSet);
  stateSet->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
  stateSet->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(quad.get());
  osg::ref_ptr<osg::Camera> camera = new osg::Camera;
  camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
  camera->setProjectionMatrixAsOrtho2D(0, 1, 0, 1);
  camera->setViewMatrix(osg::Matrix::identity());
  camera->addChild(geode.get());
  return camera;
}

// The corners' coordinates: each corner's (x, y) of the unit square mapped through the function.
osg::ref_ptr<osg::Vec3Array> Coordinates(const std::function<osg::Vec3(float, float)>& map) {
  osg::ref_ptr<osg::Vec3Array> coordinates = new osg::Vec3Array;
  for (const osg::Vec2& corner :
       {osg::Vec2(0, 0), osg::Vec2(1, 0), osg::Vec2(1, 1), osg::Vec2(0, 1)})
    coordinates->push_back(map(corner.x(), corner.y()));
  return coordinates;
}

class TextureRender : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor.Start({}));
    editor.View()->GetViewer()->getCamera()->setFinalDrawCallback(readBack.get());
    window = editor.Frame()->m_propWnd;
  }
  void TearDown() override {
    if (editor.View()) editor.View()->GetViewer()->getCamera()->setFinalDrawCallback(nullptr);
  }

  // Shows the quad and returns the pixels of a few frames later.
  const osg::Image& Draw(osg::StateSet* stateSet, osg::Vec3Array* coordinates) {
    if (quad) editor.View()->GetSceneRoot()->removeChild(quad.get());
    quad = FullViewQuad(stateSet, coordinates);
    editor.View()->GetSceneRoot()->addChild(quad.get());
    editor.Pump(10);
    return *readBack->image;
  }

  EditorSession editor;
  osg::ref_ptr<ReadBack> readBack = new ReadBack;
  CObjectPropWnd* window = nullptr;
  osg::ref_ptr<osg::Camera> quad;
};

TEST_F(TextureRender, TheCheckerboardChosenInTheTexturePanelCoversTheQuad) {
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(new osg::Image);
  stateSet->setTextureAttributeAndModes(0, texture.get());
  TextureEditPanel* panel = window->GetTexturePanel();
  panel->SetTexture(texture.get(), stateSet.get());
  editor.Asker().AnswerFiles({kTextures + "checker.png"});
  Send(panel->FindWindow(TextureEditPanel::ID_SELECT), wxEVT_BUTTON);
  const osg::Image& shot =
      Draw(stateSet.get(), Coordinates([](float x, float y) { return osg::Vec3(x, y, 0); }).get());
  ASSERT_GT(shot.s(), 100);
  EXPECT_GT(Share(shot, 245, 121, 0), 0.3);
  EXPECT_GT(Share(shot, 32, 74, 135), 0.3);
  // Drawn once, the texture knows its size, which the panel shows on the next load.
  Send(panel->FindWindow(wxID_APPLY), wxEVT_BUTTON);
  EXPECT_EQ(panel->GetWidthField()->GetValue(), "256");
  EXPECT_EQ(panel->GetHeightField()->GetValue(), "128");
}

TEST_F(TextureRender, CubeFacesLoadedByApplyShowWhereTheCoordinatesPoint) {
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  osg::ref_ptr<osg::TextureCubeMap> cubeMap = new osg::TextureCubeMap;
  stateSet->setTextureAttributeAndModes(0, cubeMap.get());
  CubeMapPanel* panel = window->GetCubeMapPanel();
  panel->SetTexture(cubeMap.get(), stateSet.get());
  const char* faces[] = {"px", "nx", "py", "ny", "pz", "nz"};
  for (int face = 0; face < 6; ++face)
    panel->GetFaceField(face)->ChangeValue(kTextures + "cube_" + faces[face] + ".png");
  Send(panel->FindWindow(CubeMapPanel::ID_APPLY), wxEVT_BUTTON);
  // Towards +x: the X+ face, red with a lighter centre.
  const osg::Image& east =
      Draw(stateSet.get(),
           Coordinates([](float x, float y) { return osg::Vec3(1, 2 * y - 1, 2 * x - 1); }).get());
  EXPECT_GT(Share(east, 204, 0, 0), 0.3);
  EXPECT_GT(Share(east, 255, 80, 80), 0.1);
  EXPECT_EQ(Share(east, 170, 170, 0), 0.0);
  // Towards -z: the Z- face, olive.
  const osg::Image& back =
      Draw(stateSet.get(),
           Coordinates([](float x, float y) { return osg::Vec3(2 * x - 1, 2 * y - 1, -1); }).get());
  EXPECT_GT(Share(back, 170, 170, 0), 0.3);
  EXPECT_EQ(Share(back, 204, 0, 0), 0.0);
}

TEST_F(TextureRender, TheVolumeLoadedInTheThreeDPanelShowsItsLastSlice) {
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  osg::ref_ptr<osg::Texture3D> texture = new osg::Texture3D;
  texture->setImage(new osg::Image);
  stateSet->setTextureAttributeAndModes(0, texture.get());
  window->ShowTexture3D(texture.get(), stateSet.get());
  Texture3DPanel* panel = window->GetTexture3DPanel();
  panel->GetFileField()->ChangeValue(kTextures + "volume.dds");
  Send(panel->FindWindow(wxID_APPLY), wxEVT_BUTTON);
  // The middle of slice 7 of 8, whose blue is 7 * 36; red and green grow across it.
  const osg::Image& shot = Draw(
      stateSet.get(), Coordinates([](float x, float y) { return osg::Vec3(x, y, 0.9375f); }).get());
  ASSERT_GT(shot.s(), 100);
  const unsigned char* low = shot.data(shot.s() / 16, shot.t() / 2);
  const unsigned char* high = shot.data(shot.s() * 15 / 16, shot.t() / 2);
  EXPECT_NEAR(low[2], 252, 12);
  EXPECT_NEAR(high[2], 252, 12);
  EXPECT_LT(low[0] + 100, high[0]);
}

}  // namespace
}  // namespace tessivotest
