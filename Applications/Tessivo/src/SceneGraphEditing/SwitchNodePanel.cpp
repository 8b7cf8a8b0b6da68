/*
 * Fills a name field, a visibility box and a check list from an osg::Switch and writes edits
 * straight back to it. SetSwitch stores the node and refills the controls; the three handlers read
 * those controls and change the stored node, and do nothing while it is null. List position links
 * the two sides: item i stands for child i in both directions.
 */
#include "SceneGraphEditing/SwitchNodePanel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <osg/Switch>

#include "SceneGraphEditing/NodePanelHelpers.h"
#include "Shell/wxSceneFrame.h"

namespace {
enum {
  ID_SWITCH_VISIBLE = 10001,
  ID_SWITCH_TITLE = 10005,
  ID_SWITCH_CHILDREN = 10007,
  ID_SWITCH_NAME_FIELD = 10014,
  ID_SWITCH_NAME = 10015,
};
}  // namespace

wxIMPLEMENT_CLASS(SwitchNodePanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(SwitchNodePanel, wxPanel)
  EVT_BUTTON(ID_SWITCH_NAME, SwitchNodePanel::OnName)
  EVT_CHECKBOX(ID_SWITCH_VISIBLE, SwitchNodePanel::OnVisible)
  EVT_CHECKLISTBOX(ID_SWITCH_CHILDREN, SwitchNodePanel::OnChildToggled)
wxEND_EVENT_TABLE()
    // clang-format on

    SwitchNodePanel::SwitchNodePanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : wxPanel() {
  nodepanels::CreatePanel(this, parent, caption, size);
  // The controls need the window CreatePanel makes as their parent, so this order is fixed.
  CreateControls();
  nodepanels::FinishPanel(this);
}

void SwitchNodePanel::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  top->Add(nodepanels::MakeTitle(this, "Switch", ID_SWITCH_TITLE), 0,
           wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  auto* nameButton = new wxButton(this, ID_SWITCH_NAME, "Name");
  nameButton->SetToolTip("Apply Name Change");
  row->Add(nameButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_nameField = new wxTextCtrl(this, ID_SWITCH_NAME_FIELD, wxEmptyString);
  row->Add(m_nameField, 0, wxALIGN_CENTER_VERTICAL);
  m_visibleCheck = new wxCheckBox(this, ID_SWITCH_VISIBLE, "Visible");
  m_visibleCheck->SetValue(true);
  top->Add(m_visibleCheck, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_childList = new wxCheckListBox(this, ID_SWITCH_CHILDREN);
  top->Add(m_childList, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void SwitchNodePanel::SetSwitch(osg::Switch* node) {
  m_switch = node;
  if (!node) return;
  m_nameField->SetValue(wxString::FromUTF8(node->getName().c_str()));
  m_visibleCheck->SetValue(node->getNodeMask() != 0);
  m_childList->Clear();
  for (unsigned int i = 0; i < node->getNumChildren(); ++i) {
    // A child named "door" at index 0 is listed as "0 - door"; the number keeps unnamed children
    // apart.
    m_childList->Insert(wxString::Format("%i - ", static_cast<int>(i)) +
                            wxString::FromUTF8(node->getChild(i)->getName().c_str()),
                        i);
    // Checking from code sends no toggle event, so the fill does not write back through
    // OnChildToggled.
    m_childList->Check(i, node->getValue(i));
  }
}

void SwitchNodePanel::OnName(wxCommandEvent&) {
  if (!m_switch) return;
  m_switch->setName(m_nameField->GetValue().utf8_string());
  if (g_sceneFrame) g_sceneFrame->UpdateSceneTree();
}

void SwitchNodePanel::OnVisible(wxCommandEvent&) {
  // The new mask comes from the tick alone, so the node's earlier mask bits are not carried over.
  if (m_switch) m_switch->setNodeMask(nodepanels::VisibleMask(m_visibleCheck->GetValue()));
}

void SwitchNodePanel::OnChildToggled(wxCommandEvent&) {
  if (!m_switch) return;
  // Only the items and children both have: the switch may have changed since the fill.
  const unsigned int count =
      std::min(m_switch->getNumChildren(), static_cast<unsigned int>(m_childList->GetCount()));
  // With 5 children and 3 items the loop stops at 3, and children 3 and 4 keep their values.
  for (unsigned int i = 0; i < count; ++i) m_switch->setValue(i, m_childList->IsChecked(i));
}
