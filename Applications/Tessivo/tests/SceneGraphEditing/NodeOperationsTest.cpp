// The node operations behind the group, geode and geometry panels, run without a display: the
// changes of node type and the vertex edits.
#include <gtest/gtest.h>
#include <osg/Billboard>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LOD>
#include <osg/MatrixTransform>
#include <osg/Switch>

#include "SceneGraphEditing/GeodeEditorPanel.h"
#include "SceneGraphEditing/GeometryPanel.h"
#include "SceneGraphEditing/GroupEditorPanel.h"

namespace {

// A named group with three named children and a state set, under two parents.
struct SharedGroup {
  osg::ref_ptr<osg::Group> first = new osg::Group;
  osg::ref_ptr<osg::Group> second = new osg::Group;
  osg::ref_ptr<osg::Group> group = new osg::Group;
  osg::ref_ptr<osg::StateSet> state = new osg::StateSet;
  // The group gets two parents and a different position under each: child 1 of `first`, behind a
  // filler node, and child 0 of `second`. A replacement that went to a fixed index or stopped
  // after one parent would show up in the checks.
  SharedGroup() {
    group->setName("cabinet");
    group->setStateSet(state.get());
    for (const char* name : {"a", "b", "c"}) {
      // The `ref_ptr` owns the node until `addChild` takes its own reference, so the child
      // outlives this loop step.
      osg::ref_ptr<osg::Node> child = new osg::Node;
      child->setName(name);
      group->addChild(child.get());
    }
    first->addChild(new osg::Node);
    first->addChild(group.get());
    second->addChild(group.get());
  }
};

// Compares against the old group by address, so the children must be the same nodes and not
// clones. It needs the old group to still hold its three children after the change. A failed
// `ASSERT` here leaves only this helper; the calling test goes on.
void ExpectTakesOver(const osg::Group* replacement, const SharedGroup& s) {
  EXPECT_EQ(replacement->getName(), "cabinet");
  ASSERT_EQ(replacement->getNumChildren(), 3u);
  for (unsigned int i = 0; i < 3; ++i) EXPECT_EQ(replacement->getChild(i), s.group->getChild(i));
  EXPECT_EQ(replacement->getStateSet(), s.state.get());
}

TEST(GroupChange, ToMatrixTransformReplacesTheGroupUnderEveryParent) {
  SharedGroup s;
  // The third argument selects the reach: true replaces the group under both parents, false under
  // the first one only. `made` is a raw pointer kept alive by the parents that now hold it.
  osg::Group* made = GroupEditorPanel::ReplaceGroup(s.group.get(), new osg::MatrixTransform, true);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->asTransform(), nullptr);
  ExpectTakesOver(made, s);
  EXPECT_EQ(s.first->getChild(1), made);
  EXPECT_EQ(s.second->getChild(0), made);
  // Both parents have let go of the old group. It still exists only because the fixture holds a
  // reference, which is also what lets the check above read its children.
  EXPECT_EQ(s.group->getNumParents(), 0u);
  // The new transform must not move the children, so the matrix has to start as identity.
  EXPECT_TRUE(made->asTransform()->asMatrixTransform()->getMatrix().isIdentity());
}

TEST(GroupChange, SwitchAndLODReplaceTheGroupUnderTheFirstParentOnly) {
  for (bool toSwitch : {true, false}) {
    // A fresh fixture for each round, because the replacement alters the first parent and the
    // children's parent lists.
    SharedGroup s;
    // `Switch*` and `LOD*` have no common pointer type for the conditional operator, hence the
    // casts to their base class.
    osg::Group* replacement = toSwitch ? static_cast<osg::Group*>(new osg::Switch)
                                       : static_cast<osg::Group*>(new osg::LOD);
    osg::Group* made = GroupEditorPanel::ReplaceGroup(s.group.get(), replacement, false);
    ASSERT_EQ(made, replacement);
    ExpectTakesOver(made, s);
    EXPECT_EQ(s.first->getChild(1), made) << toSwitch;
    // The second parent still shows the old group at index 0, so from here on two nodes lead to
    // the same children.
    EXPECT_EQ(s.second->getChild(0), s.group.get()) << toSwitch;
    // The group keeps its children, now shared with the new node.
    EXPECT_EQ(s.group->getNumChildren(), 3u);
    if (toSwitch) {
      // A switch keeps one on/off value per child. Index 2 is the last of the three, so a true
      // value means the children taken over stay visible to the end of the list.
      EXPECT_TRUE(static_cast<osg::Switch*>(made)->getValue(2));
    } else {
      // An LOD picks children by their distance ranges and does not traverse a child that has
      // none, so three children need three ranges.
      EXPECT_EQ(static_cast<osg::LOD*>(made)->getNumRanges(), 3u);
    }
  }
}

TEST(GroupChange, AGroupWithoutParentOrANonGroupStaysAsItIs) {
  osg::ref_ptr<osg::Group> root = new osg::Group;
  root->addChild(new osg::Node);
  // Without a parent there is no place to put the replacement: the result is null and the child
  // stays where it was.
  EXPECT_EQ(GroupEditorPanel::ReplaceGroup(root.get(), new osg::MatrixTransform, true), nullptr);
  EXPECT_EQ(root->getNumChildren(), 1u);
  EXPECT_EQ(GroupEditorPanel::ReplaceGroup(nullptr, new osg::Switch, false), nullptr);
}

