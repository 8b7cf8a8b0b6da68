// The editor as a new user tries it on the sample kitchen: add a model file of a crate to the
// kitchen, make the crate a static object, give its geode a material and a texture through the
// material wizard, save the scene, load it again. The reloaded scene has the same objects and the
// crate's state set, and the 3-D view looks the same as before saving (software GL, same camera).
#include <cstdlib>
#include <filesystem>

#include <wx/bmpbuttn.h>
#include <osg/Camera>
#include <osg/Geode>
#include <osg/Image>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>
#include <osg/Switch>
#include <osg/Texture2D>
#include <osgDB/WriteFile>
#include <osgViewer/Viewer>

#include "EditorSession.h"
#include "Foundation/OSGHighlighter.h"
#include "Foundation/OSGTrackballManipulatorFixed.h"
#include "MaterialEditing/TextureEditPanel.h"
#include "ModalSteps.h"
#include "Scene/SceneModel.h"
#include "Scene/StaticObject.h"
#include "SceneGraphEditing/AddItemDlg.h"
#include "Shell/SceneTreeMenu.h"
#include "Shell/SceneTreePanel.h"
#include "Simulation/Simulation.h"

namespace tessivotest {
namespace {

template <class NodeType>
NodeType* FindNamed(osg::Node* node, const std::string& name) {
  if (!node) return nullptr;
  if (auto* typed = dynamic_cast<NodeType*>(node))
    if (node->getName() == name) return typed;
  if (osg::Group* group = node->asGroup())
    for (unsigned i = 0; i < group->getNumChildren(); ++i)
      if (NodeType* found = FindNamed<NodeType>(group->getChild(i), name)) return found;
  return nullptr;
}

// A model file: a group "crateModel" over a transform "crate" at the centre, over a geode
// "crateGeode" holding a box of the size.
std::string WriteCrateModel(const std::string& path, const osg::Vec3& centre, float size) {
  osg::ref_ptr<osg::Group> root = new osg::Group;
  root->setName("crateModel");
  osg::ref_ptr<osg::MatrixTransform> crate =
      new osg::MatrixTransform(osg::Matrix::translate(centre));
  crate->setName("crate");
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->setName("crateGeode");
  geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), size)));
  crate->addChild(geode.get());
  root->addChild(crate.get());
  EXPECT_TRUE(osgDB::writeNodeFile(*root, path));
  return path;
}

// Reads the frame's pixels after it is drawn.
struct GrabFrame : osg::Camera::DrawCallback {
  void operator()(osg::RenderInfo& info) const override {
    const osg::Viewport* viewport = info.getCurrentCamera()->getViewport();
    image = new osg::Image;
    image->readPixels(static_cast<int>(viewport->x()), static_cast<int>(viewport->y()),
                      static_cast<int>(viewport->width()), static_cast<int>(viewport->height()),
                      GL_RGB, GL_UNSIGNED_BYTE);
  }
  mutable osg::ref_ptr<osg::Image> image;
};

// The view drawn from the camera matrix, without the selection highlight.
osg::ref_ptr<osg::Image> Screenshot(EditorSession& editor, const osg::Matrixd& camera) {
  GraphicsWindowWX* view = editor.View();
  view->SetFitPending(false);
  if (OSGHighlighter* highlighter = view->GetHighlighter()) highlighter->SetVisible(false);
  view->GetCameraManipulator()->setByMatrix(camera);
  editor.Pump(5);
  osg::ref_ptr<GrabFrame> grab = new GrabFrame;
  osg::Camera* viewCamera = view->GetViewer()->getCamera();
  viewCamera->setFinalDrawCallback(grab.get());
  view->RenderFrame();
  viewCamera->setFinalDrawCallback(nullptr);
  return grab->image;
}

// The share of pixels whose colour differs by more than `tolerance` in some channel.
double DifferingShare(const osg::Image& a, const osg::Image& b, int tolerance) {
  if (a.s() != b.s() || a.t() != b.t()) return 1.0;
  const size_t pixels = static_cast<size_t>(a.s()) * a.t();
  size_t differing = 0;
  for (size_t p = 0; p < pixels; ++p)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a.data()[p * 3 + c]) - int(b.data()[p * 3 + c])) > tolerance) {
        ++differing;
        break;
      }
  return pixels ? double(differing) / pixels : 1.0;
}

