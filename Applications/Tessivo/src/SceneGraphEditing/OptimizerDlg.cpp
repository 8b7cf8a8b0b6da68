/*
 * Lets the user tick optimisations and, on OK, runs them on the node that was set beforehand. Two
 * tables supply the list labels, and their order ties each row to an optimiser option or to a
 * value of the Special enum. Apply runs the general passes first and the state-set tools
 * afterwards, so the tools work on the already optimised graph. All of this happens inside the OK
 * handler, before the dialog ends.
 */
#include "SceneGraphEditing/OptimizerDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <osg/Group>
#include <osgUtil/Optimizer>

#include "SceneGraphEditing/GroupGeodesByStateSet.h"
#include "SceneGraphEditing/RemoveStateSetVisitor.h"
#include "SceneGraphEditing/StateSetVisitor.h"

namespace {

struct GeneralItem {
  const char* label;
  osgUtil::Optimizer::OptimizationOptions option;
};

// The row index in the list box is also the index into this table, so moving an entry changes both
// the row shown and its turn in Apply.
const GeneralItem kGeneralItems[OptimizerDlg::kNumGeneral] = {
    {"Flatten Static Transforms", osgUtil::Optimizer::FLATTEN_STATIC_TRANSFORMS},
    {"Merge Geometry", osgUtil::Optimizer::MERGE_GEOMETRY},
    {"Make Texture Atlas", osgUtil::Optimizer::TEXTURE_ATLAS_BUILDER},
    {"Merge Geodes", osgUtil::Optimizer::MERGE_GEODES},
    {"Remove Redundant Nodes", osgUtil::Optimizer::REMOVE_REDUNDANT_NODES}};

// The order must match the Special enum, whose values Apply uses as row numbers.
const char* const kSpecialItems[OptimizerDlg::NumSpecial] = {
    "Eliminate redundate StateSets", "Group Geodes by StateSet", "Remove StateSets"};

}  // namespace

// The run-time class information can create the dialog by class name, which needs the default
// constructor in the header.
wxIMPLEMENT_DYNAMIC_CLASS(OptimizerDlg, wxDialog);

OptimizerDlg::OptimizerDlg(wxWindow* parent, const wxString& title, const wxSize& size) {
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  wxDialog::Create(parent, ID_DIALOG, title, wxDefaultPosition, size,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL, "dialog");
  CreateControls();
  // This also fits the window to its controls and makes that its minimum size, so the size given
  // to Create does not last.
  GetSizer()->SetSizeHints(this);
  Centre();
}

