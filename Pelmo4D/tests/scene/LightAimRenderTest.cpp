// Lights aimed at a box, rendered under Xvfb: a spot light turned onto the box with lookAt (or
// tracking it, or turned by its parent, or its cone widened) lights the face the camera sees, a
// spot turned away leaves it black, a spot keeps shining along its node's -z as a stored
// orientation says, point lights light the box however they are turned, and the scene's sun lights
// it by the cosine of its angles. Each lamp is placed and drawn for a frame before it is aimed, as
// a client's separate thread-safe calls do. The camera is aimed with lookAt too, so every lit row
// also shows it still looks along its own -z.
#include <gtest/gtest.h>

#include <OgreColourValue.h>
#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgreLight.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "scene/CameraObject.h"
#include "scene/LightObject.h"
#include "scene/PelmoScene.h"
#include "support/EngineTestSupport.h"

using namespace Pelmo;

namespace {

// How the lamp is turned after its first frame.
enum class Aim {
  None,            // as made: the identity orientation
  LookAtBox,       // lookAt(box)
  LookAtBoxTS,     // lookAtTS(box)
  LookAtPoint,     // lookAt(the box's centre as a point)
  TrackBox,        // trackObject(box): turned by the frame update
  ParentLooks,     // its parent, at the lamp's place, looks at the box along the parent's -z
  LookAway,        // lookAt a point behind the lamp, away from the box
  StoredHalfTurn,  // setRotation of half a turn about y, as a scene file's rotation element sets it
  WidenCone,       // not turned; setSpotAngle widens the cone over the box
  WidenConeOverTime  // not turned; spotAttributesTo widens it
};

enum class Parent { None, TurnedElsewhere, AtLamp };

enum class Seen { LitOnAxis, Lit, Dark };

struct LampCase {
  const char* what;
  LightObject::LightType type;
  Ogre::Vector3 at;  // the lamp's world position
  Parent parent;
  Aim aim;
  Seen seen;
};

// The box is the unit cube at the origin, its front face (normal +z) at z = 0.5.
const Ogre::Vector3 kOnAxis(0.0f, 0.0f, 6.0f);
const Ogre::Vector3 kAside(2.0f, 1.5f, 6.0f);
// Spot cones: the narrow one (about 14 degrees each side of the axis) covers the front face only
// when aimed at it; the wide one covers it from kAside without a turn.
const float kNarrowCone = 0.5f;
const float kWideCone = 1.6f;

// The front face lit along the axis by one white light without spot falloff, in the
// fixed-function pipeline (lighting per vertex): the material's diffuse colour (0.2, 0.4, 0.9)
// times the cosine at the face's corners, divided by the attenuation at their distance, as 8-bit
// channels.
Ogre::ColourValue litFrontOnAxis(float constant = 1.0f, float linear = 0.0f,
                                 float quadratic = 0.0f) {
  const float d = kOnAxis.z - 0.5f;
  const float distance = std::sqrt(0.5f * 0.5f + 0.5f * 0.5f + d * d);
  const float attenuation = constant + linear * distance + quadratic * distance * distance;
  return Ogre::ColourValue(0.2f, 0.4f, 0.9f) * (d / distance / attenuation);
}

// The colour of the middle pixel of a saved image.
Ogre::ColourValue middlePixel(const std::string& file) {
  Ogre::Image image;
  std::ifstream in(file, std::ios::binary);
  Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&in, false));
  image.load(stream, "png");
  return image.getColourAt(image.getWidth() / 2, image.getHeight() / 2, 0);
}

std::string rgb(const Ogre::ColourValue& c) {
  return "(" + std::to_string(std::lround(c.r * 255)) + ", " +
         std::to_string(std::lround(c.g * 255)) + ", " + std::to_string(std::lround(c.b * 255)) +
         ")";
}

