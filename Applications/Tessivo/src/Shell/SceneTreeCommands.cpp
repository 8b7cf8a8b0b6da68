/*
 * Carries out the scene tree panel's commands on the selected item. A handler reads the item's
 * NodeData record, tells from the filled slots what the item shows, and changes the scene graph,
 * for a removal through the parent item's record. Afterwards it either drops the one tree item or
 * rebuilds the tree. Copy and cut fill the panel's clipboard, and paste clones from it. Before a
 * group is removed the view's dragger is detached, and in a pick mode it is then offered the
 * group's parent.
 */
#include "Shell/SceneTreeCommands.h"

#include <wx/filedlg.h>
#include <wx/treectrl.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/Texture2D>
#include <osg/Texture>
#include <osg/Transform>

#include "Foundation/KestrumNode.h"
#include "MaterialEditing/TextureUnits.h"
#include "SceneGraphEditing/AddItemDlg.h"
#include "Shell/AskUser.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/NodeData.h"
#include "Shell/PickModeHandler.h"
#include "Shell/SceneTreeMenu.h"
#include "Shell/SceneTreePanel.h"

namespace {

// Copies the nodes of a subgraph but leaves drawables, state sets and attributes shared with the
// source. The object on which clone is called is new in either case.
const osg::CopyOp kNodesOnly(osg::CopyOp::DEEP_COPY_NODES);
const osg::CopyOp kEverything(osg::CopyOp::DEEP_COPY_ALL);

// The unit at which the state set holds the texture attribute; the unit count when none.
unsigned textureUnitOf(const osg::StateSet& stateSet, const osg::StateAttribute* attribute) {
  // With textures at units 0 to 2 the list has three entries: a texture at unit 2 gives 2, and one
  // not held gives 3.
  const unsigned units = static_cast<unsigned>(stateSet.getTextureAttributeList().size());
  for (unsigned unit = 0; unit < units; ++unit)
    if (stateSet.getTextureAttribute(unit, attribute->getType()) == attribute) return unit;
  return units;
}

// Where Geode derives from Group, asGroup alone would also accept a geode, which takes drawables
// and is handled by branches of its own.
bool isGroupNotGeode(osg::Node* node) { return node && node->asGroup() && !node->asGeode(); }

}  // namespace

namespace {

using ButtonHandler = void (SceneTreeCommands::*)(wxCommandEvent&);
// The constructor and the destructor both walk this table, so a button added here is bound and
// unbound alike.
const struct {
  int id;
  ButtonHandler handler;
} kButtons[] = {{SceneTreePanel::ID_ADD, &SceneTreeCommands::OnAddItem},
                {SceneTreePanel::ID_SAVE, &SceneTreeCommands::OnSaveNode},
                {SceneTreePanel::ID_COPY, &SceneTreeCommands::OnCopyItem},
                {SceneTreePanel::ID_PASTE, &SceneTreeCommands::OnPasteItem},
                {SceneTreePanel::ID_DELETE, &SceneTreeCommands::OnDeleteItem},
                {SceneTreePanel::ID_CUT, &SceneTreeCommands::OnCutItem},
                {SceneTreePanel::ID_MAKE_STATIC, &SceneTreeCommands::OnMakeStaticObject},
                {SceneTreePanel::ID_MAKE_MOVEABLE, &SceneTreeCommands::OnMakeMoveableObject},
                {SceneTreePanel::ID_REMOVE_OBJECT, &SceneTreeCommands::OnRemoveSimObject}};
const struct {
  int id;
  ButtonHandler handler;
} kMenuItems[] = {{SceneTreeMenu::ID_OPTIMIZE, &SceneTreeCommands::OnOptimize},
                  {SceneTreeMenu::ID_MESH_REDUCTION, &SceneTreeCommands::OnMeshReduction}};

}  // namespace

SceneTreeCommands::SceneTreeCommands(SceneTreePanel* panel)
    : m_panel(panel), m_clipboard(panel->GetClipboard()), m_menu(new SceneTreeMenu(panel)) {
  // Command events travel up from the buttons to the panel, so binding on the panel with the
  // button's id is enough.
  for (const auto& button : kButtons) m_panel->Bind(wxEVT_BUTTON, button.handler, this, button.id);
  for (const auto& item : kMenuItems) m_panel->Bind(wxEVT_MENU, item.handler, this, item.id);
  m_panel->Bind(wxEVT_MENU, &SceneTreePanel::OnMaterialWizard, m_panel,
                SceneTreeMenu::ID_MATERIAL_WIZARD);
  m_panel->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &SceneTreeCommands::OnItemRightClick, this,
                SceneTreePanel::ID_TREE);
}

