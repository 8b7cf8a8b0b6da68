// Random trees on the arm of the planning fixture: the root, connecting poses with their
// intermediate nodes, isolation distances, expansion and the failures.
#include <memory>

#include <gtest/gtest.h>
#include <osg/Drawable>
#include <osg/NodeVisitor>

#include "Foundation/SimRandom.h"
#include "Motion/Planning/RapidlyExploringTree.h"
#include "PlanningArm.h"
#include "tests/support/FatalMessages.h"

namespace treetest {

using kestrumtest::StopsWith;
using planningtest::PlanningArm;

struct Tree : PlanningArm {
  Tree() : tree(&scene, chain, osg::Vec4d(1, 1, 0, 1)) {}
  RapidlyExploringTree tree;
};

TEST(RapidlyExploringTree, ConnectingAddsOneNodePerThreeSamples) {
  Tree t;
  DataConfiguration* root = t.Pose({0, 0, 0}, 0.0);
  t.tree.InsertRoot(root);
  EXPECT_EQ(t.tree.GetRoot()->GetDistFromNearest(), 10000.0);
  EXPECT_EQ(t.tree.GetOsgGraphics()->getNumChildren(), 1u);

  // Within 0.005 of the root: added directly, without samples.
  DataConfiguration* close = t.Pose({0, 0, 0}, 0.01);
  ASSERT_LT(close->GetDifferenceFrom(root, DataConfiguration::DiffPosAbsEffector), 0.005);
  EXPECT_TRUE(t.tree.testAndAdd(close));
  ASSERT_EQ(t.tree.GetNumNodes(), 2u);
  EXPECT_EQ(t.tree.GetLastAdded()->GetParent(), t.tree.GetRoot());
  EXPECT_LT(t.tree.GetRoot()->GetDistFromNearest(), 10000.0);

  // About 0.1 farther: ten samples, three intermediate nodes, then the pose.
  DataConfiguration* away = t.Pose({0, 0, 0}, 0.28);
  const double d = away->GetDifferenceFrom(close, DataConfiguration::DiffPosAbsEffector);
  ASSERT_EQ(int(d * 100 + 0.5), 10) << d;
  EXPECT_TRUE(t.tree.testAndAdd(away));
  ASSERT_EQ(t.tree.GetNumNodes(), 6u);
  RapidlyExploringTreeNode* last = t.tree.GetLastAdded();
  EXPECT_LT(last->GetData()->GetDifferenceFrom(away, DataConfiguration::DiffPosAbs), 1e-12);
  RapidlyExploringTreeNode* n = last;
  for (int i = 0; i < 4; ++i) n = n->GetParent();
  EXPECT_EQ(n, t.tree.GetNode(1));  // the branch starts at the nearest node

  // A pose behind the torso does not connect: the tree stays as it was.
  DataConfiguration* behind = t.Pose({0, 1.5, 0}, 0.0);
  EXPECT_FALSE(t.tree.testAndAdd(behind));
  EXPECT_EQ(t.tree.GetNumNodes(), 6u);
}

TEST(RapidlyExploringTree, ExpansionAddsFreeNodes) {
  Tree t;
  SimRandom::Seed(11);
  t.tree.InsertRoot(t.Pose({0, -0.5, 0}, 0.3));
  for (int method : {0, 1, 2}) {
    const unsigned before = t.tree.GetNumNodes();
    EXPECT_TRUE(t.tree.Expand_GenerateNew(method)) << method;
    EXPECT_GT(t.tree.GetNumNodes(), before);
  }
  EXPECT_FALSE(t.tree.Expand_GenerateNew(3));
  for (unsigned i = 0; i < t.tree.GetNumNodes(); ++i)
    EXPECT_FALSE(t.Collides(t.tree.GetNode(i)->GetData())) << i;
  t.tree.Reset();
  EXPECT_EQ(t.tree.GetOsgGraphics()->getNumChildren(), 0u);
  EXPECT_GT(t.tree.GetNumNodes(), 3u);
}

TEST(RapidlyExploringTree, Failures) {
  Tree t;
  DataConfiguration* hanging = t.Pose({0, 0, 0}, 0.0);
  EXPECT_TRUE(StopsWith([&] { t.tree.testAndAdd(hanging); }, "0369"));
  EXPECT_TRUE(StopsWith([&] { t.tree.InsertRoot(t.Pose({0, 0, 0}, 2.5)); }, "0217"));
  t.tree.InsertRoot(hanging);
  EXPECT_TRUE(StopsWith([&] { t.tree.InsertRoot(hanging); }, "0216"));
  EXPECT_TRUE(
      StopsWith([&] { RapidlyExploringTree none(&t.scene, nullptr, osg::Vec4d()); }, "0215"));
  EXPECT_TRUE(StopsWith([&] { t.tree.GetRoot()->AddChild(nullptr, 0.0); }, "0211"));
}

// Counts the drawables below a node, hidden ones included.
struct DrawableCount : osg::NodeVisitor {
  DrawableCount() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
  void apply(osg::Drawable&) override { ++count; }
  unsigned count = 0;
};

unsigned DrawablesBelow(osg::Node* node) {
  DrawableCount counter;
  node->accept(counter);
  return counter.count;
}

// Visits what a view would cull: shown nodes only, through their cull callbacks.
struct Cull : osg::NodeVisitor {
  Cull() : osg::NodeVisitor(CULL_VISITOR, TRAVERSE_ACTIVE_CHILDREN) {}
  void apply(osg::Node& node) override {
    if (osg::Callback* callback = node.getCullCallback())
      callback->run(&node, this);
    else
      traverse(node);
  }
};

// A grown tree holds no shapes until a view culls its drawing: then each shown node gets its
// pose's shapes once, a hidden node none, and a drawing kept after its tree is gone stays as it
// was.
TEST(RapidlyExploringTree, NodeShapesAreBuiltWhenFirstCulled) {
  Tree t;
  SimRandom::Seed(11);
  t.tree.InsertRoot(t.Pose({0, -0.5, 0}, 0.3));
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(t.tree.Expand_GenerateNew(RapidlyExploringTree::GM_Random));
  osg::ref_ptr<osg::Group> drawing = t.tree.GetOsgGraphics();
  ASSERT_EQ(drawing->getNumChildren(), t.tree.GetNumNodes());
  EXPECT_EQ(DrawablesBelow(drawing.get()), 0u);

  RapidlyExploringTreeNode* hidden = t.tree.GetNode(1);
  hidden->SetVisible(false);
  Cull cull;
  drawing->accept(cull);
  const unsigned built = DrawablesBelow(drawing.get());
  EXPECT_EQ(DrawablesBelow(hidden->GetOsgRepresentation()), 0u);
  for (unsigned i = 0; i < t.tree.GetNumNodes(); ++i)
    if (i != 1) {
      EXPECT_GT(DrawablesBelow(t.tree.GetNode(i)->GetOsgRepresentation()), 0u) << i;
    }
  // A node's shapes are those of its pose's own drawing.
  RapidlyExploringTreeNode* root = t.tree.GetRoot();
  EXPECT_EQ(DrawablesBelow(root->GetOsgRepresentation()),
            DrawablesBelow(root->GetData()->CreateDrawing(osg::Vec4d(1, 1, 0, 1), 0.01).get()));
  drawing->accept(cull);
  EXPECT_EQ(DrawablesBelow(drawing.get()), built);

  hidden->SetVisible(true);
  auto gone = std::make_unique<RapidlyExploringTree>(&t.scene, t.chain, osg::Vec4d(1, 0, 0, 1));
  gone->InsertRoot(t.Pose({0, -0.5, 0}, 0.3));
  osg::ref_ptr<osg::Group> kept = gone->GetOsgGraphics();
  gone.reset();
  kept->accept(cull);
  EXPECT_EQ(DrawablesBelow(kept.get()), 0u);
}

}  // namespace treetest