void OptimizerDlg::CreateControls() {
  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  wxStaticText* heading = new wxStaticText(this, wxID_STATIC, wxGetTranslation("Optimizations"));
  heading->SetFont(
      wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Tahoma"));
  top->Add(heading, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  wxStaticText* note = new wxStaticText(
      this, wxID_STATIC,
      wxGetTranslation(
          "Optimizations will be applied to the selected item and all of its children."));
  note->Wrap(250);
  top->Add(note, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  wxStaticBoxSizer* general = new wxStaticBoxSizer(
      new wxStaticBox(this, wxID_ANY, wxGetTranslation("General Optimizations")), wxVERTICAL);
  top->Add(general, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_allGeneral =
      new wxCheckBox(this, ID_ALL_GENERAL, wxGetTranslation("All General Optimizations"));
  m_allGeneral->SetValue(false);
  general->Add(m_allGeneral, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  wxArrayString generalLabels;
  for (const GeneralItem& item : kGeneralItems) generalLabels.Add(wxGetTranslation(item.label));
  // wxLB_SINGLE limits only the highlighted row; any number of rows can still be ticked.
  m_generalList = new wxCheckListBox(this, ID_GENERAL_LIST, wxDefaultPosition, wxDefaultSize,
                                     generalLabels, wxLB_SINGLE);
  general->Add(m_generalList, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  wxStaticBoxSizer* special = new wxStaticBoxSizer(
      new wxStaticBox(this, wxID_ANY, wxGetTranslation("Special Optimizations")), wxVERTICAL);
  top->Add(special, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  wxArrayString specialLabels;
  for (const char* label : kSpecialItems) specialLabels.Add(wxGetTranslation(label));
  m_specialList = new wxCheckListBox(this, ID_SPECIAL_LIST, wxDefaultPosition, wxDefaultSize,
                                     specialLabels, wxLB_SINGLE);
  special->Add(m_specialList, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK, wxGetTranslation("&OK")));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, wxGetTranslation("&Cancel")));
  buttons->Realize();
  top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

unsigned OptimizerDlg::GeneralOption(unsigned item) {
  // An index past the table gives 0, which is an empty set of options.
  return item < kNumGeneral ? static_cast<unsigned>(kGeneralItems[item].option) : 0u;
}

unsigned OptimizerDlg::AllGeneralOptions() {
  using O = osgUtil::Optimizer;
  // The options are bits joined into one mask for a single pass. Flattening here is the variant
  // that duplicates shared subgraphs, unlike the plain one in the list, so ticking all five rows
  // is not the same as this pass.
  return O::FLATTEN_STATIC_TRANSFORMS_DUPLICATING_SHARED_SUBGRAPHS | O::REMOVE_REDUNDANT_NODES |
         O::REMOVE_LOADED_PROXY_NODES | O::COMBINE_ADJACENT_LODS | O::SHARE_DUPLICATE_STATE |
         O::MERGE_GEODES | O::MERGE_GEOMETRY | O::CHECK_GEOMETRY | O::SPATIALIZE_GROUPS |
         O::COPY_SHARED_NODES | O::TRISTRIP_GEOMETRY | O::OPTIMIZE_TEXTURE_SETTINGS |
         O::TEXTURE_ATLAS_BUILDER | O::STATIC_OBJECT_DETECTION;
}

osg::Group* OptimizerDlg::StateSetToolsTarget(osg::Node* node) {
  // The geode test has to come first, because a geode would otherwise pass as a group. A null node
  // and a node that is no group both give null.
  return node && !node->asGeode() ? node->asGroup() : nullptr;
}

void OptimizerDlg::Apply(osgUtil::Optimizer& optimizer) {
  if (!m_node) return;
  // Removing redundant nodes may take the node out of its parents: hold it for the tools.
  const osg::ref_ptr<osg::Node> node = m_node;
  // The full pass replaces the single ones: ticks left in the general list are ignored here.
  if (m_allGeneral->GetValue()) {
    optimizer.optimize(m_node, AllGeneralOptions());
  } else {
    // Each ticked row gets its own optimiser call, which keeps the list order. With rows 1 and 3
    // ticked, geometry is merged in one pass and geodes in a second; one joined mask would leave
    // the order to the optimiser.
    for (unsigned item = 0; item < kNumGeneral; ++item)
      if (m_generalList->IsChecked(item)) optimizer.optimize(m_node, GeneralOption(item));
  }
  osg::Group* group = StateSetToolsTarget(node.get());
  if (!group) return;
  // The three tools are independent ifs, so several can run in turn, each on what the previous one
  // left.
  if (m_specialList->IsChecked(ShareStateSets)) {
    StateSetVisitor visitor;
    group->accept(visitor);
  }
  if (m_specialList->IsChecked(GroupByStateSet)) GroupGeodesByStateSet(group);
  if (m_specialList->IsChecked(RemoveStateSets)) {
    RemoveStateSetVisitor visitor;
    group->accept(visitor);
  }
}

void OptimizerDlg::OnAllGeneral(wxCommandEvent&) {
  // Disabling the list keeps its ticks, so they count again once the box is cleared.
  m_generalList->Enable(!m_allGeneral->GetValue());
}

// The event is not skipped, so the toolkit's own OK processing does not run and this handler has
// to end the dialog itself.
void OptimizerDlg::OnOK(wxCommandEvent&) {
  osgUtil::Optimizer optimizer;
  Apply(optimizer);
  // Ended from its own button the dialog is modal; a direct call only sets the result.
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(OptimizerDlg, wxDialog)
  EVT_CHECKBOX(OptimizerDlg::ID_ALL_GENERAL, OptimizerDlg::OnAllGeneral)
  EVT_BUTTON(wxID_OK, OptimizerDlg::OnOK)
wxEND_EVENT_TABLE()
    // clang-format on
