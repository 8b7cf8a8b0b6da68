#include "Foundation/FindNamedNode.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>

#include <gtest/gtest.h>

namespace {

osg::ref_ptr<osg::Group> NamedGroup(const std::string& name) {
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->setName(name);
  return group;
}

TEST(FindNamedNode, KeepsTheLastMatchInTraversalOrder) {
  // root ─┬─ a ── target (first)
  //       └─ b ── target (second)
  osg::ref_ptr<osg::Group> root = NamedGroup("root");
  osg::ref_ptr<osg::Group> a = NamedGroup("a"), b = NamedGroup("b");
  osg::ref_ptr<osg::Group> first = NamedGroup("target"), second = NamedGroup("target");
  root->addChild(a.get());
  root->addChild(b.get());
  a->addChild(first.get());
  b->addChild(second.get());

  FindNamedNode finder("target");
  EXPECT_EQ(finder.getNode(), nullptr);
  root->accept(finder);
  EXPECT_EQ(finder.getNode(), second.get());

  FindNamedNode self("root");
  root->accept(self);
  EXPECT_EQ(self.getNode(), root.get());

  FindNamedNode none("missing");
  root->accept(none);
  EXPECT_EQ(none.getNode(), nullptr);
}

TEST(FindNamedNode, PassesOverDrawablesAndCopiesItsResult) {
  osg::ref_ptr<osg::Group> root = NamedGroup("root");
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->setName("part");
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setName("part");
  geode->addDrawable(geometry.get());
  root->addChild(geode.get());

  FindNamedNode finder("part");
  root->accept(finder);
  EXPECT_EQ(finder.getNode(), geode.get());

  FindNamedNode copy(finder);
  EXPECT_EQ(copy.getNode(), geode.get());
  FindNamedNode assigned("other");
  assigned = finder;
  EXPECT_EQ(assigned.getNode(), geode.get());
  // The copy searches for the same name.
  osg::ref_ptr<osg::Group> elsewhere = NamedGroup("part");
  FindNamedNode again(copy);
  elsewhere->accept(again);
  EXPECT_EQ(again.getNode(), elsewhere.get());
}

}  // namespace
