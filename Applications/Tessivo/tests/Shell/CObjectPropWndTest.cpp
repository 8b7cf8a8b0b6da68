// The property window: its panels in their fixed order, all hidden at first, and the show
// operations that leave exactly the fitting panels visible.
#include <wx/button.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <osg/Shader>

#include "EditorSession.h"
#include "MaterialEditing/MaterialEditorPanel.h"
#include "MaterialEditing/ShaderPanel.h"
#include "ModelEditing/DofChainPanel.h"
#include "ModelEditing/PoiSetPanel.h"
#include "Scene/MoveableObject.h"
#include "Scene/SceneModel.h"
#include "SceneGraphEditing/GroupEditorPanel.h"
#include "SceneGraphEditing/MatrixPanel.h"
#include "Shell/CObjectPropWnd.h"
#include "Simulation/Simulation.h"

namespace tessivotest {
namespace {

// The visible panels, top to bottom.
std::vector<wxWindow*> Visible(CObjectPropWnd* window) {
  // Walks the sizer and not GetPanels, so the result is in layout order. IsShown reads the panel's
  // own flag, whether or not its parents are on screen, and sizer items without a window are
  // passed over.
  std::vector<wxWindow*> shown;
  for (wxSizerItem* item : window->GetScrolledWindow()->GetSizer()->GetChildren())
    if (item->GetWindow() && item->GetWindow()->IsShown()) shown.push_back(item->GetWindow());
  return shown;
}

TEST(CObjectPropWnd, HoldsEveryPanelHiddenInItsOrderWithItsCaption) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  CObjectPropWnd* window = editor.Frame()->m_propWnd;
  // One caption for each entry of GetPanels, in that order. An empty string is checked too: that
  // panel must have no label.
  const char* captions[] = {"",
                            "Texture Editor",
                            "Create CubeMap",
                            "Geometry Editor",
                            "Geode Editor",
                            "Group Editor",
                            "",
                            "Group Editor",
                            "Group Editor",
                            "Matrix Dialog",
                            "",
                            "Fragment Program",
                            "",
                            "",
                            "Texture Editor",
                            "",
                            "",
                            "POI Sets",
                            "DoF Chains"};
  const std::vector<wxWindow*> panels = window->GetPanels();
  // Stops the test on a different count, since the loop below would otherwise read past the end of
  // the captions.
  ASSERT_EQ(panels.size(), 19u);
  for (size_t i = 0; i < panels.size(); ++i) {
    EXPECT_EQ(panels[i]->GetParent(), window->GetScrolledWindow()) << i;
    EXPECT_EQ(panels[i]->GetLabel(), captions[i]) << i;
    EXPECT_FALSE(panels[i]->IsShown()) << i;
  }
  EXPECT_EQ(window->GetSceneTreePanel(), editor.Frame()->m_sceneTreePanel);

  // Top to bottom when several show: the matrix panel above the point-of-interest panel above
  // the degree-of-freedom panel, all below the material and group panels.
  std::vector<wxWindow*> order;
  // Takes every sizer item unfiltered, hidden panels included, so the positions checked below are
  // places in the full layout. A spacer would add an entry and break the count of 19.
  for (wxSizerItem* item : window->GetScrolledWindow()->GetSizer()->GetChildren())
    order.push_back(item->GetWindow());
  ASSERT_EQ(order.size(), 19u);
  EXPECT_EQ(order.front(), window->GetMaterialPanel());
  EXPECT_EQ(order[5], window->GetGroupPanel());
  EXPECT_EQ(order[6], window->GetMatrixPanel());
  EXPECT_EQ(order[17], window->GetPoiSetPanel());
  EXPECT_EQ(order[18], window->GetDofChainPanel());
}

TEST(CObjectPropWnd, EachSelectionShowsOnlyItsPanels) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  CObjectPropWnd* window = editor.Frame()->m_propWnd;
  SceneModel* scene = editor.Frame()->GetSimulation()->GetSceneModel();
  // Both counts are asserted before object 0 of each kind is fetched, so a scene without one ends
  // the test here.
  ASSERT_GT(scene->GetNumStaticObjects(), 0u);
  ASSERT_GT(scene->GetNumMoveableObjects(), 0u);
  StaticObject* table = scene->GetStaticObject(0);
  MoveableObject* door = scene->GetMoveableObject(0);

  // The comparison with Visible is exact: a panel left over, a missing one or a different order
  // from top to bottom each fail it.
  window->ShowStaticObject(table);
  EXPECT_EQ(Visible(window),
            (std::vector<wxWindow*>{window->GetMatrixPanel(), window->GetPoiSetPanel()}));
  EXPECT_EQ(window->GetMatrixPanel()->GetTitle()->GetLabel(), "Static Object");
  EXPECT_EQ(window->GetMatrixPanel()->GetStaticObject(), table);
  EXPECT_EQ(window->GetMatrixPanel()->GetSceneTreePanel(), editor.Frame()->m_sceneTreePanel);
  EXPECT_EQ(window->GetPoiSetPanel()->GetObject(), table);

  // Called with the static object's panels still up, so it has to replace that selection by
  // itself. The matrix and point-of-interest panels are reused: the title changes from "Static
  // Object" to "Moveable Object" and the object from table to door.
  window->ShowMoveableObject(door);
  EXPECT_EQ(Visible(window),
            (std::vector<wxWindow*>{window->GetMatrixPanel(), window->GetPoiSetPanel(),
                                    window->GetDofChainPanel()}));
  EXPECT_EQ(window->GetMatrixPanel()->GetTitle()->GetLabel(), "Moveable Object");
  EXPECT_EQ(window->GetPoiSetPanel()->GetObject(), door);
  EXPECT_EQ(window->GetDofChainPanel()->GetObject(), door);
  // The panel lists the door's chains with the root selected, ready to add a chain.
  wxTreeCtrl* chains = window->GetDofChainPanel()->GetTree();
  EXPECT_EQ(chains->GetSelection(), chains->GetRootItem());
  // With false, GetChildrenCount leaves out deeper levels, so each chain counts once however many
  // entries lie below it.
  EXPECT_EQ(chains->GetChildrenCount(chains->GetRootItem(), false), door->GetNumDofChains());
  EXPECT_EQ(window->GetDofChainPanel()->GetAddButton()->GetLabel(), "Add Chain");
  EXPECT_TRUE(window->GetDofChainPanel()->GetAddButton()->IsEnabled());

  // The reference held here keeps the shader alive while the panel shows it, up to the end of the
  // test.
  osg::ref_ptr<osg::Shader> shader = new osg::Shader(osg::Shader::FRAGMENT);
  window->ShowShader(shader.get());
  // The three panels of the moveable object must be gone, although nothing hid them between the
  // two calls.
  EXPECT_EQ(Visible(window), std::vector<wxWindow*>{window->GetShaderPanel()});
  EXPECT_EQ(window->GetShaderPanel()->GetShader(), shader.get());

  // Leaves the window as it was at start-up, with no panel visible.
  window->HideAllPanels();
  EXPECT_TRUE(Visible(window).empty());
}

}  // namespace
}  // namespace tessivotest