class LightAimRenderTest : public testing::Test {
 protected:
  LightAimRenderTest() : scene(viewer->createScene("aim")) {
    viewer->setBackgroundColor(Color3(0.0f, 1.0f, 0.0f));
    viewer->showScene(scene);
    box = scene->createObject("box");
    box->loadMesh("media/meshes/TestBox.mesh");
    CameraObject* camera = scene->createCamera("eye", NavigationController::NONE);
    camera->setTranslation(0.0f, 0.0f, 5.0f);
    viewer.frames(1);
    camera->lookAt(box);
    viewer->useCamera(camera);
  }

  // Places the lamp of the case, draws a frame, turns it, draws two more and returns the middle
  // pixel of the last.
  Ogre::ColourValue render(const LampCase& lamp) {
    SceneObject* holder = nullptr;
    if (lamp.parent != Parent::None) {
      holder = scene->createObject("holder");
      if (lamp.parent == Parent::AtLamp) {
        holder->setTranslation(lamp.at.x, lamp.at.y, lamp.at.z);
      } else {
        holder->setTranslation(-1.0f, 2.0f, 3.0f);
        holder->setRotation(Rotation(0.3f, 1.0f, -0.2f));
      }
      viewer.frames(1);
    }
    LightObject* light = holder ? scene->createLight("lamp", holder) : scene->createLight("lamp");
    light->setType(lamp.type);
    light->setSpotAngle(kNarrowCone);
    light->setSpotFalloff(0.0f);
    const Ogre::Vector3 local =
        holder ? holder->getHighestAttachNode()->convertWorldToLocalPosition(lamp.at) : lamp.at;
    light->setTranslation(local.x, local.y, local.z);
    light->setEnabled(true);
    viewer.frames(1);
    switch (lamp.aim) {
      case Aim::None:
        break;
      case Aim::LookAtBox:
        light->lookAt(box);
        break;
      case Aim::LookAtBoxTS:
        light->lookAtTS(box);
        break;
      case Aim::LookAtPoint:
        light->lookAt(Vect3(0.0f, 0.0f, 0.0f));
        break;
      case Aim::TrackBox:
        light->trackObject(box);
        break;
      case Aim::ParentLooks:
        holder->setLookingDirection(Vect3(0.0f, 0.0f, -1.0f));
        holder->lookAt(box);
        break;
      case Aim::LookAway:
        light->lookAt(lamp.at.x, lamp.at.y, lamp.at.z + 10.0f);
        break;
      case Aim::StoredHalfTurn:
        light->setRotation(Rotation(0.0f, 1.0f, 0.0f, 0.0f));
        break;
      case Aim::WidenCone:
        light->setSpotAngle(kWideCone);
        break;
      case Aim::WidenConeOverTime:
        light->spotAttributesTo(kWideCone, 0.0f, 0.01f);
        break;
    }
    viewer.frames(2);
    const bool aimedAtBox = lamp.aim == Aim::LookAtBox || lamp.aim == Aim::LookAtBoxTS ||
                            lamp.aim == Aim::LookAtPoint || lamp.aim == Aim::TrackBox ||
                            lamp.aim == Aim::ParentLooks;
    if (aimedAtBox) {  // the renderer's own idea of where the light points agrees
      const Ogre::Vector3 wanted = (Ogre::Vector3::ZERO - lamp.at).normalisedCopy();
      EXPECT_GT(light->getOgreLight()->getDerivedDirection().dotProduct(wanted), 0.9999f)
          << lamp.what;
    }
    const Ogre::ColourValue got = shoot();
    scene->destroyObject(holder ? holder : light);
    return got;
  }

