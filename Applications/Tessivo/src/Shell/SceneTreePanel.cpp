// The scene tree panel's controls, its selection and the property routing, and the mapping of a
// loaded scene's objects onto its nodes.
#include "Shell/SceneTreePanel.h"

#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>
#include <osg/Billboard>
#include <osg/Geode>
#include <osg/LOD>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/PagedLOD>
#include <osg/Sequence>
#include <osg/Shader>
#include <osg/Switch>
#include <osg/Texture2D>
#include <osg/Texture3D>
#include <osg/TextureCubeMap>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/OSGHighlighter.h"
#include "MaterialEditing/CubeMapPanel.h"
#include "MaterialEditing/TextureEditPanel.h"
#include "Scene/MoveableObject.h"
#include "Scene/SceneModel.h"
#include "Scene/StaticObject.h"
#include "Shell/CObjectPropWnd.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/NodeData.h"
#include "Shell/ObjectDragger.h"
#include "Shell/PickModeHandler.h"
#include "Shell/wxSceneFrame.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"

wxBEGIN_EVENT_TABLE(SceneTreePanel, wxPanel)
    EVT_TREE_SEL_CHANGED(SceneTreePanel::ID_TREE, SceneTreePanel::OnSelChanged)
        EVT_TREE_ITEM_EXPANDING(SceneTreePanel::ID_TREE, SceneTreePanel::OnItemExpanding)
            wxEND_EVENT_TABLE()

                namespace {
  // The tree's images, in index order.
  const char* const kTreeImages[] = {
      "blank",    "group",  "colorsmall", "texture",       "geode",      "geometry",
      "texcoord", "normal", "transform",  "stateset",      "lightbulb",  "switchnode",
      "program",  "shader", "uniform",    "animationpath", "billboard",  "sequence",
      "lod",      "camera", "pagedlod",   "staticobj",     "moveableobj"};

  // One button of the grid; image is a bare file name that iconBitmap completes, so "add" becomes
  // icons/add.png.
  struct ButtonSpec {
    int id;
    const char* image;
    const char* tooltip;
  };

  // The order here is the order on screen: with six columns, Add to Cut fill the first row and the
  // three scene object buttons start the second.
  const ButtonSpec kButtons[] = {
      {SceneTreePanel::ID_ADD, "add", "Add a material, group, geometry, etc"},
      {SceneTreePanel::ID_SAVE, "savenode", "Save selected item and children"},
      {SceneTreePanel::ID_COPY, "copy", "Copy selected item and children"},
      {SceneTreePanel::ID_PASTE, "paste", "Paste"},
      {SceneTreePanel::ID_DELETE, "delete", "Delete Select Item and all children"},
      {SceneTreePanel::ID_CUT, "cut", "Delete selected item, but keep children"},
      {SceneTreePanel::ID_MAKE_STATIC, "staticobj", "Make Static Object"},
      {SceneTreePanel::ID_MAKE_MOVEABLE, "moveableobj", "Make Moveable Object"},
      {SceneTreePanel::ID_REMOVE_OBJECT, "removeobj", "Remove Halvora Object from 3D model"}};

  // The path is relative, so it depends on the working directory, and wxWidgets needs its PNG
  // handler registered before the first call.
  wxBitmap iconBitmap(const char* name) {
    return wxBitmap(wxString("icons/") + name + ".png", wxBITMAP_TYPE_PNG);
  }

  // Every node below `node` (itself first, then children in order) whose name is `name`.
  void collectNamed(osg::Node * node, const std::string& name, std::vector<osg::Node*>& found) {
    // The node is tested before its children, so the front of the list is the first match in
    // pre-order. A node with two parents is visited, and listed, once for each.
    if (node->getName() == name) found.push_back(node);
    if (osg::Group* group = node->asGroup())
      for (unsigned i = 0; i < group->getNumChildren(); ++i)
        collectNamed(group->getChild(i), name, found);
  }

  // Every item from `item` on whose node is `node`: an item, its following siblings (each with
  // everything below it), then its children.
  void collectItems(wxTreeCtrl * tree, const wxTreeItemId& item, osg::Node* node,
                    std::vector<wxTreeItemId>& found) {
    // An invalid id marks the end of a sibling chain or an item without children, and ends the
    // recursion in both directions.
    if (!item.IsOk()) return;
    const NodeData* data = static_cast<const NodeData*>(tree->GetItemData(item));
    if (data && data->m_node == node) found.push_back(item);
    // For a root with children A and B, where A has a child A1, the visiting order is root, A, B,
    // A1. SelectNode takes the first hit, so swapping the two calls would change which item it
    // selects for a node that is listed twice.
    collectItems(tree, tree->GetNextSibling(item), node, found);
    wxTreeItemIdValue cookie;
    collectItems(tree, tree->GetFirstChild(item, cookie), node, found);
  }

  // Null while there is no main frame. ShowItemProperties checks for that once; showNodeProperties
  // and ShowStateAttribute use the result unchecked and must run only after that check.
  CObjectPropWnd* propertyWindow() { return g_sceneFrame ? g_sceneFrame->m_propWnd : nullptr; }

}  // namespace

