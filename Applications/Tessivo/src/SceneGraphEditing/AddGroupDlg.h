#pragma once
// The dialog that adds a new group node of a chosen kind (group, matrix transform, switch, level
// of detail, sequence) as the last child of the group of a scene tree item. Modal, built on the
// opener's stack for one use. The item's record is not owned; the new node is held by the target
// group, the dialog only points at it. Messages: "Can't add here!" when the item is no group.
#include "CopyPolicy.h"

#include <wx/dialog.h>

class NodeData;
class wxRadioBox;
namespace osg {
class Group;
class Node;
}  // namespace osg

class AddGroupDlg : public wxDialog {
 public:
  enum { ID_KIND_BOX = 12001 };
  // The kinds, in the order of the radio box.
  enum Kind { KindGroup, KindMatrixTransform, KindSwitch, KindLOD, KindSequence };

  AddGroupDlg(wxWindow* parent, const wxString& title);
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(AddGroupDlg);

  void SetNodeData(NodeData* data) { m_nodeData = data; }
  // The node the last OK added; null before, and after a cancel.
  osg::Node* GetNewNode() const { return m_newNode; }
  wxRadioBox* GetKindBox() const { return m_kindBox; }

  // The group an item's node makes for new children: any group but a geode (a geode holds only
  // drawables); null for no node or any other node.
  static osg::Group* TargetGroup(const NodeData* data);
  // Appends a new, unnamed node of the kind to the group and returns it; null for an unknown
  // kind or no group.
  static osg::Node* AddGroup(osg::Group* group, int kind);

  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event) { event.Skip(); }

 private:
  void CreateControls();

  wxRadioBox* m_kindBox = nullptr;
  NodeData* m_nodeData = nullptr;
  osg::Node* m_newNode = nullptr;

  wxDECLARE_CLASS(AddGroupDlg);
  wxDECLARE_EVENT_TABLE();
};
