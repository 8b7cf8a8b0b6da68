#include "Foundation/GraphicsObject.h"

#include <filesystem>

#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osgDB/WriteFile>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::ScopedWorkDir;

const std::string kTable = std::string(TEST_FIXTURES_DIR) + "/graphics/table_parts.obj";

std::vector<std::string> ChildNames(osg::Node* node) {
  std::vector<std::string> names;
  osg::Group* group = node ? node->asGroup() : nullptr;
  for (unsigned i = 0; group && i < group->getNumChildren(); ++i)
    names.push_back(group->getChild(i)->getName());
  return names;
}

TEST(GraphicsObject, ObjFileLoadsAsAGroupOfItsNamedParts) {
  GraphicsObject object;
  EXPECT_FALSE(object.IsValid());
  EXPECT_EQ(object.GetFileType(), GraphicsObject::FT_None);
  ASSERT_TRUE(object.LoadFromFile(kTable));
  EXPECT_TRUE(object.IsValid());
  EXPECT_EQ(object.GetFileType(), GraphicsObject::FT_Obj);
  // The reader makes one geode per object record.
  EXPECT_EQ(ChildNames(object.GetRootNode()), (std::vector<std::string>{"leg_1", "leg_2", "top"}));
}

TEST(GraphicsObject, FileTypeFollowsTheExtensionInAnyCase) {
  ScopedWorkDir dir;
  fs::copy_file(kTable, "TABLE.OBJ");
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->addChild(new osg::Geode);
  ASSERT_TRUE(osgDB::writeNodeFile(*group, "scene.osgt"));
  ASSERT_TRUE(osgDB::writeNodeFile(*group, "scene.Osg"));

  const struct {
    const char* file;
    GraphicsObject::FileType type;
  } cases[] = {{"TABLE.OBJ", GraphicsObject::FT_Obj},
               {"scene.Osg", GraphicsObject::FT_Osg},
               {"scene.osgt", GraphicsObject::FT_None}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    GraphicsObject object;
    ASSERT_TRUE(object.LoadFromFile(c.file));
    EXPECT_EQ(object.GetFileType(), c.type);
  }
}

TEST(GraphicsObject, UnreadableFileIsNotAnError) {
  ScopedWorkDir dir;
  GraphicsObject object;
  EXPECT_FALSE(object.LoadFromFile("missing.obj"));
  EXPECT_FALSE(object.IsValid());
  EXPECT_EQ(object.GetFileType(), GraphicsObject::FT_None);
}

TEST(GraphicsObject, RootThatIsNotAGroupIsRefusedWithAWarning) {
  ScopedWorkDir dir;
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  ASSERT_TRUE(osgDB::writeNodeFile(*geode, "single.osg"));

  GraphicsObject object;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(object.LoadFromFile("single.osg"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING 0739: Input file does not contain a group node as root..."),
            std::string::npos);
  EXPECT_FALSE(object.IsValid());
  EXPECT_EQ(object.GetFileType(), GraphicsObject::FT_None);
  // Nothing was kept, so the object can still load a good file.
  EXPECT_TRUE(object.LoadFromFile(kTable));
}

TEST(GraphicsObjectDeathTest, SecondLoadIsFatal) {
  EXPECT_EXIT(
      {
        GraphicsObject object;
        object.LoadFromFile(kTable);
        object.LoadFromFile(kTable);
      },
      testing::ExitedWithCode(1), "0737");
}

TEST(GraphicsObjectDeathTest, RegroupingWithoutAGroupRootIsFatal) {
  EXPECT_EXIT(
      {
        GraphicsObject object;
        object.GroupNodesIntoMatrixTransforms('_');
      },
      testing::ExitedWithCode(1), "Cannot Load OBJ file!");
}

TEST(GraphicsObject, RegroupingByNamePrefixListsTheGroupsInTextTxt) {
  ScopedWorkDir dir;
  GraphicsObject object;
  ASSERT_TRUE(object.LoadFromFile(kTable));
  osg::Node* oldRoot = object.GetRootNode();
  const std::string rootName = oldRoot->getName();
  ASSERT_TRUE(object.GroupNodesIntoMatrixTransforms('_'));

  osg::Node* root = object.GetRootNode();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->className(), "MatrixTransform");
  EXPECT_EQ(root->getName(), rootName);
  ASSERT_EQ(ChildNames(root), (std::vector<std::string>{"leg", "top"}));
  osg::Group* leg = root->asGroup()->getChild(0)->asGroup();
  EXPECT_EQ(ChildNames(leg), (std::vector<std::string>{"leg_1", "leg_2"}));
  EXPECT_EQ(ChildNames(root->asGroup()->getChild(1)), (std::vector<std::string>{"top"}));
  EXPECT_EQ(ReadFile("text.txt"), "leg\ntop\n");

  // Without the separator in any name every part is a group of its own; the list is rewritten.
  GraphicsObject other;
  ASSERT_TRUE(other.LoadFromFile(kTable));
  ASSERT_TRUE(other.GroupNodesIntoMatrixTransforms('|'));
  EXPECT_EQ(ReadFile("text.txt"), "leg_1\nleg_2\ntop\n");
}