// The panel's bindings hold a pointer to this object, so they must go before it does. Unbind finds
// a binding only when it gets the same event type, handler, target and id as Bind.
SceneTreeCommands::~SceneTreeCommands() {
  for (const auto& button : kButtons)
    m_panel->Unbind(wxEVT_BUTTON, button.handler, this, button.id);
  for (const auto& item : kMenuItems) m_panel->Unbind(wxEVT_MENU, item.handler, this, item.id);
  m_panel->Unbind(wxEVT_MENU, &SceneTreePanel::OnMaterialWizard, m_panel,
                  SceneTreeMenu::ID_MATERIAL_WIZARD);
  m_panel->Unbind(wxEVT_TREE_ITEM_RIGHT_CLICK, &SceneTreeCommands::OnItemRightClick, this,
                  SceneTreePanel::ID_TREE);
}

// Null for an invalid item, an item without a record, or a record of another type. The tree owns
// the result, which dies with its item.
NodeData* SceneTreeCommands::dataOf(const wxTreeItemId& item) const {
  return item.IsOk() ? dynamic_cast<NodeData*>(m_panel->GetTree()->GetItemData(item)) : nullptr;
}

NodeData* SceneTreeCommands::selectedData() const {
  return dataOf(m_panel->GetTree()->GetSelection());
}

void SceneTreeCommands::noParent() {
  TheAskUser().Message(m_panel, "Can't delete item that has no parent", "Message", wxOK);
}

void SceneTreeCommands::dropItem(const wxTreeItemId& item, const wxTreeItemId& parent) {
  // Deleting the item also deletes its NodeData, so a caller must not use that record afterwards.
  m_panel->GetTree()->Delete(item);
  m_panel->GetTree()->SelectItem(parent);
}

// Picks the item to select after a cut. Among siblings A, B, C, cutting B gives A, cutting A gives
// B, and cutting an only child gives the parent.
wxTreeItemId SceneTreeCommands::neighbourItem(const wxTreeItemId& item) const {
  wxTreeCtrl* tree = m_panel->GetTree();
  wxTreeItemId next = tree->GetPrevSibling(item);
  if (!next.IsOk()) next = tree->GetNextSibling(item);
  if (!next.IsOk()) next = tree->GetItemParent(item);
  return next;
}

void SceneTreeCommands::reattachDragger(osg::Node* parent) {
  GraphicsWindowWX* view = m_panel->GetGraphicsWindow();
  // Mode 0 only moves the camera, so no dragger is wanted then. Attach itself turns down a group
  // that is neither a matrix transform nor a light source.
  if (view && view->GetPickHandler()->GetMode() != 0) view->GetObjectDragger().Attach(parent);
}

void SceneTreeCommands::OnAddItem(wxCommandEvent&) {
  NodeData* data = selectedData();
  if (!data) return;
  AddItemDlg dialog(m_panel, m_panel->GetLightCount(), wxGetTranslation("Add Item"));
  dialog.SetNodeData(data);
  if (dialog.ShowModal() != wxID_OK) return;
  osg::Node* added = dialog.GetNewNode();
  m_panel->RebuildTree();
  m_panel->SelectNode(added);
}

void SceneTreeCommands::OnSaveNode(wxCommandEvent&) {
  NodeData* data = selectedData();
  if (!data) return;
  GraphicsWindowWX* view = m_panel->GetGraphicsWindow();
  const long style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
  // A node goes before a state set when the record has both. Without a view a node cannot be
  // written, and the failure message appears.
  if (data->m_node || data->m_stateSet) {
    const wxString path = TheAskUser().ChooseFile(
        m_panel, "Save file", wxEmptyString,
        "OpenSceneGraph (*.osg)|*.osg;*.OSG|IVE (*.ive)|*.ive;*.IVE|OpenSceneGraph "
        "Archive(*.osga)|*.osga;*.OSGA|Export files|*.3ds;*.lwo;*.ac;*.dae",
        style);
    if (path.empty()) return;
    bool written = false;
    if (data->m_node)
      written = view && view->ExportNode(data->m_node, path);
    else
      written = ExportObject(data->m_stateSet, path);
    if (!written) TheAskUser().Message(m_panel, "Unable to save file.", "Message", wxOK | wxCENTRE);
    return;
  }
  // The cast gives null for an empty slot and for attributes other than 2-D textures, so nothing
  // is offered for those.
  auto* texture = dynamic_cast<osg::Texture2D*>(data->m_stateAttribute);
  if (!texture) return;
  // The texture's internal format decides the choice of files: compressed ones are offered as .dds
  // only, the others as png, jpg, bmp or tga.
  const wxString wildcard = osg::Texture::isCompressedInternalFormat(texture->getInternalFormat())
                                ? "Compressed Texture (*.dds)|*.dds;*.DDS"
                                : "Uncompressed Texture Formats | "
                                  "*.png;*.PNG;*.jpg;*.JPG;*.bmp;*.BMP;*.tga;*.TGA";
  const wxString path =
      TheAskUser().ChooseFile(m_panel, "Save file", wxEmptyString, wildcard, style);
  if (!path.empty()) ExportTextureImage(texture, path);
}

