#pragma once
// The property panel of a group that no more specific panel takes: its name, its visibility, and
// the change of the group into a matrix transform (in every parent), a switch or a level-of-detail
// node (in the first parent only), which takes over the group's name, children and state set. The
// geode panel (GeodeEditorPanel) is this panel's first rows with its own change. The node is not
// owned and not kept alive. A child window of the property window, owned by the toolkit's window
// tree. Shows no messages.
#include <wx/panel.h>

#include "CopyPolicy.h"

namespace osg {
class Group;
class Node;
}  // namespace osg
class wxCheckBox;
class wxCommandEvent;
class wxTextCtrl;

class GroupEditorPanel : public wxPanel {
 public:
  explicit GroupEditorPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                            const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GroupEditorPanel);

  // Keeps the node and shows its name and visibility.
  void SetNode(osg::Node* node);
  osg::Node* GetNode() const { return m_node; }

  // Gives the replacement the group's name, children (in order) and state set and puts it in the
  // group's place under every parent, or under the first parent only. Null, with nothing
  // changed, when the group has no parent or is no group.
  static osg::Group* ReplaceGroup(osg::Node* group, osg::Group* replacement, bool everyParent);

  wxTextCtrl* GetNameField() const { return m_nameField; }
  wxCheckBox* GetVisibleCheck() const { return m_visibleCheck; }

  void OnSetName(wxCommandEvent& event);
  void OnVisible(wxCommandEvent& event);
  void OnChangeToMatrixTransform(wxCommandEvent& event);
  void OnChangeToSwitch(wxCommandEvent& event);
  void OnChangeToLOD(wxCommandEvent& event);

 protected:
  // The first rows only (title, name, "Visible"), for the geode panel.
  GroupEditorPanel(wxWindow* parent, const wxString& caption, const wxSize& size,
                   const wxString& title);
  // Rebuilds the scene tree after a rename or a change of type.
  static void updateSceneTree();

 private:
  void CreateControls(const wxString& title);
  void changeTo(osg::Group* replacement, bool everyParent);

  osg::Node* m_node = nullptr;
  wxTextCtrl* m_nameField = nullptr;
  wxCheckBox* m_visibleCheck = nullptr;

  wxDECLARE_CLASS(GroupEditorPanel);
  wxDECLARE_EVENT_TABLE();
};
