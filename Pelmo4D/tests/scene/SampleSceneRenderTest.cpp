// The sample scene rendered under Xvfb: its lit box moves along the path and shows in the
// screenshot.
#include <gtest/gtest.h>

#include <OgreSceneNode.h>

#include "scene/CameraObject.h"
#include "scene/PathObject.h"
#include "scene/PelmoScene.h"
#include "support/EngineTestSupport.h"

using namespace Pelmo;

TEST(SampleSceneRenderTest, LitBoxMovesAlongThePathOnScreen) {
  pelmo_test::HostedViewer viewer;
  PelmoScene* scene = viewer->createScene("sample");
  viewer->showScene(scene);
  scene->loadScene("media/scenes/sample.scene");
  viewer->useCamera(scene->searchCamera("overview"));
  SceneObject* box = scene->searchObject("box");
  box->followSpline(scene->searchPath("track"), 4.0f);

  viewer->update(0.0f);
  std::vector<Ogre::Vector3> places;
  for (float t = 0.5f; t <= 2.0f; t += 0.5f) {
    viewer->update(t);
    places.push_back(box->getHighestAttachNode()->getPosition());
  }
  // On the path's spline (y = 0 in the path's frame), moving every frame.
  for (size_t i = 1; i < places.size(); ++i) {
    EXPECT_GT(places[i].distance(places[i - 1]), 0.5f);
    EXPECT_NEAR(0.0f, places[i].y, 1e-4f);
  }
  const std::string shot = viewer.dir.file("sample.png");
  viewer->saveRenderToFile(viewer.dir.file("sample"), "png");
  // The box and the path's line on the black background (about 0.6 % of the picture).
  EXPECT_GT(pelmo_test::nonUniformFraction(shot), 0.003);
  // A second of motion later the picture has changed.
  viewer->update(3.0f);
  viewer->saveRenderToFile(viewer.dir.file("later"), "png");
  EXPECT_NE(vantor::test::ReadFile(shot), vantor::test::ReadFile(viewer.dir.file("later.png")));
}
