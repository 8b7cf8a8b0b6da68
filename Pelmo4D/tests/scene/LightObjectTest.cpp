// Light objects: defaults, the renderer light's settings, animated changes and the scene
// switching its lights. Needs an X display (driven from the test's thread).
#include <gtest/gtest.h>

#include <OgreLight.h>

#include "scene/CameraObject.h"
#include "scene/LightObject.h"
#include "scene/PelmoScene.h"
#include "support/EngineTestSupport.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;

namespace {

// Each test starts with a shown scene that holds one light and has had an update at time 0. Tests
// pass absolute times to update, so an animation begun in a test body counts from the first update
// that follows it, not from the call that made it.
class LightObjectTest : public testing::Test {
 protected:
  LightObjectTest() : scene(viewer->createScene("lights")) {
    viewer->showScene(scene);
    light = scene->createLight("lamp");
    viewer->update(0.0f);
  }

  // Must stay declared before scene: members are initialised in declaration order, and scene is
  // created through the viewer.
  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
  LightObject* light;
};

}  // namespace

TEST_F(LightObjectTest, DefaultsAndIndependentSettings) {
  EXPECT_EQ(SceneObject::LIGHT, light->getObjectType());
  EXPECT_FALSE(light->getEnabled());
  EXPECT_FALSE(light->getOgreEnabled());
  EXPECT_EQ(LightObject::POINT, light->getType());
  EXPECT_FALSE(light->getTraceShadows());
  Color3 c;
  light->getColor(c);
  // White gives 1 * 1 * 1 = 1, while a channel left at 0 would make the product 0.
  EXPECT_EQ(1.0f, c.r * c.g * c.b);

  light->setAttenuation(Vect3(0.5f, 0.25f, 0.125f));
  light->setRange(42.0f);
  Vect3 terms;
  light->getAttenuation(terms);
  EXPECT_TRUE(terms.equals(Vect3(0.5f, 0.25f, 0.125f)));
  // New attenuation terms must leave the range alone, so the 42 set earlier has to survive this
  // call.
  light->setAttenuation(Vect3(1, 0, 0));
  EXPECT_EQ(42.0f, light->getRange());

  light->setSpotAngle(0.7f);
  EXPECT_FLOAT_EQ(0.7f, light->getSpotAngle());
  // The spot angle does not touch the renderer light's inner angle, which stays at 0.
  EXPECT_EQ(0.0f, light->getOgreLight()->getSpotlightInnerAngle().valueRadians());

  light->setColor(Color3(0.2f, 0.4f, 0.6f));
  EXPECT_EQ(Ogre::ColourValue(0.2f, 0.4f, 0.6f), light->getOgreLight()->getSpecularColour());

  light->setType(LightObject::SPOT);
  EXPECT_EQ(Ogre::Light::LT_SPOTLIGHT, light->getOgreLight()->getType());
  light->setType(static_cast<LightObject::LightType>(7));  // stored, the light keeps its type
  EXPECT_EQ(7, light->getType());
  EXPECT_EQ(Ogre::Light::LT_SPOTLIGHT, light->getOgreLight()->getType());

  light->setEnabled(true);
  // Switching the renderer light directly leaves the object's own enabled flag as it was, so the
  // two can differ.
  light->setOgreEnabled(false);
  EXPECT_TRUE(light->getEnabled());
  EXPECT_FALSE(light->getOgreEnabled());
}

TEST_F(LightObjectTest, AnimatedChangesRunSideBySideAndReplaceTheirOwnKind) {
  light->colorTo(Color3(0, 0, 0), 2.0f);
  light->colorTo(Color3(0, 1, 0), 1.0f);  // replaces the first
  light->attenuationTo(1.0f, 0.5f, 0.0f, 100.0f, 1.0f);
  light->spotAttributesTo(1.0f, 2.0f, 1.0f);
  // Four calls leave three animators, one each for colour, attenuation and spot attributes.
  EXPECT_EQ(3, light->getAnimatorCount());
  viewer->update(1.0f);  // the first update records the start values
  EXPECT_EQ(0.0f, light->getOgreLight()->getSpotlightInnerAngle().valueRadians());
  // With the start recorded at 1.0 and a duration of 1.0, this is (1.5 - 1.0) / 1.0 = 0.5 of the
  // way.
  viewer->update(1.5f);
  Color3 c;
  light->getColor(c);
  EXPECT_NEAR(0.5f, c.r, 1e-5f);  // smoothstep(0.5) = 0.5 from white to green
  EXPECT_EQ(1.0f, c.g);
  viewer->update(2.0f);
  // The replaced two-second colour change would still be running here, as it would end at 3.0.
  EXPECT_EQ(0, light->getAnimatorCount());
  light->getColor(c);
  EXPECT_EQ(0.0f, c.r);
  EXPECT_EQ(100.0f, light->getRange());
  Vect3 terms;
  light->getAttenuation(terms);
  EXPECT_TRUE(terms.equals(Vect3(1.0f, 0.5f, 0.0f)));
  EXPECT_EQ(1.0f, light->getSpotAngle());
  EXPECT_EQ(2.0f, light->getSpotFalloff());
}

TEST_F(LightObjectTest, CameraFieldOfViewAndClipAnimations) {
  CameraObject* camera = scene->createCamera("cam", NavigationController::NONE);
  camera->setFOV(1.0f);
  camera->fovTo(0.2f, 5.0f, false);
  camera->fovTo(0.5f, 1.0f, false);  // replaces the first
  camera->clipDistancesTo(1.0f, 50.0f, 1.0f);
  EXPECT_EQ(2, camera->getAnimatorCount());
  viewer->update(1.0f);
  viewer->update(1.5f);
  // Half way from 1.0 to 0.5 gives 0.75.
  EXPECT_NEAR(0.75f, camera->getFOV(), 1e-5f);
  // Past the end at 2.0, so the values must rest exactly on their targets without overshooting.
  viewer->update(2.5f);
  EXPECT_EQ(0.5f, camera->getFOV());
  EXPECT_EQ(1.0f, camera->getNearClipDistance());
  EXPECT_EQ(50.0f, camera->getFarClipDistance());
}

TEST_F(LightObjectTest, SceneSwitchesItsLightsAndSearchesByKind) {
  LightObject* dark = scene->createLight("dark", light);
  light->setEnabled(true);
  viewer->hideCurrentScene();
  // Hiding the scene turns off the renderer light only; the kept flag tells showScene which lights
  // to turn on again.
  EXPECT_FALSE(light->getOgreEnabled());
  EXPECT_TRUE(light->getEnabled());
  viewer->showScene(scene);
  EXPECT_TRUE(light->getOgreEnabled());
  EXPECT_FALSE(dark->getOgreEnabled());

  std::vector<LightObject*> lights;
  scene->listLights(lights);
  // The parent is listed before its child.
  EXPECT_EQ((std::vector<LightObject*>{light, dark}), lights);
  scene->createObject("plain");
  EXPECT_EQ(dark, scene->searchLight("dark"));
  EXPECT_EQ("The object named 'plain' is not a light",
            reasonOf([&] { scene->searchLight("plain"); }));
  // Starts with a null entry to show that listing drops what the vector held, even when nothing is
  // found.
  std::vector<CameraObject*> cameras{nullptr};
  scene->listCameras(cameras);
  EXPECT_TRUE(cameras.empty());
}
