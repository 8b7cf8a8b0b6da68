// The paged level-of-detail conversion without a display: which nodes are collected and
// replaced, the order and names of the paged children, the generated node names, and what the
// archive holds afterwards.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LOD>
#include <osg/PagedLOD>
#include <osgDB/Archive>
#include <osgDB/ReadFile>

#include "SceneGraphEditing/ConvertToPageLODVistor.h"
#include "SceneGraphEditing/LODPanel.h"
#include "SceneGraphEditing/NameVistor.h"
#include "TestSupport.h"

namespace {

// A geode named name with one point drawable named name + "Mesh".
osg::ref_ptr<osg::Geode> Detail(const std::string& name, float x) {
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->setName(name);
  osg::ref_ptr<osg::Geometry> mesh = new osg::Geometry;
  mesh->setName(name + "Mesh");
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  // Two distinct points give the geode a bound with some size, and x shifts it: Detail("mid", 2)
  // reaches from x 2 to x 3.
  vertices->push_back({x, 0, 0});
  vertices->push_back({x + 1, 1, 1});
  mesh->setVertexArray(vertices.get());
  mesh->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 2));
  geode->addDrawable(mesh.get());
  return geode;
}

// An LOD with children "near" 0-10, "mid" 10-100, "far" 100-1000 (or only "near").
osg::ref_ptr<osg::LOD> ThreeRanges(bool onlyOne = false) {
  osg::ref_ptr<osg::LOD> lod = new osg::LOD;
  lod->setName("lod");
  // Children go in from the nearest range to the farthest, the reverse of the order expected after
  // conversion, so a converter that merely kept the order would fail. Each temporary geode lives
  // until the end of its statement, by which time the LOD holds its own reference.
  lod->addChild(Detail("near", 0).get(), 0, 10);
  if (onlyOne) return lod;
  lod->addChild(Detail("mid", 2).get(), 10, 100);
  lod->addChild(Detail("far", 4).get(), 100, 1000);
  return lod;
}

// The names are sorted so that comparisons do not depend on the order in which the archive lists
// its entries. An archive that cannot be opened gives an empty list, the same as one without
// entries.
std::vector<std::string> Listing(const std::string& path) {
  osg::ref_ptr<osgDB::Archive> archive = osgDB::openArchive(path, osgDB::ReaderWriter::READ);
  std::vector<std::string> names;
  if (!archive) return names;
  osgDB::Archive::FileNameList list;
  archive->getFileNames(list);
  names.assign(list.begin(), list.end());
  std::sort(names.begin(), names.end());
  return names;
}

osg::ref_ptr<osg::Node> ReadEntry(const std::string& path, const std::string& entry) {
  osg::ref_ptr<osgDB::Archive> archive = osgDB::openArchive(path, osgDB::ReaderWriter::READ);
  if (!archive) return nullptr;
  // The returned ref_ptr takes its reference before the read result and the archive are released,
  // so the node outlives both. An entry that does not read as a node gives null.
  return archive->readNode(entry).getNode();
}

// GoogleTest builds a new fixture for each test, so the folder and the parent group start afresh.
// The parent matters because a converted LOD is replaced in its parent, and one without a parent
// is refused.
class PagedLODConversion : public ::testing::Test {
 protected:
  std::string Archive() const { return m_dir.File("scene.osga"); }
  vantor::test::ScopedWorkDir m_dir;
  osg::ref_ptr<osg::Group> m_parent = new osg::Group;
};