SceneTreePanel::SceneTreePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      m_nodeMap(new NodeDataMap) {
  CreateControls();
  // Needs the sizer that CreateControls sets, and keeps the window from shrinking below the size
  // its controls need.
  GetSizer()->SetSizeHints(this);
}

SceneTreePanel::~SceneTreePanel() = default;

void SceneTreePanel::CreateControls() {
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  SetSizer(sizer);
  m_tree = new wxTreeCtrl(this, ID_TREE, wxDefaultPosition, wxDefaultSize,
                          wxTR_HAS_BUTTONS | wxTR_SINGLE, wxDefaultValidator, "treeCtrl");
  // The two calls fix the width at 250 and leave the height free from 600 upwards, as -1 sets no
  // limit.
  m_tree->SetMinSize(wxSize(250, 600));
  m_tree->SetMaxSize(wxSize(250, -1));
  sizer->Add(m_tree, 1, wxEXPAND | wxALL, 5);

  wxGridSizer* grid = new wxGridSizer(2, 6, 0, 0);
  sizer->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  for (const ButtonSpec& spec : kButtons) {
    wxBitmapButton* button =
        new wxBitmapButton(this, spec.id, iconBitmap(spec.image), wxDefaultPosition, wxSize(40, 40),
                           wxBU_AUTODRAW, wxDefaultValidator, "button");
    button->SetToolTip(wxGetTranslation(spec.tooltip));
    // Only Delete carries a border, 5 pixels on its right side, where Cut follows in the row.
    grid->Add(
        button, 0,
        wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | (spec.id == ID_DELETE ? wxRIGHT : 0),
        spec.id == ID_DELETE ? 5 : 0);
  }
  // The lookups search the child windows, so they must come after the loop. The pointers do not
  // own the buttons; wxWidgets deletes those with the panel.
  m_saveButton = GetButton(ID_SAVE);
  m_copyButton = GetButton(ID_COPY);
  m_pasteButton = GetButton(ID_PASTE);
  m_deleteButton = GetButton(ID_DELETE);
  m_staticButton = GetButton(ID_MAKE_STATIC);
  m_cutButton = GetButton(ID_CUT);
  m_moveableButton = GetButton(ID_MAKE_MOVEABLE);
  m_removeButton = GetButton(ID_REMOVE_OBJECT);
  // Nothing can be pasted until something was copied.
  m_pasteButton->Disable();

  // An image's index is its place in kTreeImages, which therefore has to match the Icon enum entry
  // by entry: "blank" is 0 and IconBlank, "moveableobj" is 22 and IconMoveableObject. A new icon
  // has to go into both at the same place.
  wxImageList* images = new wxImageList(22, 22, false);
  for (const char* name : kTreeImages) images->Add(iconBitmap(name));
  // Assign, unlike SetImageList, hands the list to the tree control, which deletes it.
  m_tree->AssignImageList(images);
  Layout();
}

wxBitmapButton* SceneTreePanel::GetButton(int id) const {
  // The cast gives null for an unknown id and also for a child that is no bitmap button, such as
  // ID_TREE.
  return dynamic_cast<wxBitmapButton*>(FindWindow(id));
}

void SceneTreePanel::SetSceneRoot(osg::Node* root) {
  // The new root has to be stored first, because RebuildTree reads it from the member.
  m_sceneRoot = root;
  RebuildTree();
}

NodeData* SceneTreePanel::GetSelectedNodeData() const {
  const wxTreeItemId item = m_tree->GetSelection();
  // The static cast relies on every item's data being a NodeData; another data class on an item
  // would break it and the other casts of this kind.
  return item.IsOk() ? static_cast<NodeData*>(m_tree->GetItemData(item)) : nullptr;
}

osg::Node* SceneTreePanel::GetSelectedNode() const {
  const NodeData* data = GetSelectedNodeData();
  return data ? data->m_node : nullptr;
}

void SceneTreePanel::SelectNode(osg::Node* node) {
  if (!node) return;
  std::vector<wxTreeItemId> found;
  collectItems(m_tree, m_tree->GetRootItem(), node, found);
  // Selecting the item raises the selection event, so OnSelChanged also highlights the node and
  // shows its properties.
  if (!found.empty()) m_tree->SelectItem(found.front());
}