  // Checks a middle pixel against what the lamp should show.
  static void expectSeen(const std::string& what, Seen seen, const Ogre::ColourValue& got,
                         const Ogre::ColourValue& lit = litFrontOnAxis()) {
    const std::string told = what + ": middle pixel " + rgb(got);
    const float tolerance = 8.0f / 255.0f;
    switch (seen) {
      case Seen::LitOnAxis:
        EXPECT_NEAR(lit.r, got.r, tolerance) << told << ", expected " << rgb(lit);
        EXPECT_NEAR(lit.g, got.g, tolerance) << told << ", expected " << rgb(lit);
        EXPECT_NEAR(lit.b, got.b, tolerance) << told << ", expected " << rgb(lit);
        break;
      case Seen::Lit:  // the box's blue, at more than half the brightness along the axis
        EXPECT_GT(got.b, 0.5f * lit.b) << told;
        EXPECT_LT(got.g, got.b) << told;
        EXPECT_LT(got.r, got.g) << told;
        break;
      case Seen::Dark:  // the box in front of the green background, unlit
        EXPECT_LT(got.r + got.g + got.b, tolerance) << told;
        break;
    }
  }

  // The middle pixel of the frame drawn last.
  Ogre::ColourValue shoot() {
    const std::string shot = viewer.dir.file("aim");
    viewer->saveRenderToFile(shot, "png");
    return middlePixel(shot + ".png");
  }

  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
  SceneObject* box;
};

}  // namespace

TEST_F(LightAimRenderTest, SpotsLightTheBoxWhenAimedAtItAndPointsWhateverTheirTurn) {
  using L = LightObject;
  const LampCase cases[] = {
      {"point in front", L::POINT, kOnAxis, Parent::None, Aim::None, Seen::LitOnAxis},
      {"point turned away", L::POINT, kOnAxis, Parent::None, Aim::LookAway, Seen::LitOnAxis},
      {"point turned half about y", L::POINT, kOnAxis, Parent::None, Aim::StoredHalfTurn,
       Seen::LitOnAxis},
      {"spot aimed with lookAt", L::SPOT, kOnAxis, Parent::None, Aim::LookAtBox, Seen::LitOnAxis},
      {"spot aimed at a point", L::SPOT, kOnAxis, Parent::None, Aim::LookAtPoint, Seen::LitOnAxis},
      {"spot aside aimed with lookAt", L::SPOT, kAside, Parent::None, Aim::LookAtBox, Seen::Lit},
      {"spot aside aimed with lookAtTS", L::SPOT, kAside, Parent::None, Aim::LookAtBoxTS,
       Seen::Lit},
      {"spot aside under a turned parent", L::SPOT, kAside, Parent::TurnedElsewhere, Aim::LookAtBox,
       Seen::Lit},
      {"spot aside tracking the box", L::SPOT, kAside, Parent::None, Aim::TrackBox, Seen::Lit},
      {"spot aside turned by its parent", L::SPOT, kAside, Parent::AtLamp, Aim::ParentLooks,
       Seen::Lit},
      {"spot aside, cone widened", L::SPOT, kAside, Parent::None, Aim::WidenCone, Seen::Lit},
      {"spot aside, cone widened over time", L::SPOT, kAside, Parent::None, Aim::WidenConeOverTime,
       Seen::Lit},
      {"spot aside, narrow cone, not turned", L::SPOT, kAside, Parent::None, Aim::None, Seen::Dark},
      {"spot turned away", L::SPOT, kOnAxis, Parent::None, Aim::LookAway, Seen::Dark},
      {"spot aside under a turned parent, turned away", L::SPOT, kAside, Parent::TurnedElsewhere,
       Aim::LookAway, Seen::Dark},
      // Orientations as stored: the identity shines along -z, onto the box; half a turn, away.
      {"spot not turned", L::SPOT, kOnAxis, Parent::None, Aim::None, Seen::LitOnAxis},
      {"spot turned half about y", L::SPOT, kOnAxis, Parent::None, Aim::StoredHalfTurn, Seen::Dark},
  };
  for (const LampCase& lamp : cases) expectSeen(lamp.what, lamp.seen, render(lamp));
}