TEST(KitchenMaterialRoundTrip, CrateAddedMadeStaticAndTexturedReloadsWithTheSameLook) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  const std::string kitchen = vantor::test::SourceDir() + "/Data/SceneModels/Kitchen.xml";
  editor.Asker().AnswerFiles({kitchen});
  editor.Command(wxSceneFrame::ID_LOAD_SCENE);
  editor.Pump(10);
  SceneTreePanel* tree = editor.Frame()->m_sceneTreePanel;
  SceneModel* scene = editor.Frame()->GetSimulation()->GetSceneModel();
  const unsigned kitchenObjects = scene->GetNumStaticObjects();
  osg::Group* objects = editor.View()->GetSceneSwitch()->getChild(0)->asGroup();
  ASSERT_NE(objects, nullptr);
  const osg::BoundingSphere bound = objects->getBound();
  // The camera the load's fit chose, kept for every shot.
  const osg::Matrixd camera = editor.View()->GetCameraManipulator()->getMatrix();

  // Add the crate's model file to the kitchen's objects with the tree's Add button.
  // In the free air above the room, touching no other object.
  osg::Vec3 eye, centre, up;
  editor.View()->GetViewer()->getCamera()->getViewMatrixAsLookAt(eye, centre, up);
  const std::string model =
      WriteCrateModel(editor.Dir().File("crate.osg"), bound.center() + up * (bound.radius() * 0.6f),
                      bound.radius() * 0.15f);
  tree->SelectNode(objects);
  editor.Asker().AnswerFiles({model});
  ScriptModal({Choose(AddItemDlg::ID_ITEM_BOX, AddItemDlg::InsertFile), Press(wxID_OK)});
  Send(tree->GetButton(SceneTreePanel::ID_ADD), wxEVT_BUTTON);
  editor.Pump(5);
  auto* crate = FindNamed<osg::MatrixTransform>(editor.View()->GetSceneRoot(), "crate");
  ASSERT_NE(crate, nullptr);
  const osg::ref_ptr<osg::Image> plain = Screenshot(editor, camera);
  ASSERT_TRUE(plain.valid());

  // Make the crate a static object with the tree's button.
  tree->SelectNode(crate);
  Send(tree->GetButton(SceneTreePanel::ID_MAKE_STATIC), wxEVT_BUTTON);
  ASSERT_EQ(scene->GetNumStaticObjects(), kitchenObjects + 1);
  EXPECT_NE(scene->GetStaticObject("s_crate"), nullptr);

  // Give its geode a material and a texture: the wizard's simple texture with the checker image.
  osg::Geode* geode = crate->getChild(0)->asGeode();
  ASSERT_NE(geode, nullptr);
  tree->SelectNode(geode);
  const std::string image = vantor::test::SourceDir() + "/Data/Tessivo/Textures/checker.png";
  ScriptModal({ChooseKind(0), Press(wxID_FORWARD), OnWizard([&image](MaterialWizard& wizard) {
                 TextureEditPanel* panel = wizard.GetTextureImagePage()->GetPanel();
                 panel->GetFileField()->ChangeValue(wxString::FromUTF8(image));
                 Send(panel->FindWindow(wxID_APPLY), wxEVT_BUTTON);
               }),
               Press(wxID_FORWARD)});
  // The wizard opens from the tree's context menu.
  wxCommandEvent command(wxEVT_MENU, SceneTreeMenu::ID_MATERIAL_WIZARD);
  tree->GetEventHandler()->ProcessEvent(command);
  editor.Pump(5);
  ASSERT_NE(geode->getStateSet(), nullptr);
  auto* texture = dynamic_cast<osg::Texture2D*>(
      geode->getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(texture->getImage(), nullptr);
  const int imageWidth = texture->getImage()->s();
  EXPECT_TRUE(editor.Asker().Messages().empty()) << editor.Asker().Messages().front();
  const osg::ref_ptr<osg::Image> before = Screenshot(editor, camera);

  // Save, then load the saved scene.
  const std::string saved = editor.Dir().File("my kitchen.xml");
  editor.Asker().AnswerFiles({saved});
  editor.Command(wxSceneFrame::ID_SAVE_SCENE);
  ASSERT_TRUE(std::filesystem::exists(saved));
  editor.Asker().AnswerFiles({saved});
  editor.Command(wxSceneFrame::ID_LOAD_SCENE);
  editor.Pump(10);
  EXPECT_TRUE(editor.Asker().Messages().empty()) << editor.Asker().Messages().front();

  // The same scene: the kitchen's objects and the static crate with its textured state set.
  scene = editor.Frame()->GetSimulation()->GetSceneModel();
  EXPECT_EQ(scene->GetNumStaticObjects(), kitchenObjects + 1);
  EXPECT_NE(scene->GetStaticObject("s_crate"), nullptr);
  auto* reloaded = FindNamed<osg::Geode>(editor.View()->GetSceneRoot(), "crateGeode");
  ASSERT_NE(reloaded, nullptr);
  osg::StateSet* set = reloaded->getStateSet();
  ASSERT_NE(set, nullptr);
  EXPECT_NE(set->getAttribute(osg::StateAttribute::MATERIAL), nullptr);
  auto* reloadedTexture =
      dynamic_cast<osg::Texture2D*>(set->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
  ASSERT_NE(reloadedTexture, nullptr);
  ASSERT_NE(reloadedTexture->getImage(), nullptr);
  EXPECT_EQ(reloadedTexture->getImage()->s(), imageWidth);

  // The same look, and the texture is part of it. (The objects of the first scene are gone.)
  const osg::ref_ptr<osg::Image> after = Screenshot(editor, camera);
  ASSERT_TRUE(before.valid() && after.valid());
  EXPECT_GT(DifferingShare(*plain, *before, 16), 0.002);
  EXPECT_LT(DifferingShare(*before, *after, 16), 0.002);
}

}  // namespace
}  // namespace tessivotest
