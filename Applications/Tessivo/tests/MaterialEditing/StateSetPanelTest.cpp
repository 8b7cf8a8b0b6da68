// The state-set panel in the running editor on a private display, over a small scene built here:
// each button adds its attribute to the selected state set (textures at the free units) and the
// state set's items in the scene tree are rebuilt at once; the mouse-only buttons ignore the
// keyboard; the texture items then show their panels, whose samplers appear in the tree.
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Material>
#include <osg/Program>
#include <osg/StateSet>
#include <osg/TexGen>
#include <osg/Texture2D>
#include <osg/Texture3D>
#include <osg/TextureCubeMap>

#include "EditorSession.h"
#include "MaterialEditing/StateSetPanel.h"
#include "MaterialEditing/TextureEditPanel.h"
#include "MaterialEditing/UniformPanel.h"
#include "ModalScript.h"
#include "PanelHost.h"
#include "SceneGraphEditing/AddUniformDlg.h"
#include "Shell/CObjectPropWnd.h"
#include "Shell/NodeData.h"
#include "Shell/SceneTreeCommands.h"
#include "Shell/SceneTreePanel.h"
#include "Shell/wxSceneFrame.h"

namespace tessivotest {
namespace {

// The first item below `parent` (pre-order) whose record passes the test.
template <class Test>
wxTreeItemId FindItem(wxTreeCtrl* tree, const wxTreeItemId& parent, Test test) {
  // The cookie holds the position among one parent's children, and wxTreeCtrl needs the same one
  // passed to each GetNextChild call. Each level of the recursion has its own, so searching below
  // a child does not disturb the walk over its siblings.
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
       child = tree->GetNextChild(parent, cookie)) {
    // The cast is unchecked, so an item's data has to be a NodeData. An item without data is not
    // tested, but the search still goes on below it.
    auto* data = static_cast<NodeData*>(tree->GetItemData(child));
    if (data && test(*data)) return child;
    // The child itself is tested first, then what lies below it, then its next sibling, which is
    // what makes the result the first match in pre-order. `parent` itself is not tested.
    const wxTreeItemId below = FindItem(tree, child, test);
    if (below.IsOk()) return below;
  }
  // An invalid id stands for "not found", so callers check IsOk() before they use the result.
  return wxTreeItemId();
}

// Labels of the direct children only, in tree order. Comparing the result with a list therefore
// checks the number and order of the items too, while the shaders below a program item need a
// second call on that item.
std::vector<std::string> ChildTexts(wxTreeCtrl* tree, const wxTreeItemId& item) {
  std::vector<std::string> texts;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
       child = tree->GetNextChild(item, cookie))
    texts.push_back(tree->GetItemText(child).utf8_string());
  return texts;
}

// Hands a bare mouse event straight to the button's handler, so what the handler did can be
// checked as soon as this returns. ProcessEvent does not fill in the event's source itself, hence
// SetEventObject.
void Mouse(wxWindow* button, wxEventType type) {
  wxMouseEvent event(type);
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

// Each test gets a fresh editor with one geode, "box", whose state set "look" starts empty and is
// selected. Tests act on the panel's buttons and compare the state set with the items below
// `item`.
class StateSetPanelInEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps googletest from running the test body, so the body does not
    // meet the null `tree` and `panel`.
    ASSERT_TRUE(editor.Start({}));
    stateSet = new osg::StateSet;
    stateSet->setName("look");
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->setName("box");
    geode->setStateSet(stateSet.get());
    editor.View()->GetSceneRoot()->addChild(geode.get());
    // The geode went into the scene graph directly, so the tree is rebuilt here, before
    // SelectStateSet looks for the item.
    editor.Frame()->UpdateSceneTree();
    tree = editor.Frame()->m_sceneTreePanel->GetTree();
    panel = editor.Frame()->m_propWnd->GetStateSetPanel();
    // Comes last because it uses both `tree` and `panel`.
    SelectStateSet();
  }

  // Finds the item afresh and stores it in `item`. Call it again after UpdateSceneTree, since an
  // id taken before a rebuild may name a deleted item.
  void SelectStateSet() {
    // The item is matched by the state set's address, not its label, so renaming the state set or
    // adding others with the same name does not matter.
    item = FindItem(tree, tree->GetRootItem(),
                    [&](const NodeData& d) { return d.m_stateSet == stateSet.get(); });
    ASSERT_TRUE(item.IsOk());
    tree->SelectItem(item);
    // Which panel is shown is checked only after the editor has been pumped; the later tests do
    // the same after selecting an item.
    editor.Pump(2);
    ASSERT_TRUE(panel->IsShown());
    ASSERT_EQ(panel->GetStateSet(), stateSet.get());
  }

  // Declared first and so destroyed last: the test's own reference to the state set goes before
  // the editor does. `tree` and `panel` are borrowed from the editor's frame and must not be
  // deleted here.
  EditorSession editor;
  osg::ref_ptr<osg::StateSet> stateSet;
  wxTreeCtrl* tree = nullptr;
  StateSetPanel* panel = nullptr;
  wxTreeItemId item;
};