void SceneTreeCommands::OnCopyItem(wxCommandEvent&) {
  // Copies the record, not the scene object: the slots still point at the object itself, and
  // OnPasteItem makes the clone. The copy is needed because the tree deletes its own record with
  // the item.
  if (NodeData* data = selectedData()) m_clipboard.Set(NodeData(*data));
}

void SceneTreeCommands::OnPasteItem(wxCommandEvent&) {
  NodeData* data = selectedData();
  if (!data || !m_clipboard.HoldsSomething()) return;
  osg::Node* pasted = nullptr;
  osg::Node* node = data->m_node;
  // The target's kind is tested first, then what the clipboard holds. A state set pasted on a
  // group fails this test, is no match for the geode branch either, and is set in the plain node
  // branch.
  if (isGroupNotGeode(node) && m_clipboard.m_node) {
    osg::ref_ptr<osg::Node> clone = dynamic_cast<osg::Node*>(m_clipboard.m_node->clone(kNodesOnly));
    if (!clone) return;
    node->asGroup()->addChild(clone.get());
    pasted = clone.get();
  } else if (osg::Geode* geode = node ? node->asGeode() : nullptr) {
    // A geode can take a drawable and a state set in the same paste. Drawables other than Geometry
    // end the command before the tree is rebuilt.
    if (m_clipboard.m_drawable) {
      osg::ref_ptr<osg::Geometry> clone =
          dynamic_cast<osg::Geometry*>(m_clipboard.m_drawable->clone(kNodesOnly));
      if (!clone) return;
      geode->addDrawable(clone.get());
    }
    if (m_clipboard.m_stateSet)
      geode->setStateSet(static_cast<osg::StateSet*>(m_clipboard.m_stateSet->clone(kNodesOnly)));
  } else if (node) {
    // The cloned state set replaces the node's present one, and its attributes remain shared with
    // the source.
    if (m_clipboard.m_stateSet)
      node->setStateSet(static_cast<osg::StateSet*>(m_clipboard.m_stateSet->clone(kNodesOnly)));
  } else if (data->m_stateSet && m_clipboard.m_stateAttribute) {
    // Cloned in full, so that editing the pasted material or texture leaves the source alone. A
    // texture goes to the unit GetFreeTextureUnit returns, while a material replaces the one the
    // state set had.
    osg::ref_ptr<osg::StateAttribute> clone =
        static_cast<osg::StateAttribute*>(m_clipboard.m_stateAttribute->clone(kEverything));
    if (dynamic_cast<osg::Material*>(clone.get()))
      data->m_stateSet->setAttributeAndModes(clone.get(), osg::StateAttribute::ON);
    else if (dynamic_cast<osg::Texture*>(clone.get()))
      data->m_stateSet->setTextureAttribute(GetFreeTextureUnit(data->m_stateSet), clone.get());
  }
  m_panel->RebuildTree();
  m_panel->SelectNode(pasted);
}

