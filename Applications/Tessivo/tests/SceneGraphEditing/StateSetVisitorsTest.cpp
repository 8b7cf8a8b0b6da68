// The state-set sharing tools run without a display: sharing equal state sets, removing them, and
// regrouping geodes by the state set they are drawn with.
#include <algorithm>

#include <gtest/gtest.h>
#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/StateSet>
#include <osg/Switch>

#include "SceneGraphEditing/GeodeVisitor.h"
#include "SceneGraphEditing/GroupGeodesByStateSet.h"
#include "SceneGraphEditing/RemoveStateSetVisitor.h"
#include "SceneGraphEditing/StateSetVisitor.h"

namespace {

// A state set holding a material of the given diffuse red; equal reds give equal, distinct sets.
osg::ref_ptr<osg::StateSet> look(float red) {
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  osg::ref_ptr<osg::Material> material = new osg::Material;
  material->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(red, 0.0f, 0.0f, 1.0f));
  stateSet->setAttribute(material.get());
  return stateSet;
}

// A geode with one geometry that carries a state set of its own (a blend function).
osg::ref_ptr<osg::Geode> geode(const char* name, osg::StateSet* stateSet = nullptr) {
  osg::ref_ptr<osg::Geode> node = new osg::Geode;
  node->setName(name);
  node->setStateSet(stateSet);
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->getOrCreateStateSet()->setAttribute(new osg::BlendFunc);
  node->addDrawable(geometry.get());
  return node;
}

osg::ref_ptr<osg::Group> under(osg::ref_ptr<osg::Group> parent, osg::Node* child,
                               osg::StateSet* stateSet = nullptr) {
  parent->setStateSet(stateSet);
  parent->addChild(child);
  return parent;
}

// Names of the geodes below a node, in visiting order.
std::vector<std::string> geodeNames(osg::Node* node) {
  GeodeVisitor geodes;
  node->accept(geodes);
  std::vector<std::string> names;
  for (osg::Geode* g : geodes.m_geodes) names.push_back(g->getName());
  return names;
}

TEST(StateSetVisitor, SharesEqualSetsAndStopsBelowKnownOnes) {
  // root: a (red 1), b (red 1, distinct object), c (red 0.5), and a transform carrying a's set
  // object itself with a geode below whose own set is not visited.
  osg::ref_ptr<osg::StateSet> first = look(1.0f), equal = look(1.0f), other = look(0.5f);
  osg::ref_ptr<osg::StateSet> hidden = look(0.25f);
  osg::ref_ptr<osg::Group> root = new osg::Group;
  osg::ref_ptr<osg::Geode> a = geode("a", first.get()), b = geode("b", equal.get()),
                           c = geode("c", other.get()), d = geode("d", hidden.get());
  root->addChild(a.get());
  root->addChild(b.get());
  root->addChild(c.get());
  root->addChild(under(new osg::MatrixTransform, d.get(), first.get()).get());

  StateSetVisitor visitor;
  root->accept(visitor);
  EXPECT_EQ(visitor.m_stateSets, (std::vector<osg::StateSet*>{first.get(), other.get()}));
  EXPECT_EQ(b->getStateSet(), first.get());
  EXPECT_EQ(c->getStateSet(), other.get());
  EXPECT_EQ(d->getStateSet(), hidden.get());
  // The drawables' own sets were neither collected nor shared (all four are equal).
  EXPECT_NE(a->getDrawable(0)->getStateSet(), b->getDrawable(0)->getStateSet());
}

TEST(RemoveStateSetVisitor, StripsNodesButKeepsDrawableSets) {
  osg::ref_ptr<osg::Geode> a = geode("a", look(1.0f).get());
  osg::ref_ptr<osg::Group> root = under(
      new osg::Group, under(new osg::Switch, a.get(), look(0.5f).get()).get(), look(0.2f).get());
  osg::StateSet* drawableSet = a->getDrawable(0)->getStateSet();

  RemoveStateSetVisitor visitor;
  root->accept(visitor);
  EXPECT_EQ(root->getStateSet(), nullptr);
  EXPECT_EQ(root->getChild(0)->getStateSet(), nullptr);
  EXPECT_EQ(a->getStateSet(), nullptr);
  EXPECT_EQ(a->getDrawable(0)->getStateSet(), drawableSet);
}

TEST(GroupGeodesByStateSet, LeavesAGroupWithoutStateSetsAlone) {
  osg::ref_ptr<osg::Group> root = new osg::Group;
  osg::ref_ptr<osg::Node> child = under(new osg::MatrixTransform, geode("a").get());
  root->addChild(child.get());
  GroupGeodesByStateSet(root.get());
  ASSERT_EQ(root->getNumChildren(), 1u);
  EXPECT_EQ(root->getChild(0), child.get());
}

TEST(GroupGeodesByStateSet, GathersGeodesUnderOneGroupPerSet) {
  // The group's own set draws a and b (below transforms); c has a set of its own.
  osg::ref_ptr<osg::StateSet> own = look(1.0f), cLook = look(0.5f);
  osg::ref_ptr<osg::Group> root = new osg::Group;
  root->setStateSet(own.get());
  osg::ref_ptr<osg::Geode> a = geode("a"), b = geode("b"), c = geode("c", cLook.get());
  osg::ref_ptr<osg::Node> ta = under(new osg::MatrixTransform, a.get());
  root->addChild(ta.get());
  root->addChild(under(new osg::Switch, b.get()).get());
  root->addChild(c.get());

  GroupGeodesByStateSet(root.get());
  EXPECT_EQ(root->getStateSet(), own.get());
  // New groups stand in the reverse of the order their sets were met.
  ASSERT_EQ(root->getNumChildren(), 2u);
  osg::Group* cGroup = root->getChild(0)->asGroup();
  osg::Group* ownGroup = root->getChild(1)->asGroup();
  ASSERT_TRUE(cGroup && ownGroup);
  EXPECT_EQ(ownGroup->getStateSet(), own.get());
  EXPECT_EQ(cGroup->getStateSet(), cLook.get());
  EXPECT_EQ(geodeNames(ownGroup), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(geodeNames(cGroup), (std::vector<std::string>{"c"}));
  // The geodes keep their old parents too.
  EXPECT_TRUE(ta->asGroup()->containsNode(a.get()));
}

TEST(GroupGeodesByStateSet, LosesNoGeode) {
  // Each case leaves a geode drawn with a set that was not collected: below a node whose set was
  // already met (so not descended into), or drawn with no set at all.
  osg::ref_ptr<osg::StateSet> shared = look(1.0f);
  const struct {
    const char* name;
    bool belowKnownSet;  // else: a sibling without any set
  } cases[] = {{"below a shared set", true}, {"without any set", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(geode("a", shared.get()).get());
    osg::ref_ptr<osg::Geode> lost = geode("lost", c.belowKnownSet ? look(0.3f).get() : nullptr);
    root->addChild(
        under(new osg::MatrixTransform, lost.get(), c.belowKnownSet ? look(1.0f).get() : nullptr)
            .get());

    GroupGeodesByStateSet(root.get());
    std::vector<std::string> names = geodeNames(root.get());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "lost"}));
    // The geode's own set stays with it.
    EXPECT_EQ(lost->getStateSet() != nullptr, c.belowKnownSet);
  }
}

}  // namespace
