// The scene tree's contents for small scene graphs, and what selecting an item enables.
#include <string>
#include <vector>

#include <ode/ode.h>
#include <wx/bmpbuttn.h>
#include <wx/treectrl.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LightSource>
#include <osg/MatrixTransform>
#include <osg/Switch>
#include <osg/Texture2D>

#include "../SceneGraphEditing/PanelHost.h"
#include "Scene/StaticObject.h"
#include "Shell/NodeData.h"
#include "Shell/SceneTreePanel.h"

namespace tessivotest {
namespace {

// One line per item, pre-order: indentation by depth, the text and the image.
void dump(wxTreeCtrl* tree, const wxTreeItemId& item, int depth, std::vector<std::string>& out) {
  // Two spaces per depth, then the text, then " #" and the image index. An unnamed group two
  // levels down reads "    Group:  #1": four spaces, the text "Group: " ending in its own space,
  // and the space before the hash.
  out.push_back(std::string(2 * depth, ' ') + tree->GetItemText(item).utf8_string() + " #" +
                std::to_string(tree->GetItemImage(item)));
  // The cookie holds the position of this walk over the children. Each recursion level has its
  // own, so a nested walk cannot disturb the outer one.
  wxTreeItemIdValue cookie;
  // The walk ends at the first invalid id, which a leaf returns at once.
  for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
       c = tree->GetNextChild(item, cookie))
    dump(tree, c, depth + 1, out);
}

// The whole tree from its root item. A tree without a root item gives an empty list, because an
// invalid id must not be asked for its text.
std::vector<std::string> dump(wxTreeCtrl* tree) {
  std::vector<std::string> out;
  if (tree->GetRootItem().IsOk()) dump(tree, tree->GetRootItem(), 0, out);
  return out;
}

// Returned in a ref_ptr so that the new object stays alive until a parent's addChild takes its own
// reference.
template <class T>
osg::ref_ptr<T> node(const std::string& name) {
  osg::ref_ptr<T> n = new T;
  n->setName(name);
  return n;
}

// A geode with one geometry (two texture-coordinate arrays, normals) and a state set holding an
// image-less 2-D texture.
osg::ref_ptr<osg::Geode> texturedGeode() {
  osg::ref_ptr<osg::Geode> geode = node<osg::Geode>("box");
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  // One element per array is enough, as only the presence of an array makes an item. Units 0 and 1
  // become the items "Texture Coordinates: 0" and "Texture Coordinates: 1".
  geometry->setTexCoordArray(0, new osg::Vec2Array(1));
  geometry->setTexCoordArray(1, new osg::Vec2Array(1));
  // With BIND_OVERALL the single normal counts for the whole geometry.
  geometry->setNormalArray(new osg::Vec3Array(1), osg::Array::BIND_OVERALL);
  geode->addDrawable(geometry);
  // The state set belongs to the geode, not to the geometry, so its item is expected beside
  // "Geometry" at the same depth and not below it.
  geode->getOrCreateStateSet()->setTextureAttribute(0, new osg::Texture2D);
  return geode;
}

// Gives each test a fresh panel in a running host frame. The panel is a plain pointer because its
// parent frame destroys it as a child window.
class SceneTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Started());
    // ODE has to be initialised before it is used, so this comes ahead of the scene objects that a
    // test creates.
    dInitODE2(0);
    panel = new SceneTreePanel(host.Frame());
  }
  // Setting the root builds the items, so object mappings that should show in the result are added
  // to the node map before this call.
  std::vector<std::string> show(osg::Node* root) {
    panel->SetSceneRoot(root);
    return dump(panel->GetTree());
  }
  PanelHost host;
  SceneTreePanel* panel = nullptr;
};

