/*
 * Displays one level-of-detail node and writes visibility, range mode and child ranges straight
 * back to it. SetLOD fills the controls and selects the first child; from then on the list
 * selection decides which child UpdateRangeFields displays and setRangeFromField changes. Text
 * typed into a range field reaches the node when the button beside it is pressed. The conversion
 * handler collects its settings in a modal dialog, hands the work to ConvertToPagedLOD and
 * rebuilds the scene tree if that reports success.
 */
#include "SceneGraphEditing/LODPanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <osg/LOD>

#include "SceneGraphEditing/NodePanelHelpers.h"
#include "SceneGraphEditing/PageLODSettings.h"
#include "Shell/AskUser.h"
#include "Shell/wxSceneFrame.h"

namespace {
enum {
  ID_LOD_NAME = 10000,
  ID_LOD_PANEL = 10001,
  ID_LOD_NAME_FIELD = 10003,
  ID_LOD_RANGE_MODE = 10004,
  ID_LOD_VISIBLE = 10010,
  ID_LOD_CHILDREN = 10011,
  ID_LOD_MIN = 10012,
  ID_LOD_MIN_FIELD = 10013,
  ID_LOD_MAX = 10014,
  ID_LOD_MAX_FIELD = 10015,
  ID_LOD_CONVERT = 10016,
};
}  // namespace

