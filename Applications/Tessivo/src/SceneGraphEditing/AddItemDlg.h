#pragma once
// The dialog that inserts something at the scene tree's selected item: a model file under a
// group (or a state-set file on the item), a new group node (through the add group dialog), an
// empty state set, a state set from the state-set library, or a light source under a group. Modal,
// built on the opener's stack for one use; everything happens in its OK handler. The item's
// record is not owned; every node or state set it makes is held by the scene graph.
//
// Messages (caption "Message"): "Cann't load file here!", "Can't add group here!", "Cann't add
// StateSet here.", "Unable to load file.", "Can't add Light Source here." and, when all eight
// lights are taken, "Can't add Light Source here: all eight lights are in use.".
#include "CopyPolicy.h"

#include <wx/dialog.h>

class NodeData;
class wxRadioBox;
namespace osg {
class Group;
class LightSource;
class Node;
class StateSet;
}  // namespace osg

class AddItemDlg : public wxDialog {
 public:
  enum { ID_ITEM_BOX = 13001 };
  // The choices, in the order of the radio box.
  enum Choice { InsertFile, AddGroupNode, AddStateSet, AddLibraryStateSet, AddLight };

  // `numLights` is the number of light sources the scene tree listed.
  AddItemDlg(wxWindow* parent, int numLights, const wxString& title);
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(AddItemDlg);

  void SetNodeData(NodeData* data) { m_nodeData = data; }
  // The group node the last OK added through the add group dialog, else null.
  osg::Node* GetNewNode() const { return m_newNode; }
  wxRadioBox* GetItemBox() const { return m_itemBox; }

  // Carries out the choice on the item; true when the dialog is done (it then ends with OK),
  // false when it stays open (a refused choice or a cancelled file chooser).
  bool Insert(int choice);
  // Adds a light source with a new light under the group: the light takes the first number from
  // 1 that no light source of the group's whole graph uses. Null, adding nothing, when all of the
  // eight fixed-function lights are taken.
  static osg::LightSource* AddLightSource(osg::Group* group);
  int GetNumLights() const { return m_numLights; }
  // Offers the state-set library (the "/StateSetPath" folder); the state set of the file chosen
  // replaces the one of the item's node or drawable. "Unable to load file." when the file holds no
  // state set; nothing changes on Cancel.
  void AddStateSetFromLibrary();

  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

 private:
  void CreateControls();
  void finish(int code);
  void setStateSet(osg::StateSet* stateSet);

  wxRadioBox* m_itemBox = nullptr;
  NodeData* m_nodeData = nullptr;
  int m_numLights = 0;
  osg::Node* m_newNode = nullptr;

  wxDECLARE_CLASS(AddItemDlg);
  wxDECLARE_EVENT_TABLE();
};