TEST_F(SceneTree, ListsNodesByTheRulesOfTheirParents) {
  struct Case {
    const char* what;
    // Keeps the graph alive from the block that builds it until the loop at the end shows it.
    osg::ref_ptr<osg::Group> root;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases;
  {
    // Unnamed and model-root groups under groups hide their subtrees; under a transform the
    // unnamed group is listed.
    osg::ref_ptr<osg::Group> root = node<osg::Group>("SceneRoot");
    osg::ref_ptr<osg::Group> unnamed = new osg::Group;
    unnamed->addChild(node<osg::Geode>("hidden"));
    root->addChild(unnamed);
    // The name alone singles this group out: "plain" in a later test is also a named group under a
    // group, and it is listed.
    osg::ref_ptr<osg::Group> modelRoot = node<osg::Group>("SceneModel_sceneModelRoot");
    modelRoot->addChild(node<osg::Geode>("hidden2"));
    root->addChild(modelRoot);
    osg::ref_ptr<osg::MatrixTransform> transform = node<osg::MatrixTransform>("t");
    // Without a name the expected text is just "Group: ", which together with the image gives two
    // spaces before the hash.
    transform->addChild(new osg::Group);
    root->addChild(transform);
    cases.push_back({"unnamed groups", root,
                     {"Group: SceneRoot #1", "  MatrixTransform: t #8", "    Group:  #1"}});
  }
  {
    // The scene switch has no item of its own; its children sit under its parent, sorted.
    osg::ref_ptr<osg::Group> root = node<osg::Group>("SceneRoot");
    osg::ref_ptr<osg::Switch> sceneSwitch = node<osg::Switch>("scene_switch");
    // Added as b, then a, so that the expected order a, b proves the sorting and not the order of
    // insertion.
    sceneSwitch->addChild(node<osg::MatrixTransform>("b"));
    sceneSwitch->addChild(node<osg::MatrixTransform>("a"));
    root->addChild(sceneSwitch);
    root->addChild(node<osg::Switch>("scene_switch"));  // empty: adds nothing
    // A switch with another name gets an item of its own, so it is the name and not the class that
    // hides "scene_switch".
    root->addChild(node<osg::Switch>("other"));
    cases.push_back({"scene switch", root,
                     {"Group: SceneRoot #1", "  MatrixTransform: a #8", "  MatrixTransform: b #8",
                      "  Switch: other #11"}});
  }
  {
    // A light source lists its light under a group, not under a transform.
    osg::ref_ptr<osg::Group> root = node<osg::Group>("SceneRoot");
    osg::ref_ptr<osg::LightSource> lamp = node<osg::LightSource>("lamp");
    // The number returns in the expected item text, "Light0".
    lamp->getLight()->setLightNum(0);
    root->addChild(lamp);
    osg::ref_ptr<osg::MatrixTransform> transform = node<osg::MatrixTransform>("t");
    osg::ref_ptr<osg::LightSource> inner = node<osg::LightSource>("inner");
    // No state set is given to this light source here, yet one is expected below it, while its
    // light is not listed.
    transform->addChild(inner);
    root->addChild(transform);
    cases.push_back({"lights", root,
                     {"Group: SceneRoot #1", "  LightSource: lamp #10", "    Light0 #10",
                      "  MatrixTransform: t #8", "    LightSource: inner #1",
                      "      StateSet:   #9"}});
  }
  {
    // Geode items: the state set with its texture, the geometry with its arrays.
    osg::ref_ptr<osg::Group> root = node<osg::Group>("SceneRoot");
    root->addChild(texturedGeode());
    cases.push_back({"textures", root,
                     {"Group: SceneRoot #1", "  Geode: box #4", "    Geometry #5", "      Normals #7",
                      "      Texture Coordinates: 0 #6", "      Texture Coordinates: 1 #6",
                      "    StateSet:   #9", "      Texture2D:   #3"}});
  }
  // All cases go through the same panel, so items left over from an earlier graph would also fail
  // the comparison.
  for (const Case& c : cases) EXPECT_EQ(show(c.root.get()), c.expected) << c.what;
  panel->SetSceneRoot(nullptr);
  EXPECT_FALSE(panel->GetTree()->GetRootItem().IsOk());
}

TEST_F(SceneTree, SceneObjectsShowByIconAndBelowTransformsByTextAndRecord) {
  StaticObject table("table");
  StaticObject door("door");
  osg::ref_ptr<osg::Group> root = node<osg::Group>("SceneRoot");
  osg::ref_ptr<osg::Group> plain = node<osg::Group>("plain");
  osg::ref_ptr<osg::MatrixTransform> underGroup = node<osg::MatrixTransform>("tableNode");
  plain->addChild(underGroup);
  osg::ref_ptr<osg::MatrixTransform> holder = node<osg::MatrixTransform>("holder");
  osg::ref_ptr<osg::MatrixTransform> underTransform = node<osg::MatrixTransform>("doorNode");
  holder->addChild(underTransform);
  root->addChild(plain);
  root->addChild(holder);
  // Both nodes are mapped to static objects and get image 21. Under the plain group the item keeps
  // its node text, "MatrixTransform: tableNode"; under the transform it reads "Static Object:
  // door".
  panel->GetNodeMap()->AddMapping(&table, underGroup.get());
  panel->GetNodeMap()->AddMapping(&door, underTransform.get());
  EXPECT_EQ(show(root.get()),
            (std::vector<std::string>{"Group: SceneRoot #1", "  Group: plain #1",
                                      "    MatrixTransform: tableNode #21",
                                      "  MatrixTransform: holder #8",
                                      "    Static Object: door #21"}));
  wxTreeCtrl* tree = panel->GetTree();
  // The search uses the object's name, since the item below the transform no longer shows
  // "doorNode".
  const wxTreeItemId doorItem = FindTreeItemByName(tree, tree->GetRootItem(), "door");
  ASSERT_TRUE(doorItem.IsOk());
  EXPECT_EQ(static_cast<NodeData*>(tree->GetItemData(doorItem))->m_staticObject, &door);

  // Selecting either object's node: the object cannot be made the same object again.
  panel->SelectNode(underGroup.get());
  EXPECT_EQ(panel->GetSelectedNode(), underGroup.get());
  EXPECT_FALSE(panel->GetButton(SceneTreePanel::ID_MAKE_STATIC)->IsEnabled());
  EXPECT_TRUE(panel->GetButton(SceneTreePanel::ID_REMOVE_OBJECT)->IsEnabled());
  panel->SelectNode(underTransform.get());
  EXPECT_FALSE(panel->GetButton(SceneTreePanel::ID_MAKE_STATIC)->IsEnabled());
  // The holder is mapped to no object, so the two buttons swap: it can be made static, and there
  // is nothing to remove.
  panel->SelectNode(holder.get());
  EXPECT_TRUE(panel->GetButton(SceneTreePanel::ID_MAKE_STATIC)->IsEnabled());
  EXPECT_FALSE(panel->GetButton(SceneTreePanel::ID_REMOVE_OBJECT)->IsEnabled());
}

TEST_F(SceneTree, SelectingAnItemWithoutObjectDisablesTheEditButtonsOnly) {
  osg::ref_ptr<osg::Group> root = node<osg::Group>("SceneRoot");
  osg::ref_ptr<osg::Geode> geode = texturedGeode();
  root->addChild(geode);
  show(root.get());
  wxTreeCtrl* tree = panel->GetTree();
  EXPECT_EQ(panel->GetSelectedNode(), root.get());  // the rebuild selects the root
  panel->SelectNode(geode.get());
  for (int id : {SceneTreePanel::ID_SAVE, SceneTreePanel::ID_DELETE, SceneTreePanel::ID_COPY,
                 SceneTreePanel::ID_CUT, SceneTreePanel::ID_MAKE_STATIC})
    EXPECT_TRUE(panel->GetButton(id)->IsEnabled()) << id;
  // "Normals": no object at all.
  wxTreeItemIdValue cookie;
  // The geode is the root's only child, its geometry comes before its state set, and the normals
  // come before the texture coordinates. First children therefore lead to "Normals", which the
  // assertion on the text confirms.
  const wxTreeItemId geodeItem = tree->GetFirstChild(tree->GetRootItem(), cookie);
  const wxTreeItemId geometryItem = tree->GetFirstChild(geodeItem, cookie);
  const wxTreeItemId normals = tree->GetFirstChild(geometryItem, cookie);
  ASSERT_EQ(tree->GetItemText(normals), "Normals");
  tree->SelectItem(normals);
  for (int id : {SceneTreePanel::ID_SAVE, SceneTreePanel::ID_DELETE, SceneTreePanel::ID_COPY,
                 SceneTreePanel::ID_CUT})
    EXPECT_FALSE(panel->GetButton(id)->IsEnabled()) << id;
  // Still on, as it was for the geode selected before: losing the four edit buttons does not
  // affect it.
  EXPECT_TRUE(panel->GetButton(SceneTreePanel::ID_MAKE_STATIC)->IsEnabled());
  // Nothing has been copied or cut in this test, so there is nothing to paste.
  EXPECT_FALSE(panel->GetButton(SceneTreePanel::ID_PASTE)->IsEnabled());
  // The current item follows the selection even to an item that stands for no object.
  EXPECT_EQ(panel->GetCurrentItem(), normals);
}

}  // namespace
}  // namespace tessivotest