void SceneTreePanel::MapSceneObjects(osg::Node* loaded) {
  // The error call ends the process, so the code below uses the node without a further check.
  if (!loaded) KestrumObject::SimLogError("0743");
  // Mappings of the previous scene go first, as their nodes do not belong to the loaded one.
  m_nodeMap->Clear();
  SceneModel* scene = CVantorLibrary::Instance().GetSimulation()->GetSceneModel();
  std::vector<KestrumNode*> objects;
  for (unsigned i = 0; i < scene->GetNumMoveableObjects(); ++i)
    objects.push_back(scene->GetMoveableObject(i));
  for (unsigned i = 0; i < scene->GetNumStaticObjects(); ++i)
    objects.push_back(scene->GetStaticObject(i));
  for (KestrumNode* object : objects) {
    std::vector<osg::Node*> found;
    // The whole loaded graph is searched for each object, but only the first match is mapped: with
    // two nodes named "wheel", the second gets no mapping from this object.
    collectNamed(loaded, object->GetNodeName(), found);
    if (found.empty()) KestrumObject::SimLogError("0742");
    m_nodeMap->AddMapping(object, found.front());
  }
}

void SceneTreePanel::OnSelChanged(wxTreeEvent& event) {
  // Stored even when invalid, so that GetCurrentItem does not go on returning an item that is no
  // longer selected.
  m_currentItem = event.GetItem();
  if (!m_currentItem.IsOk()) return;
  ShowItemProperties(static_cast<NodeData*>(m_tree->GetItemData(m_currentItem)), m_currentItem);
}

void SceneTreePanel::OnItemExpanding(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  const NodeData* data = static_cast<const NodeData*>(m_tree->GetItemData(item));
  // A paged node loads its children while the view runs, so its items can be out of date by the
  // time it is opened. Other items keep the children they have.
  if (data && dynamic_cast<osg::PagedLOD*>(data->m_node)) {
    // The list follows what the paged node has loaded by now.
    m_tree->DeleteChildren(item);
    RefillItem(item);
  }
}

// Works in steps: first the buttons are set by what the record holds, then the scene object
// buttons are narrowed for a node that already is an object, and last Paste is set from the
// clipboard alone.
void SceneTreePanel::enableButtons(const NodeData& data) {
  // A record that holds only a shader matches none of these, so Save, Delete, Copy and Cut go off
  // for it.
  const bool editable = data.m_stateSet || (data.m_node && data.m_node->asGroup()) ||
                        data.m_drawable || (data.m_node && data.m_node->asGeode()) ||
                        data.m_stateAttribute || data.m_uniform || data.m_animationPath;
  if (editable) {
    // The two make buttons come on for items that are no transform as well; makeObject returns
    // early for those.
    for (wxBitmapButton* button : {m_deleteButton, m_saveButton, m_copyButton, m_cutButton,
                                   m_staticButton, m_moveableButton})
      button->Enable();
    m_removeButton->Disable();
  } else {
    for (wxBitmapButton* button : {m_saveButton, m_deleteButton, m_copyButton, m_cutButton})
      button->Disable();
  }
  // A node that already is a scene object (shown by its icon even where the item does not hold
  // the object) cannot be made one again.
  KestrumNode* mapped = data.m_node ? m_nodeMap->GetCoreNode(data.m_node) : nullptr;
  // The extra moveable test is needed because a MoveableObject is also a StaticObject by class.
  // Only the button of the present kind goes off, so a static object can still be made moveable
  // and the other way round.
  if (data.m_staticObject || (mapped && mapped->AsStaticObject() && !mapped->AsMoveableObject())) {
    m_staticButton->Disable();
    m_removeButton->Enable();
  } else if (data.m_moveableObject || (mapped && mapped->AsMoveableObject())) {
    m_moveableButton->Disable();
    m_removeButton->Enable();
  }
  m_pasteButton->Enable(m_clipboard.HoldsSomething());
}

// Runs in a fixed order: the view, the buttons, the property panel, then the limits for the scene
// root. SceneTreeCommands calls it too, after changing a record, to bring buttons and panel up to
// date.
void SceneTreePanel::ShowItemProperties(NodeData* data, const wxTreeItemId& item) {
  if (!data) return;
  CObjectPropWnd* properties = propertyWindow();
  // The comparison is with the view's root, so without a view no item counts as the root.
  const bool isRoot = m_view && data->m_node && data->m_node == m_view->GetSceneRoot();
  if (data->m_node && m_view) {
    const bool dragMode = m_view->GetPickHandler() && m_view->GetPickHandler()->GetMode() != 0;
    // The root is not highlighted, as that would mark the whole scene. Selecting it instead
    // detaches the dragger in a drag mode, or hides the highlighter left from the item before.
    if (!isRoot) {
      m_view->HighlightNode(data->m_node);
    } else if (dragMode) {
      m_view->GetObjectDragger().Attach(nullptr);
    } else if (m_view->GetHighlighter()) {
      m_view->GetHighlighter()->SetVisible(false);
    }
  } else if (data->m_stateSet) {
    m_saveButton->Enable();
  }
  enableButtons(*data);
  if (!properties) return;
  showNodeProperties(data, item);
  // Has to come after enableButtons and showNodeProperties, which have just switched Delete and
  // Cut on and opened the root's own panel; both are taken back here.
  if (isRoot) {
    m_deleteButton->Disable();
    m_cutButton->Disable();
    properties->HideAllPanels();
    properties->RefreshLayout();
  }
  properties->RefreshLayout();
  properties->Refresh();
  properties->Update();
}