TEST_F(StateSetPanelInEditor, AddsEachAttributeAndRebuildsTheStateSetsItems) {
  EXPECT_EQ(panel->GetNameField()->GetValue(), "look");
  EXPECT_EQ(panel->GetItem(), item);

  // Four presses fill four units in the order of the calls: 2-D textures at 0 and 1, the cube map
  // at 2, the 3-D texture at 3. The cube-map button answers a button command, the others a mouse
  // press.
  Mouse(panel->Get2DTextureButton(), wxEVT_LEFT_DOWN);
  Mouse(panel->Get2DTextureButton(), wxEVT_LEFT_DOWN);
  Send(panel->GetCubemapButton(), wxEVT_BUTTON);
  Mouse(panel->Get3DTextureButton(), wxEVT_LEFT_DOWN);
  const osg::StateSet::TextureAttributeList& units = stateSet->getTextureAttributeList();
  ASSERT_EQ(units.size(), 4u);
  for (unsigned unit : {0u, 1u}) {
    auto* texture = dynamic_cast<osg::Texture2D*>(
        stateSet->getTextureAttribute(unit, osg::StateAttribute::TEXTURE));
    ASSERT_NE(texture, nullptr) << unit;
    EXPECT_EQ(texture->getWrap(osg::Texture::WRAP_S), osg::Texture::REPEAT);
    EXPECT_EQ(texture->getWrap(osg::Texture::WRAP_T), osg::Texture::REPEAT);
    // A new 2-D texture has an image object, but an empty one of width 0. The cube map below has
    // no image at all for its first face.
    ASSERT_NE(texture->getImage(), nullptr);
    EXPECT_EQ(texture->getImage()->s(), 0);
    EXPECT_EQ(stateSet->getTextureMode(unit, GL_TEXTURE_2D), osg::StateAttribute::ON);
  }
  auto* cubeMap = dynamic_cast<osg::TextureCubeMap*>(
      stateSet->getTextureAttribute(2, osg::StateAttribute::TEXTURE));
  ASSERT_NE(cubeMap, nullptr);
  EXPECT_EQ(cubeMap->getWrap(osg::Texture::WRAP_R), osg::Texture::CLAMP);
  EXPECT_EQ(cubeMap->getFilter(osg::Texture::MIN_FILTER), osg::Texture::LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(cubeMap->getFilter(osg::Texture::MAG_FILTER), osg::Texture::LINEAR);
  EXPECT_EQ(cubeMap->getImage(0), nullptr);
  EXPECT_EQ(stateSet->getTextureMode(2, GL_TEXTURE_CUBE_MAP), 3u);
  auto* volume =
      dynamic_cast<osg::Texture3D*>(stateSet->getTextureAttribute(3, osg::StateAttribute::TEXTURE));
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->getWrap(osg::Texture::WRAP_S), osg::Texture::REPEAT);
  EXPECT_EQ(volume->getWrap(osg::Texture::WRAP_R), osg::Texture::CLAMP);

  Mouse(panel->GetColorButton(), wxEVT_LEFT_DOWN);
  Send(panel->GetProgramButton(), wxEVT_BUTTON);
  Send(panel->FindWindow(StateSetPanel::ID_BLEND_FUNCTION), wxEVT_BUTTON);
  EXPECT_NE(dynamic_cast<osg::Material*>(stateSet->getAttribute(osg::StateAttribute::MATERIAL)),
            nullptr);
  // getMode also gives INHERIT for a mode the state set does not hold, so this shows that adding a
  // colour leaves GL_COLOR_MATERIAL unset.
  EXPECT_EQ(stateSet->getMode(GL_COLOR_MATERIAL), osg::StateAttribute::INHERIT);
  auto* program = dynamic_cast<osg::Program*>(stateSet->getAttribute(osg::StateAttribute::PROGRAM));
  ASSERT_NE(program, nullptr);
  ASSERT_EQ(program->getNumShaders(), 2u);
  EXPECT_EQ(program->getShader(0)->getType(), osg::Shader::VERTEX);
  EXPECT_EQ(program->getShader(1)->getType(), osg::Shader::FRAGMENT);
  EXPECT_TRUE(program->getShader(0)->getShaderSource().empty());
  auto* blend =
      dynamic_cast<osg::BlendFunc*>(stateSet->getAttribute(osg::StateAttribute::BLENDFUNC));
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->getSource(), static_cast<GLenum>(GL_SRC_ALPHA));
  EXPECT_EQ(blend->getDestinationAlpha(), static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
  // An attribute's override value is stored apart from its mode: here the value is 0 while
  // GL_BLEND is ON. getAttributePair can return null, which the assertion on `blend` has ruled
  // out.
  EXPECT_EQ(stateSet->getAttributePair(osg::StateAttribute::BLENDFUNC)->second, 0u);
  EXPECT_EQ(stateSet->getMode(GL_BLEND), osg::StateAttribute::ON);
  EXPECT_EQ(stateSet->getRenderingHint(), osg::StateSet::TRANSPARENT_BIN);

  // A second colour replaces the first; the state set's item kept its identity throughout.
  osg::StateAttribute* firstColour = stateSet->getAttribute(osg::StateAttribute::MATERIAL);
  Mouse(panel->GetColorButton(), wxEVT_LEFT_DOWN);
  // `firstColour` is compared as an address only; the material it pointed to may be gone once it
  // is replaced.
  EXPECT_NE(stateSet->getAttribute(osg::StateAttribute::MATERIAL), firstColour);
  EXPECT_EQ(tree->GetItemText(item), "StateSet:  look");
  // The program was added before the blend function but is listed after it, so the items do not
  // follow the order of the clicks. Two colour presses leave one "Color", and the textures follow
  // by unit, 0 to 3.
  const std::vector<std::string> expected = {"Color",        "Blend Function", "GLSL Program",
                                             "Texture2D:  ", "Texture2D:  ",   "TextureCubeMap",
                                             "Texture3D"};
  EXPECT_EQ(ChildTexts(tree, item), expected);
  wxTreeItemIdValue cookie;
  // Steps to the third child: Color, Blend Function, then GLSL Program.
  wxTreeItemId programItem = tree->GetFirstChild(item, cookie);
  programItem = tree->GetNextChild(item, cookie);
  programItem = tree->GetNextChild(item, cookie);
  EXPECT_EQ(ChildTexts(tree, programItem),
            (std::vector<std::string>{"Vertex Shader", "Fragment Shader"}));

  // The texture added last sits at the first unit free again.
  stateSet->removeTextureAttribute(1, osg::StateAttribute::TEXTURE);
  // Units 0, 2 and 3 are still taken, so the new texture must fill the gap at 1 and not go to 4.
  Mouse(panel->Get2DTextureButton(), wxEVT_LEFT_DOWN);
  EXPECT_NE(
      dynamic_cast<osg::Texture2D*>(stateSet->getTextureAttribute(1, osg::StateAttribute::TEXTURE)),
      nullptr);
}