TEST(GeodeChange, ABillboardTakesTheNameAndSharesTheDrawablesInEveryParent) {
  osg::ref_ptr<osg::Group> first = new osg::Group;
  osg::ref_ptr<osg::Group> second = new osg::Group;
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->setName("sign");
  // Set only so that the null check on the billboard's state set below has something to tell
  // apart.
  geode->setStateSet(new osg::StateSet);
  osg::ref_ptr<osg::Geometry> front = new osg::Geometry;
  osg::ref_ptr<osg::Geometry> back = new osg::Geometry;
  geode->addDrawable(front.get());
  geode->addDrawable(back.get());
  first->addChild(geode.get());
  second->addChild(geode.get());

  // The local `ref_ptr` keeps the geode alive after both parents have dropped it for the
  // billboard.
  osg::Billboard* billboard = GeodeEditorPanel::ChangeToBillboard(geode.get());
  ASSERT_NE(billboard, nullptr);
  EXPECT_EQ(billboard->getName(), "sign");
  ASSERT_EQ(billboard->getNumDrawables(), 2u);
  EXPECT_EQ(billboard->getDrawable(0), front.get());
  EXPECT_EQ(billboard->getDrawable(1), back.get());
  // A billboard stores a position for each drawable; checking the second one shows that later
  // drawables get the origin as well.
  EXPECT_EQ(billboard->getPosition(1), osg::Vec3(0, 0, 0));
  EXPECT_EQ(first->getChild(0), billboard);
  EXPECT_EQ(second->getChild(0), billboard);
  // Unlike the group change, this one does not carry the state set over.
  EXPECT_EQ(billboard->getStateSet(), nullptr);

  osg::ref_ptr<osg::Geode> alone = new osg::Geode;
  EXPECT_EQ(GeodeEditorPanel::ChangeToBillboard(alone.get()), nullptr);
}

// The third vertex lies halfway between the origin and the box centre, which may be outside `min`
// and `max`. For (1, 2, 3) and (5, 4, 9) it is (1.5, 1.5, 3), so the lowest y of the geometry is
// 1.5, not 2. Read the bounds from the geometry instead of assuming the arguments.
osg::ref_ptr<osg::Geometry> Box(const osg::Vec3& min, const osg::Vec3& max) {
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  vertices->push_back(min);
  vertices->push_back(max);
  vertices->push_back((min + max) * 0.25f);
  geometry->setVertexArray(vertices.get());
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 3));
  return geometry;
}

TEST(VertexEdits, CentreMovesTheBoxToTheOriginKeepingItsSize) {
  osg::ref_ptr<osg::Geometry> geometry = Box({1, 2, 3}, {5, 4, 9});
  // Copied by value, so it keeps the old limits while the vertices change. The drawable caches its
  // bounds, so the second reading is right only if the edit marks them as outdated.
  const osg::BoundingBox before = geometry->getBoundingBox();
  GeometryPanel::CenterVertices(geometry.get());
  const osg::BoundingBox after = geometry->getBoundingBox();
  EXPECT_NEAR(after.center().length(), 0.0, 1e-6);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(after._max[i] - after._min[i], before._max[i] - before._min[i], 1e-6) << i;
  // Already centred: no vertex changes.
  const osg::Vec3 firstVertex = (*static_cast<osg::Vec3Array*>(geometry->getVertexArray()))[0];
  // A second call finds the centre at the origin and has nothing to shift; the comparison is
  // exact, so even a rounding drift would fail.
  GeometryPanel::CenterVertices(geometry.get());
  EXPECT_EQ((*static_cast<osg::Vec3Array*>(geometry->getVertexArray()))[0], firstVertex);
}

TEST(VertexEdits, MoveAndScaleShiftTheBoundsAndMoveBack) {
  osg::ref_ptr<osg::Geometry> geometry = Box({-1, -1, -1}, {1, 1, 1});
  // The offset is added: x runs from -1 + 2.5 = 1.5 to 1 + 2.5 = 3.5, and z from -2 to 0. These
  // values are exact in binary floating point, which allows `EXPECT_EQ`.
  GeometryPanel::MoveVertices(geometry.get(), {2.5f, 0, -1});
  EXPECT_EQ(geometry->getBoundingBox()._min, osg::Vec3(1.5f, -1, -2));
  EXPECT_EQ(geometry->getBoundingBox()._max, osg::Vec3(3.5f, 1, 0));
  GeometryPanel::MoveVertices(geometry.get(), {-2.5f, 0, 1});
  EXPECT_EQ(geometry->getBoundingBox()._max, osg::Vec3(1, 1, 1));
  // Scaling works per axis about the origin. The box is centred there again after the move back,
  // so both limits scale alike: x to ±2, z to ±0.5.
  GeometryPanel::ScaleVertices(geometry.get(), {2, 1, 0.5f});
  EXPECT_EQ(geometry->getBoundingBox()._max, osg::Vec3(2, 1, 0.5f));
  EXPECT_EQ(geometry->getBoundingBox()._min, osg::Vec3(-2, -1, -0.5f));
}

TEST(VertexEdits, AGeometryWithoutVerticesIsLeftAlone) {
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  GeometryPanel::CenterVertices(geometry.get());
  GeometryPanel::MoveVertices(geometry.get(), {1, 1, 1});
  // The edits must not create an array where there was none.
  EXPECT_EQ(geometry->getVertexArray(), nullptr);
  GeometryPanel::CenterVertices(nullptr);
}

}  // namespace