TEST(GraphicsObject, ConvertScaleGroupAndRemoveFirstLevelNodes) {
  GraphicsObject object;
  ASSERT_TRUE(object.LoadFromFile(kTable));
  osg::Group* root = object.GetRootNode()->asGroup();
  osg::Node* firstLeg = root->getChild(0);
  ASSERT_TRUE(object.ConvertChildNodesToMatrixTransforms());
  ASSERT_EQ(ChildNames(root), (std::vector<std::string>{"leg_1", "leg_2", "top"}));
  std::vector<osg::MatrixTransform*> transforms;
  for (unsigned i = 0; i < 3; ++i) {
    auto* transform = dynamic_cast<osg::MatrixTransform*>(root->getChild(i));
    ASSERT_NE(transform, nullptr);
    transforms.push_back(transform);
  }
  EXPECT_EQ(transforms[0]->getChild(0), firstLeg);

  object.ScaleAll(2, 3, 4);
  for (osg::MatrixTransform* transform : transforms)
    EXPECT_EQ(transform->getMatrix(), osg::Matrix::scale(2, 3, 4));

  std::vector<osg::MatrixTransform*> legs{transforms[0], transforms[1]};
  ASSERT_TRUE(object.GroupMatrixTransforms(legs));
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"top", "New Group"}));
  EXPECT_EQ(ChildNames(root->getChild(1)), (std::vector<std::string>{"leg_1", "leg_2"}));
  // A second grouping of the same transforms finds them no longer under the root.
  EXPECT_FALSE(object.GroupMatrixTransforms(legs));
  std::vector<osg::MatrixTransform*> none;
  EXPECT_FALSE(object.GroupMatrixTransforms(none));

  EXPECT_TRUE(object.RemoveNode_1stLevel(transforms[2]));
  EXPECT_FALSE(object.RemoveNode_1stLevel(transforms[2]));
}

TEST(GraphicsObject, CopiesShareTheLoadedRoot) {
  GraphicsObject object;
  ASSERT_TRUE(object.LoadFromFile(kTable));
  GraphicsObject copy(object);
  GraphicsObject assigned;
  assigned = object;
  EXPECT_EQ(copy.GetRootNode(), object.GetRootNode());
  EXPECT_EQ(assigned.GetRootNode(), object.GetRootNode());
  EXPECT_EQ(assigned.GetFileType(), GraphicsObject::FT_Obj);
  EXPECT_EQ(object.GetRootNode()->referenceCount(), 3);

  GraphicsObject empty;
  EXPECT_FALSE(empty.ConvertChildNodesToMatrixTransforms());
  EXPECT_FALSE(empty.RemoveNode_1stLevel(object.GetRootNode()));
  empty.ScaleAll(1, 1, 1);  // nothing to scale
}

}  // namespace