TEST_F(StateSetPanelInEditor, MouseOnlyButtonsIgnoreTheKeyboardAndNamingKeepsTheItemLabel) {
  // A click command, as the space bar gives, adds nothing through these four buttons, and the
  // uniform dialog opens neither on a click nor on the button going down.
  ModalScript noDialog({});
  // `noDialog` has no steps, so no dialog is expected to open anywhere in this test.
  Mouse(panel->GetUniformButton(), wxEVT_LEFT_DOWN);
  for (wxButton* button : {panel->Get2DTextureButton(), panel->Get3DTextureButton(),
                           panel->GetColorButton(), panel->GetUniformButton()})
    Send(button, wxEVT_BUTTON);
  // The uniform button acts when the button is released, the others when pressed.
  Mouse(panel->Get2DTextureButton(), wxEVT_LEFT_UP);
  Mouse(panel->GetColorButton(), wxEVT_LEFT_UP);
  EXPECT_TRUE(stateSet->getTextureAttributeList().empty());
  EXPECT_TRUE(stateSet->getAttributeList().empty());
  EXPECT_TRUE(stateSet->getUniformList().empty());
  EXPECT_TRUE(ChildTexts(tree, item).empty());

  panel->GetNameField()->ChangeValue("");
  // ChangeValue sends no text event, so the name reaches the state set through this button. The
  // tree label is not refreshed by it and still reads "look" while the name is empty.
  Send(panel->FindWindow(StateSetPanel::ID_NAME), wxEVT_BUTTON);
  EXPECT_EQ(stateSet->getName(), "");
  EXPECT_EQ(tree->GetItemText(item), "StateSet:  look");
  panel->GetNameField()->ChangeValue(wxString::FromUTF8("glänzend"));
  Send(panel->FindWindow(StateSetPanel::ID_NAME), wxEVT_BUTTON);
  EXPECT_EQ(stateSet->getName(), "glänzend");
}