// Creation by class name needs the default constructor, which is why the class has one beside the
// two that build controls.
wxIMPLEMENT_DYNAMIC_CLASS(LODPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(LODPanel, wxPanel)
  EVT_CHECKBOX(ID_LOD_VISIBLE, LODPanel::OnVisible)
  EVT_LISTBOX(ID_LOD_CHILDREN, LODPanel::OnChildSelected)
  EVT_BUTTON(ID_LOD_MIN, LODPanel::OnMinRange)
  EVT_BUTTON(ID_LOD_MAX, LODPanel::OnMaxRange)
  EVT_COMBOBOX(ID_LOD_RANGE_MODE, LODPanel::OnRangeMode)
  EVT_BUTTON(ID_LOD_CONVERT, LODPanel::OnChangeToPagedLOD)
wxEND_EVENT_TABLE()
    // clang-format on

    LODPanel::LODPanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : LODPanel(parent, caption, size, "LOD Node", true) {}

LODPanel::LODPanel(wxWindow* parent, const wxString& caption, const wxSize& size,
                   const wxString& title, bool withConversion)
    : wxPanel(parent, ID_LOD_PANEL, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
  SetLabel(caption);
  CreateControls(title, withConversion);
  // SetSizeHints fits the panel to its controls and also makes that size its minimum.
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre();
}

void LODPanel::CreateControls(const wxString& title, bool withConversion) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  top->Add(nodepanels::MakeTitle(this, title, wxID_STATIC), 0, wxALIGN_CENTER_HORIZONTAL | wxALL,
           5);
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  top->Add(nameRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  nameRow->Add(new wxButton(this, ID_LOD_NAME, "Name"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_nameField = new wxTextCtrl(this, ID_LOD_NAME_FIELD, wxEmptyString);
  nameRow->Add(m_nameField, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_visibleCheck = new wxCheckBox(this, ID_LOD_VISIBLE, "Visible");
  top->Add(m_visibleCheck, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "LOD Settings");
  top->Add(box, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_childList = new wxListBox(this, ID_LOD_CHILDREN, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                              wxLB_SINGLE);
  box->Add(m_childList, 0, wxEXPAND | wxALL, 5);
  // Builds a button and its field as one row of the box. The field is returned because its text is
  // read later, while the button is reached through its id in the event table.
  auto addRangeRow = [&](wxWindowID buttonId, const wxString& label, wxWindowID fieldId) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 0, wxALL, 5);
    row->Add(new wxButton(this, buttonId, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* field = new wxTextCtrl(this, fieldId, wxEmptyString);
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return field;
  };
  m_minField = addRangeRow(ID_LOD_MIN, "Min Range", ID_LOD_MIN_FIELD);
  m_maxField = addRangeRow(ID_LOD_MAX, "Max Range", ID_LOD_MAX_FIELD);
  auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
  box->Add(modeRow, 0, wxALL, 5);
  modeRow->Add(new wxStaticText(this, wxID_STATIC, "Range Mode"), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // The order has to match osg::LOD's range mode values 0 and 1: SetLOD uses the value as the list
  // index, and OnRangeMode maps the index back.
  const wxString modes[] = {"DISTANCE_FROM_EYE_POINT", "PIXEL_SIZE_ON_SCREEN"};
  m_rangeModeChoice = new wxComboBox(this, ID_LOD_RANGE_MODE, modes[0], wxDefaultPosition,
                                     wxDefaultSize, 2, modes, wxCB_READONLY);
  m_rangeModeChoice->SetSelection(0);
  modeRow->Add(m_rangeModeChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // Without the conversion the button pointer stays null, so callers of GetConvertButton have to
  // expect that.
  if (withConversion) {
    m_convertButton = new wxButton(this, ID_LOD_CONVERT, "Change to Paged LOD");
    top->Add(m_convertButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  }
}

void LODPanel::SetLOD(osg::LOD* lod) {
  m_lod = lod;
  if (!lod) return;
  m_nameField->SetValue(wxString::FromUTF8(lod->getName().c_str()));
  m_visibleCheck->SetValue(lod->getNodeMask() != 0);
  m_childList->Clear();
  // Rows are added in child order, so a row's index is also the child's index, which the range
  // calls rely on. The first child, named "near", reads "0 - near". Sorting the list would break
  // this.
  for (unsigned int i = 0; i < lod->getNumChildren(); ++i)
    m_childList->Append(wxString::Format("%i - ", static_cast<int>(i)) +
                        wxString::FromUTF8(lod->getChild(i)->getName().c_str()));
  if (lod->getNumChildren() > 0) {
    // Selecting in code raises no list event, so the range fields are filled by a direct call.
    m_childList->SetSelection(0);
    UpdateRangeFields();
  }
  const int mode = static_cast<int>(lod->getRangeMode());
  // A mode outside the two listed names has no row to select, so the choice is left alone.
  if (mode == 0 || mode == 1) m_rangeModeChoice->SetSelection(mode);
}

void LODPanel::UpdateRangeFields() {
  const int i = m_childList->GetSelection();
  // wxNOT_FOUND is negative and is tested before the cast, which would turn it into a huge index.
  // A node can have fewer ranges than children: with three children and two ranges, row 2 fails 2
  // >= 2 and the fields keep their text.
  if (!m_lod || i == wxNOT_FOUND || static_cast<unsigned int>(i) >= m_lod->getNumRanges()) return;
  m_minField->SetValue(wxString::Format("%f", m_lod->getMinRange(i)));
  m_maxField->SetValue(wxString::Format("%f", m_lod->getMaxRange(i)));
}

void LODPanel::OnVisible(wxCommandEvent&) {
  if (m_lod) m_lod->setNodeMask(nodepanels::VisibleMask(m_visibleCheck->GetValue()));
}

void LODPanel::OnChildSelected(wxCommandEvent&) { UpdateRangeFields(); }

void LODPanel::setRangeFromField(bool minimum) {
  const int i = m_childList->GetSelection();
  if (i == wxNOT_FOUND) {
    TheAskUser().Message(nullptr, "Please select a LOD first.", "Message", wxOK | wxCENTRE);
    return;
  }
  // A text without a leading number leaves the range as it is.
  double value = 0.0;
  // The node is tested first, as the range count is read from it; the field is parsed last, once
  // there is a range to change.
  if (!m_lod || static_cast<unsigned int>(i) >= m_lod->getNumRanges() ||
      !nodepanels::LeadingNumber((minimum ? m_minField : m_maxField)->GetValue(), value))
    return;
  const float number = static_cast<float>(value);
  // setRange takes both ends, so the other one is read from the node and not from its field, where
  // text not yet applied may stand. With a node range of 0 to 100 and fields of 20 and 500, "Min
  // Range" gives 20 to 100.
  if (minimum)
    m_lod->setRange(i, number, m_lod->getMaxRange(i));
  else
    m_lod->setRange(i, m_lod->getMinRange(i), number);
}

void LODPanel::OnMinRange(wxCommandEvent&) { setRangeFromField(true); }

void LODPanel::OnMaxRange(wxCommandEvent&) { setRangeFromField(false); }

void LODPanel::OnRangeMode(wxCommandEvent&) {
  const int selection = m_rangeModeChoice->GetSelection();
  if (!m_lod) return;
  // Only the meaning of the ranges changes, not their numbers: 100 is a distance from the eye in
  // the first mode and a size in pixels in the second. With no selection neither test matches.
  if (selection == 0) m_lod->setRangeMode(osg::LOD::DISTANCE_FROM_EYE_POINT);
  if (selection == 1) m_lod->setRangeMode(osg::LOD::PIXEL_SIZE_ON_SCREEN);
}

void LODPanel::OnChangeToPagedLOD(wxCommandEvent&) {
  if (!m_lod) return;
  PageLODSettings settings(this, "Page LOD Settings");
  // Cancelling leaves here, before the scene or any archive is touched.
  if (settings.ShowModal() != wxID_OK) return;
  bool converted = false;
  {
    // The inner block ends the busy cursor when the conversion returns, before the tree is
    // rebuilt.
    wxBusyCursor busy;
    converted = ConvertToPagedLOD(m_lod, settings.GetPath().utf8_string(),
                                  settings.GetBaseName().utf8_string(), settings.GetMakeAll());
  }
  // The result is also true when the conversion ran but found no node to convert; the tree is then
  // rebuilt unchanged.
  if (converted && g_sceneFrame) g_sceneFrame->UpdateSceneTree();
}
