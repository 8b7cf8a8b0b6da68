// The add item and add group dialogs on a private display: what each choice inserts where, the
// refusals and their messages, the light numbers and the new group kinds.
#include <wx/radiobox.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LOD>
#include <osg/Light>
#include <osg/LightSource>
#include <osg/MatrixTransform>
#include <osg/Sequence>
#include <osg/ShapeDrawable>
#include <osg/Switch>
#include <osgDB/WriteFile>

#include "PanelHost.h"
#include "SceneGraphEditing/AddGroupDlg.h"
#include "SceneGraphEditing/AddItemDlg.h"
#include "Shell/NodeData.h"
#include "TestSupport.h"

namespace tessivotest {
namespace {

// A group "top" holding a geode with one geometry that has its own state set; a model file (a
// box) and a state-set file written beside.
struct AddScene {
  vantor::test::ScopedWorkDir dir;
  osg::ref_ptr<osg::Group> top = new osg::Group;
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  osg::ref_ptr<osg::StateSet> fileStateSet = new osg::StateSet;
  std::string modelFile = dir.File("box.osgt");
  std::string stateSetFile = dir.File("look.osgt");
  AddScene() {
    top->setName("top");
    geode->addDrawable(geometry.get());
    geometry->getOrCreateStateSet()->setMode(GL_BLEND, osg::StateAttribute::ON);
    top->addChild(geode.get());
    osg::ref_ptr<osg::Geode> box = new osg::Geode;
    box->setName("box");
    box->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 1.0f)));
    EXPECT_TRUE(osgDB::writeNodeFile(*box, modelFile));
    fileStateSet->setName("look");
    EXPECT_TRUE(osgDB::writeObjectFile(*fileStateSet, stateSetFile));
  }
};

TEST(AddItemDlg, InsertFilePutsModelsUnderGroupsAndStateSetsOnTheItem) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  enum Item { Group, Geode, Drawable, StateSetOnly };
  const struct {
    Item item;
    bool model;      // the model file is chosen, else the state-set file
    bool cancelled;  // the file chooser is cancelled
    bool done;       // the dialog ends
    unsigned groupChildren;
    const char* groupLook;     // name of the group's state set ("" none)
    const char* drawableLook;  // name of the geometry's state set
    const char* message;
  } cases[] = {
      {Group, true, false, true, 2, "", "", ""},
      {Geode, true, false, true, 1, "", "", ""},
      {Group, false, false, true, 1, "look", "", ""},
      {Drawable, false, false, true, 1, "", "look", ""},
      {Group, true, true, false, 1, "", "", ""},
      // An item with only a state set takes no file: no chooser, nothing set anywhere.
      {StateSetOnly, false, false, true, 1, "", "", "Message: Cann't load file here!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " model " << c.model);
    AddScene scene;
    NodeData data;
    if (c.item == Group) data.m_node = scene.top.get();
    if (c.item == Geode) data.m_node = scene.geode.get();
    if (c.item == Drawable) data.m_drawable = scene.geometry.get();
    if (c.item == StateSetOnly) data.m_stateSet = scene.geometry->getStateSet();
    YesNoAskUser asker;
    asker.AnswerFiles({c.cancelled ? "" : (c.model ? scene.modelFile : scene.stateSetFile)});
    AddItemDlg dialog(host.Frame(), 0, "Add Item");
    dialog.SetNodeData(&data);
    EXPECT_EQ(dialog.Insert(AddItemDlg::InsertFile), c.done);
    EXPECT_EQ(scene.top->getNumChildren(), c.groupChildren);
    EXPECT_EQ(scene.top->getStateSet() ? scene.top->getStateSet()->getName() : "", c.groupLook);
    EXPECT_EQ(scene.geometry->getStateSet()->getName(), c.drawableLook);
    EXPECT_EQ(scene.geode->getNumChildren(), 1u) << "a geode takes no model";
    const std::vector<std::string> messages = asker.Messages();
    EXPECT_EQ(messages.empty() ? "" : messages.front(), c.message);
    ASSERT_EQ(asker.Questions().size(), 1u);
    EXPECT_EQ(asker.Questions().front().kind, *c.message ? "message" : "file");
  }
}

