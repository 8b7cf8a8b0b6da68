// The view's dragger: wrapping a node beside a dragger and folding the motion back on detach.
#include <osg/Geode>
#include <osg/LightSource>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>
#include <osgManipulator/CommandManager>
#include <osgManipulator/Dragger>
#include <osgManipulator/TranslateAxisDragger>

#include <gtest/gtest.h>

#include "Shell/ObjectDragger.h"

namespace tessivotest {
namespace {

// A group holding one matrix transform at (1, 2, 3) over a unit box.
struct Scene {
  // The references held here keep both nodes alive while the dragger takes the object out of its
  // parent and puts it back.
  osg::ref_ptr<osg::Group> parent = new osg::Group;
  osg::ref_ptr<osg::MatrixTransform> object = new osg::MatrixTransform;
  Scene() {
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 1.0f)));
    object->addChild(geode.get());
    object->setMatrix(osg::Matrix::translate(1, 2, 3));
    parent->addChild(object.get());
  }
};

TEST(ObjectDragger, AttachWrapsTheNodeBesideADraggerScaledToItsBound) {
  Scene scene;
  osg::ref_ptr<osgManipulator::CommandManager> commands = new osgManipulator::CommandManager;
  // Kind 5 is the one that yields a TranslateAxisDragger, as the cast below checks.
  ObjectDragger dragger(5);
  dragger.SetCommandManager(commands.get());
  const osg::BoundingSphere bound = scene.object->getBound();
  dragger.Attach(scene.object.get());
  ASSERT_TRUE(dynamic_cast<osgManipulator::TranslateAxisDragger*>(dragger.GetDragger()));
  // The parent now has two children, the dragger and a wrapper with the object below it, so the
  // object is no longer its direct child.
  EXPECT_EQ(scene.parent->getNumChildren(), 2u);
  EXPECT_FALSE(scene.parent->containsNode(scene.object.get()));
  EXPECT_TRUE(scene.parent->containsNode(dragger.GetDragger()));
  // The unit box has a bounding radius of about 0.87, which gives a scale of about 0.95.
  EXPECT_NEAR(dragger.GetDragger()->getMatrix().getScale().x(), 1.1 * bound.radius(), 1e-5);
  EXPECT_NEAR((dragger.GetDragger()->getMatrix().getTrans() - bound.center()).length(), 0, 1e-6);

  // Attaching the same node again keeps the dragger; another kind of node only detaches.
  osgManipulator::Dragger* first = dragger.GetDragger();
  dragger.Attach(scene.object.get());
  EXPECT_EQ(dragger.GetDragger(), first);
  osg::ref_ptr<osg::Group> plain = new osg::Group;
  scene.parent->addChild(plain.get());
  // A plain group cannot be dragged, but the attempt still detaches the object first, so the
  // parent ends with the object and the group.
  dragger.Attach(plain.get());
  EXPECT_EQ(dragger.GetNode(), nullptr);
  EXPECT_TRUE(scene.parent->containsNode(scene.object.get()));
  EXPECT_EQ(scene.parent->getNumChildren(), 2u);
}

TEST(ObjectDragger, DetachFoldsTheMotionByKind) {
  const struct {
    int kind;
    // Kinds 2, 5 and 6 add the motion to the node's own matrix on detach; the others drop it.
    bool folded;
  } kinds[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, false}, {5, true}, {6, true}};
  for (const auto& k : kinds) {
    // Folding changes the object's matrix, so each kind needs a fresh scene. No command manager is
    // set in this test, and attaching works without one.
    Scene scene;
    ObjectDragger dragger(k.kind);
    dragger.Attach(scene.object.get());
    ASSERT_EQ(dragger.GetNode(), scene.object.get()) << k.kind;
    // The selection is the node's new parent; the dragger's commands move it.
    osg::MatrixTransform* selection =
        dynamic_cast<osg::MatrixTransform*>(scene.object->getParent(0));
    ASSERT_TRUE(selection) << k.kind;
    // Setting the matrix directly stands for a drag of ten units along x.
    selection->setMatrix(osg::Matrix::translate(10, 0, 0));
    dragger.Detach();
    EXPECT_EQ(scene.object->getParent(0), scene.parent.get()) << k.kind;
    EXPECT_EQ(scene.parent->getNumChildren(), 1u) << k.kind;
    // A folded move gives (1, 2, 3) + (10, 0, 0) = (11, 2, 3); otherwise the object is back at (1,
    // 2, 3).
    const osg::Vec3d expected = k.folded ? osg::Vec3d(11, 2, 3) : osg::Vec3d(1, 2, 3);
    EXPECT_NEAR((scene.object->getMatrix().getTrans() - expected).length(), 0, 1e-9) << k.kind;
  }
}

TEST(ObjectDragger, LightSourceMovesOnlyWhileAttached) {
  osg::ref_ptr<osg::Group> parent = new osg::Group;
  osg::ref_ptr<osg::LightSource> light = new osg::LightSource;
  parent->addChild(light.get());
  ObjectDragger dragger(5);
  // A light source is accepted although it is no matrix transform.
  dragger.Attach(light.get());
  EXPECT_EQ(dragger.GetNode(), light.get());
  dragger.Detach();
  EXPECT_EQ(dragger.GetNode(), nullptr);
  EXPECT_EQ(light->getParent(0), parent.get());
  dragger.Detach();  // nothing attached: nothing happens
  // One child means that both the wrapper and the dragger have left the parent, and that the
  // second detach removed nothing more.
  EXPECT_EQ(parent->getNumChildren(), 1u);
}

}  // namespace
}  // namespace tessivotest