TEST_F(PagedLODConversion, ThreeRangesWriteTheMasterAndTwoPagedChildren) {
  // This reference keeps the original LOD alive after the paged node has taken its place in the
  // parent.
  osg::ref_ptr<osg::LOD> lod = ThreeRanges();
  m_parent->addChild(lod.get());
  ASSERT_TRUE(LODPanel::ConvertToPagedLOD(lod.get(), Archive(), "PagedLOD", false));

  auto* paged = dynamic_cast<osg::PagedLOD*>(m_parent->getChild(0));
  ASSERT_NE(paged, nullptr);
  // The largest range stays inline at position 0; the others follow in descending order.
  ASSERT_EQ(paged->getNumChildren(), 3u);
  // The first number is that of the LOD and the second the child's position: "mid" at position 1
  // goes to PagedLOD_0_1.ive and "near" at position 2 to PagedLOD_0_2.ive. The inline "far" has no
  // file name.
  const char* files[] = {"", "PagedLOD_0_1.ive", "PagedLOD_0_2.ive"};
  const float minima[] = {100, 10, 0};
  for (unsigned int i = 0; i < 3; ++i) {
    EXPECT_EQ(paged->getFileName(i), files[i]) << i;
    EXPECT_EQ(paged->getMinRange(i), minima[i]) << i;
  }
  // A centre computed from the children would depend on which pages are loaded, so the paged node
  // must carry a fixed one.
  EXPECT_EQ(paged->getCenterMode(), osg::LOD::USER_DEFINED_CENTER);
  // Generated names, depth first; drawables keep theirs.
  EXPECT_EQ(paged->getName(), "PagedLOD_0");
  // The paged node takes 0, then its children follow by position: "far" 1, "mid" 2, "near" 3.
  // These node numbers are separate from the numbers in the file names.
  EXPECT_EQ(paged->getChild(0)->getName(), "PagedLOD_1");
  EXPECT_EQ(paged->getChild(2)->getName(), "PagedLOD_3");
  EXPECT_EQ(paged->getChild(0)->asGeode()->getDrawable(0)->getName(), "farMesh");

  EXPECT_EQ(Listing(Archive()),
            (std::vector<std::string>{"PagedLOD.ive", "PagedLOD_0_1.ive", "PagedLOD_0_2.ive"}));
  osg::ref_ptr<osg::Node> master = ReadEntry(Archive(), "PagedLOD.ive");
  auto* readPaged = dynamic_cast<osg::PagedLOD*>(master.get());
  ASSERT_NE(readPaged, nullptr);
  EXPECT_EQ(readPaged->getName(), "PagedLOD_0");
  EXPECT_EQ(readPaged->getFileName(1), "PagedLOD_0_1.ive");
  // The paged children have entries of their own, so the master need not hold three children when
  // read back; just the inline one is required.
  ASSERT_GE(readPaged->getNumChildren(), 1u);
  EXPECT_EQ(readPaged->getChild(0)->asGeode()->getDrawable(0)->getName(), "farMesh");
  osg::ref_ptr<osg::Node> second = ReadEntry(Archive(), "PagedLOD_0_2.ive");
  ASSERT_TRUE(second && second->asGeode());
  // The generated name comes back from the file, so the nodes must be named before the entries are
  // written. The number 3 belongs to "near", the child at position 2.
  EXPECT_EQ(second->getName(), "PagedLOD_3");
  EXPECT_EQ(second->asGeode()->getDrawable(0)->getName(), "nearMesh");
}

TEST_F(PagedLODConversion, MakeAllPagesEveryChildAndSingleRanges) {
  osg::ref_ptr<osg::LOD> lod = ThreeRanges();
  osg::ref_ptr<osg::LOD> single = ThreeRanges(true);
  m_parent->addChild(lod.get());
  // Child 2 is the "far" geode, used here as a group, so the single-range LOD lies inside another
  // LOD that is converted as well.
  lod->getChild(2)->asGroup()->addChild(single.get());
  ConvertToPageLODVistor converter("Base", ".ive", true);
  m_parent->accept(converter);
  converter.ConvertCollectedLODs();
  // With the last constructor argument true, the LOD with one range counts too; with false it
  // would be left as it is.
  ASSERT_EQ(converter.GetPagedLODs().size(), 2u);
  for (osg::PagedLOD* paged : converter.GetPagedLODs()) {
    // No child stays inline in this mode, so position 0 needs a file name as well.
    for (unsigned int i = 0; i < paged->getNumChildren(); ++i)
      EXPECT_FALSE(paged->getFileName(i).empty()) << i;
  }
  // The nested LOD was taken out of the "far" geode by its replacement. The local reference keeps
  // it alive for this question.
  EXPECT_EQ(single->getNumParents(), 0u);
}

