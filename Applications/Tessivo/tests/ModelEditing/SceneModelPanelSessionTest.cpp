// The Scene page in the running editor on the sample kitchen: shown through the notebook, its
// object selection highlights the object in the 3-D view and shows the object's panels in the
// property window; a folder hides both.
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <osg/Switch>

#include "EditorSession.h"
#include "Foundation/OSGHighlighter.h"
#include "ModelEditing/PoiSetPanel.h"
#include "ModelEditing/SceneModelPanel.h"
#include "Scene/MoveableObject.h"
#include "Scene/SceneModel.h"
#include "SceneGraphEditing/MatrixPanel.h"
#include "Shell/CObjectPropWnd.h"
#include "Shell/TreeReselect.h"
#include "Simulation/Simulation.h"

namespace tessivotest {
namespace {

bool Highlighted(OSGHighlighter* highlighter) {
  osg::Switch* node = highlighter->GetOsgNode();
  return node->getNumChildren() > 0 && node->getValue(0);
}

TEST(SceneModelPanelSessionTest, ObjectSelectionHighlightsAndShowsTheObjectPanels) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  wxSceneFrame* frame = editor.Frame();
  SceneModelPanel* page = frame->m_sceneModelPanel;
  SceneModel* scene = frame->GetSimulation()->GetSceneModel();
  ASSERT_GT(scene->GetNumMoveableObjects(), 0u);
  MoveableObject* moveable = scene->GetMoveableObject(0u);
  frame->GetNotebook()->SetSelection(1);
  editor.Pump(3);
  wxTreeCtrl* tree = page->m_objectTree;
  const wxTreeItemId object = FindTreeItemByObject(tree, tree->GetRootItem(), moveable);
  ASSERT_TRUE(object.IsOk());
  tree->SelectItem(object);
  OSGHighlighter* highlighter = frame->m_graphicsWindow->GetHighlighter();
  CObjectPropWnd* window = frame->m_propWnd;
  EXPECT_TRUE(Highlighted(highlighter));
  EXPECT_TRUE(window->GetMatrixPanel()->IsShown());
  EXPECT_EQ(window->GetMatrixPanel()->GetTitle()->GetLabel(), "Moveable Object");
  EXPECT_TRUE(window->GetPoiSetPanel()->IsShown());
  EXPECT_EQ(window->GetPoiSetPanel()->GetObject(), moveable);
  EXPECT_EQ(page->GetSelectedObjectNode(), moveable->GetOsgGraphics());

  // Leaving the page and coming back keeps the object.
  frame->GetNotebook()->SetSelection(0);
  editor.Pump(2);
  frame->GetNotebook()->SetSelection(1);
  editor.Pump(2);
  EXPECT_EQ(ModelObjectOf(page->m_objectData), moveable);

  tree->SelectItem(tree->GetItemParent(object));
  EXPECT_FALSE(Highlighted(highlighter));
  EXPECT_FALSE(window->GetMatrixPanel()->IsShown());
  EXPECT_FALSE(window->GetPoiSetPanel()->IsShown());
  EXPECT_EQ(page->GetSelectedObjectNode(), scene->GetOsgSceneModelRoot());
}

}  // namespace
}  // namespace tessivotest
