// The engine context that scenes, objects and navigation reach the engine through, kept in step
// with the viewer that owns it. Needs an X display.
#include <gtest/gtest.h>

#include "core/EngineContext.h"
#include "core/PelmoException.h"
#include "scene/CameraObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "support/EngineTestSupport.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;

// Every way of making an object leads back to the one viewer, and the context tracks the
// viewer's shown scene, active camera and renderer as they change.
TEST(EngineContextTest, FollowsTheViewerThatOwnsIt) {
  pelmo_test::HostedViewer viewer;
  EngineContext& context = viewer->getEngineContext();
  EXPECT_EQ(&*viewer, context.getViewer());
  EXPECT_EQ(viewer->getSceneManager(), context.getSceneManager());
  EXPECT_EQ(viewer->getRenderThread(), &context.getRenderThread());

  PelmoScene* scene = viewer->createScene("scene");
  const std::vector<SceneObject*> made = {viewer->createObject(),
                                          viewer->createCamera(),
                                          context.createObject("plain"),
                                          scene->createObject("child"),
                                          scene->createCamera("eye", NavigationController::NONE),
                                          viewer->getDefaultCamera(),
                                          viewer->getInterSceneObject()};
  for (SceneObject* object : made) EXPECT_EQ(&*viewer, object->getViewer()) << object->getName();
  EXPECT_EQ(&*viewer, scene->getViewerTS());

  EXPECT_FALSE(context.isSceneShown());
  EXPECT_EQ("There is not an active scene", reasonOf([&] { context.getCurrentScene(); }));
  viewer->showScene(scene);
  EXPECT_EQ(scene, context.getCurrentScene());
  viewer->hideCurrentScene();
  EXPECT_EQ(nullptr, context.getShownScene());

  CameraObject* eye = scene->searchCamera("eye");
  viewer->useCamera(eye);
  EXPECT_EQ(eye, context.getActiveCamera());
  scene->destroyObject(eye);  // the active camera goes: the default camera shows again
  EXPECT_EQ(viewer->getDefaultCamera(), context.getActiveCamera());
  for (int i = 0; i < 3; ++i) viewer->destroyObject(made[i]);

  viewer->shutdown();
  EXPECT_EQ(nullptr, context.getSceneManager());
  EXPECT_EQ(nullptr, context.getActiveCamera());
}