TEST(AddItemDlg, StateSetsGroupsAndLightsGoOnlyWhereTheyFit) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  AddScene scene;
  YesNoAskUser asker;
  AddItemDlg dialog(host.Frame(), 0, "Add Item");
  NodeData data;
  data.m_stateSet = scene.geometry->getStateSet();
  dialog.SetNodeData(&data);
  EXPECT_FALSE(dialog.Insert(AddItemDlg::AddStateSet));
  EXPECT_FALSE(dialog.Insert(AddItemDlg::AddLibraryStateSet));
  data = NodeData();
  data.m_node = scene.geode.get();
  EXPECT_FALSE(dialog.Insert(AddItemDlg::AddGroupNode));
  EXPECT_FALSE(dialog.Insert(AddItemDlg::AddLight));
  EXPECT_EQ(asker.Messages(),
            (std::vector<std::string>{
                "Message: Cann't add StateSet here.", "Message: Cann't add StateSet here.",
                "Message: Can't add group here!", "Message: Can't add Light Source here."}));
  EXPECT_EQ(scene.geode->getStateSet(), nullptr);

  // A new state set replaces the drawable's own, and an empty one the geode's.
  data = NodeData();
  data.m_drawable = scene.geometry.get();
  EXPECT_TRUE(dialog.Insert(AddItemDlg::AddStateSet));
  EXPECT_EQ(scene.geometry->getStateSet()->getMode(GL_BLEND), osg::StateAttribute::INHERIT);
  data.m_node = scene.geode.get();
  osg::StateSet* drawableLook = scene.geometry->getStateSet();
  EXPECT_TRUE(dialog.Insert(AddItemDlg::AddStateSet));
  ASSERT_NE(scene.geode->getStateSet(), nullptr);
  EXPECT_EQ(scene.geometry->getStateSet(), drawableLook);

  // The OK button carries out the selected choice and sets the result.
  data = NodeData();
  data.m_node = scene.top.get();
  dialog.GetItemBox()->SetSelection(AddItemDlg::AddLight);
  Send(dialog.FindWindow(wxID_OK), wxEVT_BUTTON);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  ASSERT_EQ(scene.top->getNumChildren(), 2u);
  auto* source = dynamic_cast<osg::LightSource*>(scene.top->getChild(1));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->getLight()->getDiffuse(), osg::Vec4(0.7f, 0.7f, 0.7f, 1.0f));
  EXPECT_EQ(source->getLight()->getAmbient(), osg::Vec4(0.3f, 0.3f, 0.3f, 1.0f));
  EXPECT_EQ(source->getLight()->getDirection(), osg::Vec3(0.0f, 0.0f, -1.0f));
  EXPECT_EQ(source->getStateSet()->getMode(GL_LIGHT0 + source->getLight()->getLightNum()),
            osg::StateAttribute::ON);
}

// Light numbers: the first that no light of the whole graph uses, from 1; none past 7.
TEST(AddItemDlg, LightsTakeTheFirstFreeNumberAndNoNinth) {
  osg::ref_ptr<osg::Group> all = new osg::Group;
  osg::ref_ptr<osg::Group> scene = new osg::Group;
  all->addChild(scene.get());
  EXPECT_EQ(AddItemDlg::AddLightSource(scene.get())->getLight()->getLightNum(), 1);
  // A light of the view beside the scene (number 3) is skipped like the scene's own.
  osg::ref_ptr<osg::LightSource> viewLight = new osg::LightSource;
  viewLight->getLight()->setLightNum(3);
  all->addChild(viewLight.get());
  std::vector<int> numbers;
  while (osg::LightSource* source = AddItemDlg::AddLightSource(scene.get()))
    numbers.push_back(source->getLight()->getLightNum());
  EXPECT_EQ(numbers, (std::vector<int>{2, 4, 5, 6, 7}));
  EXPECT_EQ(scene->getNumChildren(), 6u);
}

TEST(AddGroupDlg, AppendsTheChosenKindAfterTheGroupsChildren) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  YesNoAskUser asker;
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->addChild(new osg::Node);
  NodeData data;
  data.m_node = group.get();
  AddGroupDlg dialog(host.Frame(), "Add Group");
  dialog.SetNodeData(&data);
  const struct {
    int kind;
    const char* type;
  } kinds[] = {{AddGroupDlg::KindGroup, "Group"},
               {AddGroupDlg::KindMatrixTransform, "MatrixTransform"},
               {AddGroupDlg::KindSwitch, "Switch"},
               {AddGroupDlg::KindLOD, "LOD"},
               {AddGroupDlg::KindSequence, "Sequence"}};
  for (const auto& k : kinds) {
    dialog.GetKindBox()->SetSelection(k.kind);
    Send(dialog.FindWindow(wxID_OK), wxEVT_BUTTON);
    ASSERT_NE(dialog.GetNewNode(), nullptr);
    EXPECT_STREQ(dialog.GetNewNode()->className(), k.type);
    EXPECT_EQ(group->getChild(group->getNumChildren() - 1), dialog.GetNewNode());
    EXPECT_TRUE(dialog.GetNewNode()->getName().empty());
  }
  EXPECT_EQ(group->getNumChildren(), 6u);
  auto* sequence = dynamic_cast<osg::Sequence*>(dialog.GetNewNode());
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->getMode(), osg::Sequence::START);
  float speed = 0;
  int repeats = 0;
  sequence->getDuration(speed, repeats);
  EXPECT_EQ(speed, 1.0f);
  EXPECT_EQ(repeats, -1);

  // An item that is no group gets the message and nothing.
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  data.m_node = geode.get();
  Send(dialog.FindWindow(wxID_OK), wxEVT_BUTTON);
  EXPECT_EQ(dialog.GetNewNode(), nullptr);
  EXPECT_EQ(asker.Messages(), std::vector<std::string>{"Message: Can't add here!"});
}

}  // namespace
}  // namespace tessivotest