void SceneTreeCommands::OnDeleteItem(wxCommandEvent&) {
  NodeData* data = selectedData();
  if (!data) return;
  wxTreeCtrl* tree = m_panel->GetTree();
  const wxTreeItemId item = tree->GetSelection();
  const wxTreeItemId parentItem = tree->GetItemParent(item);
  GraphicsWindowWX* view = m_panel->GetGraphicsWindow();
  osg::Node* node = data->m_node;
  if (!data->m_stateSet && isGroupNotGeode(node)) {
    // While attached, the node hangs under the dragger's selection and not under its parent, so
    // removeChild below would not find it. Detach puts it back first.
    if (view) view->GetObjectDragger().Detach();
    NodeData* parent = dataOf(parentItem);
    if (!parent) return;
    if (!isGroupNotGeode(parent->m_node)) return noParent();
    // Keeps the subgraph alive after its parent lets go of it, because ObjectsBelow still has to
    // walk it at the end.
    osg::ref_ptr<osg::Node> removed = node;
    osg::Group* group = parent->m_node->asGroup();
    // Noted before the removal; after a child of the scene root is deleted, the view clears its
    // scene and the panel takes over the view's root.
    const bool topLevel = group->getName() == "SceneRoot";
    group->removeChild(node);
    dropItem(item, parentItem);
    reattachDragger(group);
    if (view && topLevel) {
      view->ClearScene();
      m_panel->SetSceneRoot(view->GetSceneRoot());
    }
    deleteObjects(m_panel->GetNodeMap()->ObjectsBelow(removed.get()));
    return;
  }
  NodeData* parent = dataOf(parentItem);
  // What follows edits the parent's object, so an item whose parent has no record is left alone.
  if (!parent) return;
  if (!data->m_stateSet && node && node->asGeode()) {
    if (!isGroupNotGeode(parent->m_node)) return noParent();
    parent->m_node->asGroup()->removeChild(node);
  } else if (!data->m_stateSet && !node && !data->m_drawable) {
    if (osg::StateAttribute* attribute = data->m_stateAttribute) {
      osg::StateSet* owner = parent->m_stateSet;
      if (!owner) return;
      // A texture is removed by its unit, which has to be looked up; other attributes are removed
      // directly.
      if (attribute->isTextureAttribute())
        owner->removeTextureAttribute(textureUnitOf(*owner, attribute), attribute);
      else
        owner->removeAttribute(attribute);
    } else if (data->m_uniform) {
      if (!parent->m_stateSet) return;
      parent->m_stateSet->removeUniform(data->m_uniform);
    } else if (data->m_animationPath) {
      auto* transform = dynamic_cast<osg::Transform*>(parent->m_node);
      if (!transform) return;
      transform->setUpdateCallback(nullptr);
    } else {
      return;
    }
  } else if (!data->m_stateSet && data->m_drawable) {
    osg::Geode* geode = parent->m_node ? parent->m_node->asGeode() : nullptr;
    if (!geode) return noParent();
    geode->removeDrawable(data->m_drawable);
  } else if (data->m_stateSet) {
    // A state set hangs on a drawable or on a node, and the parent item's record tells which one
    // has to let go of it.
    if (parent->m_drawable)
      parent->m_drawable->setStateSet(nullptr);
    else if (parent->m_node && parent->m_node->asGroup())
      parent->m_node->setStateSet(nullptr);
    else
      return;
  } else {
    return;
  }
  // Reached only when the graph was changed, so the tree loses the item only together with what it
  // showed.
  dropItem(item, parentItem);
}

void SceneTreeCommands::OnCutItem(wxCommandEvent&) {
  NodeData* data = selectedData();
  if (!data) return;
  wxTreeCtrl* tree = m_panel->GetTree();
  const wxTreeItemId item = tree->GetSelection();
  // Found while the item is still in the tree. The neighbour is kept as a node, not as an item id,
  // because ids do not outlast the rebuild; a neighbour that shows no node leaves this null.
  NodeData* neighbour = dataOf(neighbourItem(item));
  osg::ref_ptr<osg::Node> keep = neighbour ? neighbour->m_node : nullptr;
  // Filled before anything is removed, since removal can free the object. A cut that is then
  // refused with a message has still copied the item.
  m_clipboard.Set(NodeData(*data));
  NodeData* parent = dataOf(tree->GetItemParent(item));
  osg::Node* node = data->m_node;
  if (data->m_stateSet) {
    if (!parent) return;
    if (parent->m_drawable) parent->m_drawable->setStateSet(nullptr);
  } else if (node && node->asGeode()) {
    if (!parent || !isGroupNotGeode(parent->m_node)) return noParent();
    parent->m_node->asGroup()->removeChild(node);
  } else if (isGroupNotGeode(node)) {
    GraphicsWindowWX* view = m_panel->GetGraphicsWindow();
    // As in OnDeleteItem, the node must be back under its parent before removeChild can find it.
    if (view) view->GetObjectDragger().Detach();
    if (!parent || !isGroupNotGeode(parent->m_node)) return noParent();
    parent->m_node->asGroup()->removeChild(node);
    reattachDragger(parent->m_node);
  } else if (data->m_drawable) {
    osg::Geode* geode = parent && parent->m_node ? parent->m_node->asGeode() : nullptr;
    if (!geode) {
      TheAskUser().Message(m_panel, "Can't delete item that has no geode", "Message", wxOK);
      return;
    }
    geode->removeDrawable(data->m_drawable);
  }
  m_panel->RebuildTree();
  m_panel->SelectNode(keep.get());
}

void SceneTreeCommands::OnItemRightClick(wxTreeEvent& event) {
  m_menu->DisableItems();
  // The event gives a point relative to the tree, while PopupMenu expects one relative to the
  // panel. With the tree at (5, 40) in the panel, a click at (10, 20) opens the menu at (15, 60).
  const wxPoint onScreen = m_panel->GetTree()->ClientToScreen(event.GetPoint());
  m_panel->PopupMenu(m_menu.get(), m_panel->ScreenToClient(onScreen));
}