// Picks the first panel that fits, so derived classes must be tested before their bases: Billboard
// before Geode, PagedLOD before LOD, and all the special groups before the plain group. With LOD
// first, a paged node would never have its items refilled.
void SceneTreePanel::showNodeProperties(NodeData* data, const wxTreeItemId& item) {
  CObjectPropWnd* properties = propertyWindow();
  osg::Node* node = data->m_node;
  if (data->m_stateAttribute) {
    ShowStateAttribute(data->m_stateAttribute, data->m_ownerStateSet);
  } else if (osg::MatrixTransform* transform = dynamic_cast<osg::MatrixTransform*>(node)) {
    // The record decides here, not the node map: a mapped node whose record holds neither object
    // gets the matrix panel.
    if (data->m_staticObject)
      properties->ShowStaticObject(data->m_staticObject);
    else if (data->m_moveableObject)
      properties->ShowMoveableObject(data->m_moveableObject);
    else
      properties->ShowMatrixTransform(transform);
  } else if (data->m_drawable) {
    properties->ShowGeometry(data->m_drawable);
  } else if (osg::Billboard* billboard = dynamic_cast<osg::Billboard*>(node)) {
    properties->ShowBillboard(billboard);
  } else if (node && node->asGeode()) {
    properties->ShowGeode(node->asGeode());
  } else if (osg::PagedLOD* paged = dynamic_cast<osg::PagedLOD*>(node)) {
    // Only the sub-items are replaced; the selected item itself stays, so its id remains valid for
    // the caller.
    m_tree->DeleteChildren(item);
    RefillItem(item);
    properties->ShowPagedLOD(paged);
  } else if (osg::LOD* lod = dynamic_cast<osg::LOD*>(node)) {
    properties->ShowLOD(lod);
  } else if (node && node->asSwitch()) {
    properties->ShowSwitch(node->asSwitch());
  } else if (osg::Sequence* sequence = dynamic_cast<osg::Sequence*>(node)) {
    properties->ShowSequence(sequence);
  } else if (node && node->asGroup()) {
    // Catches the groups without a panel of their own, including transforms that are no
    // MatrixTransform, such as a camera.
    properties->ShowGroup(node->asGroup());
  } else if (data->m_shader) {
    properties->ShowShader(data->m_shader);
  } else if (data->m_stateSet) {
    properties->ShowStateSet(data->m_stateSet, item);
  } else if (data->m_uniform) {
    properties->ShowUniform(data->m_uniform);
  } else {
    // Reached, for example, by a record that holds only an animation path: its buttons are on, but
    // there is no panel to show.
    properties->HideAllPanels();
    properties->RefreshLayout();
  }
}

void SceneTreePanel::ShowStateAttribute(osg::StateAttribute* attribute, osg::StateSet* owner) {
  CObjectPropWnd* properties = propertyWindow();
  // Everything is hidden first because the texture and cube map branches only show their own
  // panel. An attribute of another type therefore leaves the window empty and not with the panel
  // of the item before.
  properties->HideAllPanels();
  if (osg::Texture2D* texture2D = dynamic_cast<osg::Texture2D*>(attribute)) {
    properties->GetTexturePanel()->Show();
    properties->GetTexturePanel()->SetTexture(texture2D, owner);
  } else if (osg::TextureCubeMap* cubeMap = dynamic_cast<osg::TextureCubeMap*>(attribute)) {
    properties->GetCubeMapPanel()->SetTexture(cubeMap, owner);
    properties->GetCubeMapPanel()->Show();
  } else if (osg::Material* material = dynamic_cast<osg::Material*>(attribute)) {
    properties->ShowMaterial(material, owner);
  } else if (osg::Texture3D* texture = dynamic_cast<osg::Texture3D*>(attribute)) {
    properties->ShowTexture3D(texture, owner);
  }
  // The layout is done once, after the branch has settled which panel is visible.
  properties->RefreshLayout();
  properties->Refresh();
}
