// Picking and dragging in the editor's view: synthetic clicks on a known box select its tree item
// in a drag mode and only turn the camera in camera-only mode; a drag on the translate dragger's
// axis moves the box, not the camera, and the new place stays after camera-only.
#include <wx/treectrl.h>
#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>
#include <osgManipulator/Dragger>
#include <osgViewer/Viewer>

#include "EditorSession.h"
#include "Foundation/OSGHighlighter.h"
#include "Foundation/OSGTrackballManipulatorFixed.h"
#include "Shell/NodeData.h"
#include "Shell/PickModeHandler.h"
#include "Shell/SceneTreePanel.h"

namespace tessivotest {
namespace {

// The editor with one matrix transform "box" over a unit box at the origin (inside a "Scene Root"
// transform, which picks never select), seen from -y.
class PickingView {
 public:
  explicit PickingView(EditorSession& editor) : m_editor(editor) {
    if (!editor.Start({})) return;
    m_view = editor.View();
    osg::ref_ptr<osg::MatrixTransform> sceneRoot = new osg::MatrixTransform;
    sceneRoot->setName("Scene Root");
    box = new osg::MatrixTransform;
    box->setName("box");
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 1.0f)));
    box->addChild(geode.get());
    sceneRoot->addChild(box.get());
    m_view->GetSceneSwitch()->addChild(sceneRoot.get(), true);
    editor.Frame()->UpdateSceneTree();
    m_view->GetCameraManipulator()->setByInverseMatrix(
        osg::Matrix::lookAt(osg::Vec3(0, -6, 0), osg::Vec3(), osg::Vec3(0, 0, 1)));
    editor.Pump(5);
  }
  bool Ready() const { return m_view != nullptr; }
  GraphicsWindowWX* View() const { return m_view; }

  // The canvas pixel (top-left origin) showing the world point.
  wxPoint PixelOf(const osg::Vec3d& world) const {
    const osg::Camera* camera = m_view->GetViewer()->getCamera();
    const osg::Vec3d window = world * camera->getViewMatrix() * camera->getProjectionMatrix() *
                              camera->getViewport()->computeWindowMatrix();
    const int height = m_view->GetClientSize().GetHeight();
    return wxPoint(static_cast<int>(window.x()), height - static_cast<int>(window.y()));
  }
  void Mouse(wxEventType type, const wxPoint& at, bool leftHeld) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.m_leftDown = leftHeld;
    event.SetEventObject(m_view);
    m_view->GetEventHandler()->ProcessEvent(event);
    m_editor.Pump(2);
  }
  void Drag(const wxPoint& from, const wxPoint& to) {
    Mouse(wxEVT_LEFT_DOWN, from, true);
    Mouse(wxEVT_MOTION, (from + to) / 2, true);
    Mouse(wxEVT_MOTION, to, true);
    Mouse(wxEVT_LEFT_UP, to, false);
  }
  osg::Matrixd CameraMatrix() const { return m_view->GetCameraManipulator()->getMatrix(); }
  wxString SelectedName() const {
    wxTreeCtrl* tree = m_editor.Frame()->m_sceneTreePanel->GetTree();
    const wxTreeItemId item = tree->GetSelection();
    if (!item.IsOk()) return wxString();
    auto* data = dynamic_cast<NodeData*>(tree->GetItemData(item));
    return data ? data->GetItemName() : wxString();
  }

  osg::ref_ptr<osg::MatrixTransform> box;

 private:
  EditorSession& m_editor;
  GraphicsWindowWX* m_view = nullptr;
};

TEST(PickModeHandler, CameraOnlyPushTurnsTheCameraAndSelectsNothing) {
  EditorSession editor;
  PickingView scene(editor);
  ASSERT_TRUE(scene.Ready());
  const wxPoint centre = scene.PixelOf(osg::Vec3());
  const osg::Matrixd before = scene.CameraMatrix();
  scene.Drag(centre, centre + wxPoint(60, 0));
  EXPECT_NE(scene.SelectedName(), "box");
  EXPECT_FALSE(scene.CameraMatrix() == before);
  EXPECT_EQ(scene.View()->GetObjectDragger().GetNode(), nullptr);
}

TEST(PickModeHandler, TranslateDragMovesTheBoxNotTheCamera) {
  EditorSession editor;
  PickingView scene(editor);
  ASSERT_TRUE(scene.Ready());
  editor.Command(wxSceneFrame::ID_TRANSLATE_OBJECTS);
  // A click on the box's face selects its item, which attaches the translate-axis dragger.
  scene.Mouse(wxEVT_LEFT_DOWN, scene.PixelOf(osg::Vec3()), true);
  scene.Mouse(wxEVT_LEFT_UP, scene.PixelOf(osg::Vec3()), false);
  EXPECT_EQ(scene.SelectedName(), "box");
  ObjectDragger& dragger = scene.View()->GetObjectDragger();
  ASSERT_EQ(dragger.GetNode(), scene.box.get());
  ASSERT_NE(dragger.GetDragger(), nullptr);

  // A drag on the x axis of the dragger, beyond the box, moves the box along x only.
  const osg::Matrixd camera = scene.CameraMatrix();
  const osg::Vec3d onAxis = osg::Vec3d(0.8, 0, 0) * dragger.GetDragger()->getMatrix();
  const wxPoint from = scene.PixelOf(onAxis);
  scene.Drag(from, from + wxPoint(80, 0));
  EXPECT_EQ(editor.View()->GetPickHandler()->GetActiveDragger(), nullptr);
  EXPECT_TRUE(scene.CameraMatrix() == camera);

  editor.Command(wxSceneFrame::ID_CAMERA_ONLY);
  EXPECT_EQ(dragger.GetNode(), nullptr);
  const osg::Vec3d moved = scene.box->getMatrix().getTrans();
  EXPECT_GT(moved.x(), 0.1);
  EXPECT_NEAR(moved.y(), 0, 1e-6);
  EXPECT_NEAR(moved.z(), 0, 1e-6);
  EXPECT_TRUE(
      scene.View()->GetSceneSwitch()->getChild(0)->asGroup()->containsNode(scene.box.get()));
}

// Selecting in camera-only mode shows the highlight around transforms only; any other node hides
// it. In a drag mode a selection moves the dragger and leaves the highlight alone.
TEST(PickModeHandler, SelectionHighlightsTransformsOnly) {
  EditorSession editor;
  PickingView scene(editor);
  ASSERT_TRUE(scene.Ready());
  SceneTreePanel* tree = editor.Frame()->m_sceneTreePanel;
  osg::Switch* highlight = scene.View()->GetHighlighter()->GetOsgNode();
  auto shown = [&]() { return highlight->getNumChildren() > 0 && highlight->getValue(0); };
  tree->SelectNode(scene.box.get());
  EXPECT_TRUE(shown());
  tree->SelectNode(scene.box->getChild(0));  // the box's geode
  EXPECT_FALSE(shown());
  tree->SelectNode(scene.box.get());
  ASSERT_TRUE(shown());

  editor.Command(wxSceneFrame::ID_TRANSLATE_OBJECTS);
  tree->SelectNode(scene.box->getChild(0));
  EXPECT_TRUE(shown());
  EXPECT_EQ(scene.View()->GetObjectDragger().GetNode(), nullptr);
  tree->SelectNode(scene.box.get());
  EXPECT_EQ(scene.View()->GetObjectDragger().GetNode(), scene.box.get());
}

}  // namespace
}  // namespace tessivotest