TEST_F(PagedLODConversion, StopsAtASingleRangeWithoutMakeAllAndWritesNothing) {
  osg::ref_ptr<osg::LOD> single = ThreeRanges(true);
  m_parent->addChild(single.get());
  // Finding nothing to convert still counts as success; the unchanged child and the empty listing
  // show that nothing was done.
  EXPECT_TRUE(LODPanel::ConvertToPagedLOD(single.get(), Archive(), "PagedLOD", false));
  EXPECT_EQ(m_parent->getChild(0), single.get());
  EXPECT_TRUE(Listing(Archive()).empty());
}

TEST_F(PagedLODConversion, EveryConvertedLODHasItsPagedChildrenWritten) {
  osg::ref_ptr<osg::LOD> one = ThreeRanges();
  osg::ref_ptr<osg::LOD> two = ThreeRanges();
  m_parent->addChild(one.get());
  m_parent->addChild(two.get());
  // Just the first LOD is passed, yet its sibling must be converted too.
  ASSERT_TRUE(LODPanel::ConvertToPagedLOD(one.get(), Archive(), "P", false));
  auto* a = dynamic_cast<osg::PagedLOD*>(m_parent->getChild(0));
  auto* b = dynamic_cast<osg::PagedLOD*>(m_parent->getChild(1));
  ASSERT_TRUE(a && b);
  // Numbered in address order; only the first one's subgraph gets generated names.
  const bool oneFirst = one.get() < two.get();
  // Which LOD gets number 0 depends on where the two were allocated, so the expectations are tied
  // to the addresses and not to the child positions.
  osg::PagedLOD* first = oneFirst ? a : b;
  osg::PagedLOD* other = oneFirst ? b : a;
  EXPECT_EQ(first->getName(), "P_0");
  // The second paged node has neither a generated name nor the original "lod".
  EXPECT_EQ(other->getName(), "");
  EXPECT_EQ(other->getFileName(1), "P_1_1.ive");
  // One master serves the whole graph, and each LOD adds two paged children: 1 + 2 + 2 = 5
  // entries.
  EXPECT_EQ(Listing(Archive()), (std::vector<std::string>{"P.ive", "P_0_1.ive", "P_0_2.ive",
                                                          "P_1_1.ive", "P_1_2.ive"}));
}

TEST_F(PagedLODConversion, ExistingPagedAndHiddenLODsAreNotConvertedButSearched) {
  osg::ref_ptr<osg::PagedLOD> existing = new osg::PagedLOD;
  osg::ref_ptr<osg::LOD> below = ThreeRanges();
  // The ordinary LOD sits below a node that is already paged, so it is found only if the search
  // goes on through that node.
  existing->addChild(below.get(), 0, 100);
  osg::ref_ptr<osg::LOD> hidden = ThreeRanges();
  // A node mask of 0 hides the LOD, which must then stay in place although its three ranges would
  // otherwise qualify.
  hidden->setNodeMask(0);
  m_parent->addChild(existing.get());
  m_parent->addChild(hidden.get());
  ConvertToPageLODVistor converter("PagedLOD", ".ive", false);
  m_parent->accept(converter);
  converter.ConvertCollectedLODs();
  EXPECT_EQ(m_parent->getChild(0), existing.get());
  EXPECT_EQ(m_parent->getChild(1), hidden.get());
  ASSERT_EQ(converter.GetPagedLODs().size(), 1u);
  // The one conversion is that of the nested LOD, and its replacement stands in the same slot of
  // the existing paged node.
  EXPECT_EQ(existing->getChild(0), converter.GetFirstPagedLOD());
}

