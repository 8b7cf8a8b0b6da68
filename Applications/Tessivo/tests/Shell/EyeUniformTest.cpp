// A camera-eye uniform in the running editor: each frame of the 3-D view sets it to the eye point
// of the view's camera, also after the view has been moved.
#include <osg/Camera>
#include <osg/Group>
#include <osgGA/CameraManipulator>
#include <osgViewer/Viewer>

#include "EditorSession.h"
#include "SceneGraphEditing/AddUniformDlg.h"

namespace tessivotest {
namespace {

osg::Vec3f cameraEye(osgViewer::Viewer* viewer) {
  osg::Vec3d eye, centre, up;
  viewer->getCamera()->getViewMatrixAsLookAt(eye, centre, up, 1.0);
  return osg::Vec3f(eye);
}

TEST(EyeUniform, FollowsTheViewsCamera) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  editor.WaitUntilShown();
  osgViewer::Viewer* viewer = editor.View()->GetViewer();
  osg::ref_ptr<osg::Uniform> eye = AddUniformDlg::MakeUniform(AddUniformDlg::CameraEye, "eye");
  editor.View()->GetSceneRoot()->getOrCreateStateSet()->addUniform(eye.get());

  const osg::Vec3d places[] = {{0, -12, 3}, {7, 5, -2}};
  for (const osg::Vec3d& place : places) {
    osg::Matrixd view;
    view.makeLookAt(place, osg::Vec3d(0, 0, 0), osg::Vec3d(0, 0, 1));
    viewer->getCameraManipulator()->setByInverseMatrix(view);
    editor.Pump(6);
    osg::Vec3f value;
    ASSERT_TRUE(eye->get(value));
    EXPECT_NEAR((value - cameraEye(viewer)).length(), 0.0f, 1e-3f);
    EXPECT_NEAR((value - osg::Vec3f(place)).length(), 0.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace tessivotest