// The scene's sun, the directional light, turned between frames by its two angles. It shines along
// (0, 0, 1) turned by the elevation about x, then by the direction about y, so the cosine at the
// front face (normal +z) is -cos(elevation) cos(direction): lit from in front, dark from behind or
// across the face.
TEST_F(LightAimRenderTest, TheSunLightsTheFrontFaceByTheCosineOfItsAngleToIt) {
  const float pi = 3.14159265f;
  const struct {
    float elevation;
    float direction;
  } cases[] = {{0.0f, pi},   {0.5f, pi},        {-1.0f, pi},  {0.3f, pi + 0.4f},
               {0.0f, 0.0f}, {0.0f, 0.5f * pi}, {0.5f, 0.3f}, {0.0f, pi - 0.6f}};
  scene->setSunLightEnabled(true);
  const Ogre::ColourValue diffuse(0.2f, 0.4f, 0.9f);
  const float tolerance = 8.0f / 255.0f;
  for (const auto& sun : cases) {
    scene->setSunLightElevation(sun.elevation);
    scene->setSunLightDirection(sun.direction);
    viewer.frames(1);
    const Ogre::ColourValue got = shoot();
    const float cosine = std::max(0.0f, -std::cos(sun.elevation) * std::cos(sun.direction));
    const Ogre::ColourValue wanted = diffuse * cosine;
    const std::string seen = "sun at elevation " + std::to_string(sun.elevation) + ", direction " +
                             std::to_string(sun.direction) + ": middle pixel " + rgb(got) +
                             ", expected " + rgb(wanted);
    EXPECT_NEAR(wanted.r, got.r, tolerance) << seen;
    EXPECT_NEAR(wanted.g, got.g, tolerance) << seen;
    EXPECT_NEAR(wanted.b, got.b, tolerance) << seen;
  }
}

namespace {

std::string triplet(const char* element, const Ogre::Vector3& v) {
  std::ostringstream out;
  out << "<" << element << " x='" << v.x << "' y='" << v.y << "' z='" << v.z << "'/>";
  return out.str();
}

std::string quaternion(const Ogre::Quaternion& q) {
  std::ostringstream out;
  out << "<rotation qx='" << q.x << "' qy='" << q.y << "' qz='" << q.z << "' qw='" << q.w << "'/>";
  return out.str();
}

std::string axisAngle(const Ogre::Quaternion& q) {
  Ogre::Radian angle;
  Ogre::Vector3 axis;
  q.ToAngleAxis(angle, axis);
  std::ostringstream out;
  out << "<rotation axisX='" << axis.x << "' axisY='" << axis.y << "' axisZ='" << axis.z
      << "' angle='" << angle.valueRadians() << "'/>";
  return out.str();
}

// The turn that points a light's -z from `from` at the box's centre.
Ogre::Quaternion aimAtBox(const Ogre::Vector3& from) {
  return Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(-from.normalisedCopy());
}

}  // namespace

