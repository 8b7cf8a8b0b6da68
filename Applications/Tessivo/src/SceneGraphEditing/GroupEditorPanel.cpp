/*
 * Lays out the name, visibility and conversion controls of a group and writes the edits to the
 * node last given to SetNode. The public constructor delegates to the protected one for the common
 * rows and then adds the conversion buttons. A conversion button makes an empty node of the new
 * type and sends it through changeTo to ReplaceGroup, which fills it from the old group and swaps
 * it in under the parents. A rename or a completed conversion ends in updateSceneTree, so that the
 * tree follows the scene.
 */
#include "SceneGraphEditing/GroupEditorPanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <osg/Group>
#include <osg/LOD>
#include <osg/MatrixTransform>
#include <osg/Switch>

#include "SceneGraphEditing/NodePanelHelpers.h"
#include "Shell/wxSceneFrame.h"

namespace {
enum {
  ID_GROUP_VISIBLE = 10001,
  ID_GROUP_TO_MATRIX = 10002,
  ID_GROUP_TO_SWITCH = 10003,
  ID_GROUP_TO_LOD = 10004,
  ID_GROUP_NAME = 10015,
};
}  // namespace

// Gives class information without creation by name, since the class has no default constructor.
wxIMPLEMENT_CLASS(GroupEditorPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(GroupEditorPanel, wxPanel)
  EVT_BUTTON(ID_GROUP_NAME, GroupEditorPanel::OnSetName)
  EVT_CHECKBOX(ID_GROUP_VISIBLE, GroupEditorPanel::OnVisible)
  EVT_BUTTON(ID_GROUP_TO_MATRIX, GroupEditorPanel::OnChangeToMatrixTransform)
  EVT_BUTTON(ID_GROUP_TO_SWITCH, GroupEditorPanel::OnChangeToSwitch)
  EVT_BUTTON(ID_GROUP_TO_LOD, GroupEditorPanel::OnChangeToLOD)
wxEND_EVENT_TABLE()
    // clang-format on

    GroupEditorPanel::GroupEditorPanel(wxWindow* parent, const wxString& caption,
                                       const wxSize& size)
    : GroupEditorPanel(parent, caption, size, "Group") {
  // GetSizer() is the vertical sizer set by the delegated constructor, so this box lands below the
  // "Visible" row.
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Change to");
  GetSizer()->Add(box, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  const std::pair<wxWindowID, const char*> buttons[] = {{ID_GROUP_TO_MATRIX, "MatrixTransform"},
                                                        {ID_GROUP_TO_SWITCH, "Switch Node"},
                                                        {ID_GROUP_TO_LOD, "LOD Node"}};
  for (const auto& [id, label] : buttons)
    box->Add(new wxButton(this, id, label, wxDefaultPosition, wxSize(140, -1)), 0, wxALL, 5);
  SetMinSize(wxSize(255, 300));
  SetMaxSize(wxSize(255, 300));
  // The delegated constructor fitted the panel before this box existed, so it has to be fitted a
  // second time.
  GetSizer()->Fit(this);
  Centre();
}

GroupEditorPanel::GroupEditorPanel(wxWindow* parent, const wxString& caption, const wxSize& size,
                                   const wxString& title)
    : wxPanel() {
  // Stops command events at this panel instead of letting them climb to its parents, as the id
  // numbers here are used by other panels too. The two-step creation, default constructor and then
  // Create, lets the style be in place before the window exists.
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  Create(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel");
  SetLabel(caption);
  CreateControls(title);
  GetSizer()->Fit(this);
  Centre();
}

void GroupEditorPanel::CreateControls(const wxString& title) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  top->Add(nodepanels::MakeTitle(this, title, wxID_STATIC), 0, wxALIGN_CENTER_HORIZONTAL | wxALL,
           5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  auto* nameButton = new wxButton(this, ID_GROUP_NAME, "Name");
  nameButton->SetToolTip("Apply Name Change");
  row->Add(nameButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_nameField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER);
  // The field has no id of its own for the event table, so Enter is bound here. It arrives only
  // because the field was made with wxTE_PROCESS_ENTER.
  m_nameField->Bind(wxEVT_TEXT_ENTER, &GroupEditorPanel::OnSetName, this);
  row->Add(m_nameField, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_visibleCheck = new wxCheckBox(this, ID_GROUP_VISIBLE, "Visible");
  m_visibleCheck->SetValue(true);
  top->Add(m_visibleCheck, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void GroupEditorPanel::SetNode(osg::Node* node) {
  m_node = node;
  // Null is stored as well, which turns the handlers into no-ops; the controls keep what they
  // displayed.
  if (!node) return;
  // UTF-8 both ways, as the scene tree shows names, so that no name is lost in an 8-bit locale.
  m_nameField->SetValue(wxString::FromUTF8(node->getName()));
  // Any nonzero mask counts as visible. SetValue raises no checkbox event, so displaying a node
  // does not write its mask.
  m_visibleCheck->SetValue(node->getNodeMask() != 0);
}

void GroupEditorPanel::updateSceneTree() {
  if (g_sceneFrame) g_sceneFrame->UpdateSceneTree();
}

void GroupEditorPanel::OnSetName(wxCommandEvent&) {
  if (!m_node) return;
  m_node->setName(m_nameField->GetValue().utf8_string());
  updateSceneTree();
}

void GroupEditorPanel::OnVisible(wxCommandEvent&) {
  if (m_node) m_node->setNodeMask(nodepanels::VisibleMask(m_visibleCheck->GetValue()));
}

osg::Group* GroupEditorPanel::ReplaceGroup(osg::Node* node, osg::Group* replacement,
                                           bool everyParent) {
  // A replacement fresh from new has a reference count of zero. This reference frees it on an
  // early return; on success the parents hold it by the time this one is dropped.
  osg::ref_ptr<osg::Group> keep = replacement;
  osg::Group* group = node ? node->asGroup() : nullptr;
  if (!group || group->getNumParents() == 0) return nullptr;
  replacement->setName(group->getName());
  const unsigned int count = group->getNumChildren();
  // addChild is virtual, so a switch or level-of-detail node also makes its own entry per child.
  // The old group's list is not altered, so the index stays valid while the children briefly
  // belong to both groups.
  for (unsigned int i = 0; i < count; ++i) replacement->addChild(group->getChild(i));
  // The state set is shared with the old group, not copied.
  replacement->setStateSet(group->getStateSet());
  // Replacing the group drops a parent's reference to it; without this one the last drop could
  // delete it while the loop still passes it on.
  osg::ref_ptr<osg::Group> old = group;
  if (everyParent) {
    // The list is copied because replaceChild takes a parent out of the group's own list: with
    // parents A and B, only B is left there after the first pass. A parent that holds the group
    // twice is listed twice, and each pass replaces one occurrence.
    const osg::Node::ParentList parents = group->getParents();
    for (osg::Group* parent : parents) parent->replaceChild(group, replacement);
  } else {
    group->getParent(0)->replaceChild(group, replacement);
  }
  return replacement;
}

void GroupEditorPanel::changeTo(osg::Group* replacement, bool everyParent) {
  // Keeps the replacement alive until the tree is rebuilt, and deletes it at the end if it found
  // no place in the scene.
  osg::ref_ptr<osg::Group> keep = replacement;
  if (ReplaceGroup(m_node, replacement, everyParent)) updateSceneTree();
}

void GroupEditorPanel::OnChangeToMatrixTransform(wxCommandEvent&) {
  // A new matrix transform holds the identity, so the children stay where they were.
  changeTo(new osg::MatrixTransform, true);
}

// Children added to a new switch start switched on, so the conversion hides nothing.
void GroupEditorPanel::OnChangeToSwitch(wxCommandEvent&) { changeTo(new osg::Switch, false); }

void GroupEditorPanel::OnChangeToLOD(wxCommandEvent&) { changeTo(new osg::LOD, false); }