TEST_F(StateSetPanelInEditor, ATextureItemShowsItsPanelAndItsSamplerReachesTheTree) {
  Mouse(panel->GetColorButton(), wxEVT_LEFT_DOWN);
  Mouse(panel->Get2DTextureButton(), wxEVT_LEFT_DOWN);
  auto* texture =
      dynamic_cast<osg::Texture2D*>(stateSet->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
  ASSERT_NE(texture, nullptr);
  // Searching below `item` for the texture's address is exact; the label of a texture without a
  // file name is only "Texture2D:  ".
  const wxTreeItemId textureItem =
      FindItem(tree, item, [&](const NodeData& d) { return d.m_stateAttribute == texture; });
  ASSERT_TRUE(textureItem.IsOk());
  tree->SelectItem(textureItem);
  editor.Pump(2);
  TextureEditPanel* texturePanel = editor.Frame()->m_propWnd->GetTexturePanel();
  ASSERT_TRUE(texturePanel->IsShown());
  EXPECT_EQ(texturePanel->GetTexture(), texture);
  EXPECT_EQ(texturePanel->GetStateSet(), stateSet.get());
  EXPECT_EQ(texturePanel->GetUnitField()->GetValue(), "0");

  // The answer is queued before the click because the chooser asks for it while the click is
  // handled. The path is relative, so the test depends on the working directory.
  editor.Asker().AnswerFiles({"Data/Tessivo/Textures/checker.png"});
  Send(texturePanel->FindWindow(TextureEditPanel::ID_SELECT), wxEVT_BUTTON);
  ASSERT_NE(texture->getImage(), nullptr);
  EXPECT_EQ(texture->getImage()->t(), 128);
  editor.Asker().AnswerTexts({"diffuseMap"});
  Send(texturePanel->FindWindow(TextureEditPanel::ID_SAMPLER), wxEVT_BUTTON);
  editor.Pump(2);
  // Searches from the root instead of using `item`, whose id dates from before the rebuild.
  const wxTreeItemId rebuilt = FindItem(
      tree, tree->GetRootItem(), [&](const NodeData& d) { return d.m_stateSet == stateSet.get(); });
  ASSERT_TRUE(rebuilt.IsOk());
  // The whole tree was rebuilt, which sorts the items.
  EXPECT_EQ(ChildTexts(tree, rebuilt),
            (std::vector<std::string>{"Color", "Texture2D:  Data/Tessivo/Textures/checker.png",
                                      "Uniform:  diffuseMap"}));
}

TEST_F(StateSetPanelInEditor, TheUniformButtonOpensTheDialogOnTheStateSetAndRebuildsTheItems) {
  std::string title;
  osg::StateSet* target = nullptr;
  // One step for each opening of the dialog; its return value serves as the dialog's result. The
  // lambdas write to `title` and `target`, which are declared before the script and so outlive it.
  ModalScript script({[&](wxDialog* dialog) {
                        auto* uniforms = dynamic_cast<AddUniformDlg*>(dialog);
                        // The cast makes this return an int like GetReturnCode() below, as a
                        // lambda's deduced return type must be the same in every return. With a
                        // wrong dialog, `title` stays empty and the checks after the click fail.
                        if (!uniforms) return static_cast<int>(wxID_CANCEL);
                        title = dialog->GetTitle().utf8_string();
                        target = uniforms->m_stateSet;
                        uniforms->GetTypeBox()->SetSelection(AddUniformDlg::Float3);
                        uniforms->GetNameField()->ChangeValue("shine");
                        Send(dialog->FindWindow(wxID_OK), wxEVT_BUTTON);
                        return dialog->GetReturnCode();
                      },
                      [&](wxDialog*) -> int {
                        // Cancelled: the items are rebuilt all the same.
                        return wxID_CANCEL;
                      }});
  Mouse(panel->GetUniformButton(), wxEVT_LEFT_UP);
  EXPECT_EQ(title, "Add GLSL Uniform");
  EXPECT_EQ(target, stateSet.get());
  osg::Uniform* shine = stateSet->getUniform("shine");
  ASSERT_NE(shine, nullptr);
  EXPECT_EQ(shine->getType(), osg::Uniform::FLOAT_VEC3);
  EXPECT_EQ(ChildTexts(tree, item), std::vector<std::string>{"Uniform:  shine"});

  // Kept to tell a rebuilt item from an untouched one: after the cancelled dialog the label is the
  // same, so only a changed id shows that the items were made again.
  const wxTreeItemId before = tree->GetLastChild(item);
  Mouse(panel->GetUniformButton(), wxEVT_LEFT_UP);
  EXPECT_EQ(script.Opened(), 2);
  EXPECT_EQ(stateSet->getUniformList().size(), 1u);
  EXPECT_EQ(ChildTexts(tree, item), std::vector<std::string>{"Uniform:  shine"});
  EXPECT_NE(tree->GetLastChild(item), before);

  // The new uniform's item shows it in the uniform panel.
  tree->SelectItem(tree->GetLastChild(item));
  editor.Pump(2);
  UniformPanel* uniformPanel = editor.Frame()->m_propWnd->GetUniformPanel();
  ASSERT_TRUE(uniformPanel->IsShown());
  EXPECT_EQ(uniformPanel->GetUniform(), shine);
  EXPECT_EQ(uniformPanel->GetTypeLabel()->GetLabel(), "float vec3");
}

TEST_F(StateSetPanelInEditor, APastedTextureGoesToTheFirstUnitWithoutTextureAttributes) {
  // Unit 0 holds a texture-coordinate generation only, unit 1 a texture.
  stateSet->setTextureAttribute(0, new osg::TexGen);
  osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D;
  stateSet->setTextureAttributeAndModes(1, texture.get());
  // The textures were set on the state set directly, so the tree has to be rebuilt and `item`
  // found again before the texture's item can be selected.
  editor.Frame()->UpdateSceneTree();
  SelectStateSet();
  const wxTreeItemId textureItem =
      FindItem(tree, item, [&](const NodeData& d) { return d.m_stateAttribute == texture.get(); });
  ASSERT_TRUE(textureItem.IsOk());
  tree->SelectItem(textureItem);
  wxCommandEvent command;
  // The handlers are called directly with a blank event, so the tree's selection decides what they
  // act on: the texture for the copy, then the state set for the paste.
  editor.Frame()->m_treeCommands->OnCopyItem(command);
  tree->SelectItem(item);
  editor.Frame()->m_treeCommands->OnPasteItem(command);
  // Units 0, 1 and 2. The TexGen alone makes unit 0 count as taken, although asking it for a
  // TEXTURE still gives null, so the paste lands on 2.
  ASSERT_EQ(stateSet->getTextureAttributeList().size(), 3u);
  auto* pasted =
      dynamic_cast<osg::Texture2D*>(stateSet->getTextureAttribute(2, osg::StateAttribute::TEXTURE));
  ASSERT_NE(pasted, nullptr);
  // Pasting makes a new texture object instead of sharing the copied one between two units.
  EXPECT_NE(pasted, texture.get());
  EXPECT_EQ(stateSet->getTextureAttribute(0, osg::StateAttribute::TEXTURE), nullptr);
}

}  // namespace
}  // namespace tessivotest