// Lights as a scene file gives them: the box, the camera and one lamp are loaded, drawn and
// checked, then saved, loaded and drawn again. Type, status, range, the three attenuation terms,
// the spot cone and the placement (a rotation in both of its written forms, under a turned
// parent too) reach the renderer; the saved file reads back as the same picture and saves as
// the same text.
TEST_F(LightAimRenderTest, LightsOfASceneFileLightTheBoxAsTheirAttributesSayAndSaveAsRead) {
  const std::string onAxis = triplet("translation", kOnAxis);
  const std::string aside = triplet("translation", kAside);
  // A parent aside and turned; the lamp's local placement puts it at kAside, aimed at the box.
  const Ogre::Vector3 holderAt(-1.0f, 2.0f, 3.0f);
  const Ogre::Quaternion holderTurn(Ogre::Radian(0.7f), Ogre::Vector3(0.3f, 1.0f, -0.2f));
  const Ogre::Vector3 localAt = holderTurn.Inverse() * (kAside - holderAt);
  const Ogre::Quaternion localTurn = holderTurn.Inverse() * aimAtBox(kAside);
  const std::string underHolder = "<object name='holder'>" + triplet("translation", holderAt) +
                                  axisAngle(holderTurn) + "<light name='lamp' type='spot' " +
                                  "spot_angle='0.5'>" + triplet("translation", localAt) +
                                  quaternion(localTurn) + "</light></object>";
  const struct {
    const char* what;
    std::string lamp;
    Seen seen;
    Ogre::ColourValue lit;
  } cases[] = {
      {"point, the defaults", "<light name='lamp'>" + onAxis + "</light>", Seen::LitOnAxis,
       litFrontOnAxis()},
      {"point, constant attenuation 2",
       "<light name='lamp' attenuation_constant='2'>" + onAxis + "</light>", Seen::LitOnAxis,
       litFrontOnAxis(2.0f)},
      {"point, linear attenuation 0.1",
       "<light name='lamp' attenuation_linear='0.1'>" + onAxis + "</light>", Seen::LitOnAxis,
       litFrontOnAxis(1.0f, 0.1f)},
      {"point, quadric attenuation 0.02",
       "<light name='lamp' attenuation_quadric='0.02'>" + onAxis + "</light>", Seen::LitOnAxis,
       litFrontOnAxis(1.0f, 0.0f, 0.02f)},
      {"point, range short of the box", "<light name='lamp' range='3'>" + onAxis + "</light>",
       Seen::Dark, litFrontOnAxis()},
      {"point, switched off", "<light name='lamp' status='off'>" + onAxis + "</light>", Seen::Dark,
       litFrontOnAxis()},
      {"spot aside, aimed by a quaternion",
       "<light name='lamp' type='spot' spot_angle='0.5'>" + aside + quaternion(aimAtBox(kAside)) +
           "</light>",
       Seen::Lit, litFrontOnAxis()},
      {"spot aside, aimed by an axis and angle",
       "<light name='lamp' type='spot' spot_angle='0.5'>" + aside + axisAngle(aimAtBox(kAside)) +
           "</light>",
       Seen::Lit, litFrontOnAxis()},
      {"spot aside, aimed under a turned parent", underHolder, Seen::Lit, litFrontOnAxis()},
      {"spot aside, narrow cone, not turned",
       "<light name='lamp' type='spot' spot_angle='0.5'>" + aside + "</light>", Seen::Dark,
       litFrontOnAxis()},
      {"spot aside, wide cone, not turned",
       "<light name='lamp' type='spot' spot_angle='1.6'>" + aside + "</light>", Seen::Lit,
       litFrontOnAxis()},
      {"spot aimed at the box, quadric attenuation 0.02",
       "<light name='lamp' type='spot' spot_angle='0.5' attenuation_quadric='0.02'>" + onAxis +
           "</light>",
       Seen::LitOnAxis, litFrontOnAxis(1.0f, 0.0f, 0.02f)},
  };
  const std::string file = viewer.dir.file("lit.xml");
  const std::string saved = viewer.dir.file("saved.xml");
  const std::string savedAgain = viewer.dir.file("saved-again.xml");
  // Loads a scene file, shows it through its camera and returns the middle pixel.
  auto loadAndShoot = [&](const std::string& path) {
    scene->loadScene(path);
    viewer->useCamera(scene->searchCamera("eye"));
    viewer.frames(2);
    return shoot();
  };
  for (const auto& lamp : cases) {
    std::ofstream(file) << "<scene name='lit'><object name='root'>"
                        << "<object name='box' mesh_file='media/meshes/TestBox.mesh'/>"
                        << "<camera name='eye'>" << triplet("translation", Ogre::Vector3(0, 0, 5))
                        << "</camera>" << lamp.lamp << "</object></scene>";
    const Ogre::ColourValue first = loadAndShoot(file);
    expectSeen(lamp.what, lamp.seen, first, lamp.lit);
    scene->saveScene(saved, nullptr);
    const Ogre::ColourValue again = loadAndShoot(saved);
    EXPECT_NEAR(first.r, again.r, 2.0f / 255.0f) << lamp.what << ": saved and read back";
    EXPECT_NEAR(first.g, again.g, 2.0f / 255.0f) << lamp.what << ": saved and read back";
    EXPECT_NEAR(first.b, again.b, 2.0f / 255.0f) << lamp.what << ": saved and read back";
    scene->saveScene(savedAgain, nullptr);
    EXPECT_EQ(vantor::test::ReadFile(saved), vantor::test::ReadFile(savedAgain)) << lamp.what;
  }
}