TEST_F(PagedLODConversion, ARootLODOrAMissingArchiveChangesNothing) {
  osg::ref_ptr<osg::LOD> root = ThreeRanges();
  // Without a parent there is no place to put the paged node, so the call fails.
  EXPECT_FALSE(LODPanel::ConvertToPagedLOD(root.get(), Archive(), "PagedLOD", false));
  osg::ref_ptr<osg::LOD> lod = ThreeRanges();
  m_parent->addChild(lod.get());
  EXPECT_FALSE(
      LODPanel::ConvertToPagedLOD(lod.get(), m_dir.File("no/such/folder/x.osga"), "P", false));
  // A failed call must leave the graph as it was: the original LOD is still the child.
  EXPECT_EQ(m_parent->getChild(0), lod.get());
  // A root among the collected stops the conversion before it.
  ConvertToPageLODVistor converter("P", ".ive", false);
  root->accept(converter);
  converter.ConvertCollectedLODs();
  EXPECT_EQ(converter.GetFirstPagedLOD(), nullptr);
}

TEST_F(PagedLODConversion, PositionsFollowTheRangesFromLargestDownWithTiesByIndex) {
  // Ranges per child and the child index expected at each position of the paged node.
  const struct {
    std::vector<std::pair<float, float>> ranges;
    std::vector<unsigned int> order;
  } cases[] = {
      {{{0, 10}, {10, 100}, {100, 1000}}, {2, 1, 0}},
      {{{5, 10}, {5, 50}, {0, 5}}, {1, 0, 2}},   // equal minima: larger maximum first
      {{{0, 10}, {0, 10}, {0, 10}}, {2, 1, 0}},  // equal ranges: descending index
      {{{100, 200}, {0, 100}, {100, 200}}, {2, 0, 1}},
  };
  for (const auto& c : cases) {
    osg::ref_ptr<osg::Group> parent = new osg::Group;
    osg::ref_ptr<osg::LOD> lod = new osg::LOD;
    std::vector<osg::Node*> children;
    for (const auto& [min, max] : c.ranges) {
      // The new node has no owner until addChild on the next line. The vector keeps plain pointers
      // for comparison; the LOD, and later the paged node, own the children.
      children.push_back(new osg::Node);
      lod->addChild(children.back(), min, max);
    }
    // The parent is needed here, since an LOD at the root would not be converted.
    parent->addChild(lod.get());
    ConvertToPageLODVistor converter("B", ".ive", false);
    parent->accept(converter);
    converter.ConvertCollectedLODs();
    osg::PagedLOD* paged = converter.GetFirstPagedLOD();
    ASSERT_NE(paged, nullptr);
    for (unsigned int position = 0; position < c.order.size(); ++position) {
      // In the last case children 0 and 2 share the range 100-200, so the higher index comes
      // first, and child 1 with 0-100 ends up last: 2, 0, 1.
      EXPECT_EQ(paged->getChild(position), children[c.order[position]]) << position;
      // Each range must move together with its child, or a child would be shown at the wrong
      // distance.
      EXPECT_EQ(paged->getRangeList()[position], c.ranges[c.order[position]]) << position;
    }
  }
}

TEST(NameVistor, NamesNodesDepthFirstFromZero) {
  osg::ref_ptr<osg::Group> root = new osg::Group;
  osg::ref_ptr<osg::Group> inner = new osg::Group;
  root->addChild(inner.get());
  // The geode below inner tells the orders apart: depth first it gets Q_2 and its uncle "y" Q_3,
  // while breadth first would swap them.
  inner->addChild(Detail("x", 0).get());
  root->addChild(Detail("y", 0).get());
  NameVistor namer;
  namer.SetBaseName("Q");
  root->accept(namer);
  EXPECT_EQ(root->getName(), "Q_0");
  EXPECT_EQ(inner->getName(), "Q_1");
  EXPECT_EQ(inner->getChild(0)->getName(), "Q_2");
  EXPECT_EQ(root->getChild(1)->getName(), "Q_3");
  EXPECT_EQ(root->getChild(1)->asGeode()->getDrawable(0)->getName(), "yMesh");
}

}  // namespace