// Lights switched on in a hidden scene (made there, loaded there from a file, or its sun) leave
// the box black while they keep their switch. A light in no scene (made by the viewer, below an
// object of the viewer's, or taken out of its scene) lights what is shown, as does one in the
// shown scene; moved into a hidden scene it goes dark. A camera's head light lights for whoever
// looks through the camera.
TEST_F(LightAimRenderTest, HiddenScenesLightNothingLightsInTheShownSceneOrInNoSceneLight) {
  PelmoScene* hidden = viewer->createScene("hidden");
  const auto lampInFront = [](LightObject* light) {
    light->setTranslation(kOnAxis.x, kOnAxis.y, kOnAxis.z);
    light->setEnabled(true);
    return light;
  };
  const auto drawn = [&] {
    viewer.frames(1);
    return shoot();
  };
  LightObject* inHidden = lampInFront(hidden->createLight("lamp"));
  expectSeen("a light of a hidden scene", Seen::Dark, drawn());
  EXPECT_TRUE(inHidden->getOgreEnabled());
  hidden->destroyObject(inHidden);

  const std::string file = viewer.dir.file("hidden.xml");
  std::ofstream(file) << "<scene><object name='root'><light name='lamp'>"
                      << "<translation x='0' y='0' z='6'/></light></object></scene>";
  hidden->loadScene(file);
  expectSeen("a light loaded into a hidden scene", Seen::Dark, drawn());
  hidden->clear();

  hidden->setSunLightDirection(3.14159265f);  // along -z, onto the front face
  hidden->setSunLightEnabled(true);
  expectSeen("the sun of a hidden scene", Seen::Dark, drawn());
  hidden->setSunLightEnabled(false);

  LightObject* loose = lampInFront(viewer->createLight("loose"));
  expectSeen("a light outside any scene", Seen::LitOnAxis, drawn());
  loose->setEnabled(false);
  expectSeen("that light switched off", Seen::Dark, drawn());
  loose->setEnabled(true);
  scene->attachObject(loose);
  expectSeen("that light attached to the shown scene", Seen::LitOnAxis, drawn());
  scene->detachObject(loose);
  expectSeen("that light taken out again", Seen::LitOnAxis, drawn());
  hidden->attachObject(loose);
  expectSeen("that light attached to a hidden scene", Seen::Dark, drawn());
  hidden->detachObject(loose);
  scene->attachObject(loose);
  viewer->hideCurrentScene();
  viewer->showScene(scene);
  expectSeen("that light attached again, its scene hidden and shown", Seen::LitOnAxis, drawn());
  scene->destroyObject(loose);

  SceneObject* holder = viewer->createObject("holder");
  LightObject* below = viewer->createLight("below");
  holder->addChild(below);
  lampInFront(below);
  expectSeen("a light below an object outside any scene", Seen::LitOnAxis, drawn());
  viewer->destroyObject(holder);
  expectSeen("that object destroyed with its light", Seen::Dark, drawn());

  // A head light lights for the camera looked through, even one outside any scene.
  CameraObject* outside = viewer->createCamera("outside", NavigationController::NONE);
  outside->setTranslation(0.0f, 0.0f, 5.0f);
  outside->setHeadLightStatus(true);
  viewer->useCamera(outside);
  expectSeen("the head light of a camera outside any scene", Seen::Lit, drawn());
  viewer->useCamera(scene->searchCamera("eye"));
  viewer->destroyObject(outside);
}
