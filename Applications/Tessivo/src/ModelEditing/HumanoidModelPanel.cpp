/*
 * Shows the task manager's postures in a tree, shifts and turns the selected one by typed steps,
 * and makes the human's current pose the one applied when a scenario loads. The selected posture,
 * m_kept, is the state the handlers share: selecting an item sets it, and the step buttons change
 * that posture in place. With "Preview" ticked the human takes on the kept posture after each
 * change; unticking it puts the human back to its start configuration. Simulation, task manager
 * and human are fetched anew for each action and may be null.
 */
#include "ModelEditing/HumanoidModelPanel.h"

#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <osg/Matrixd>

#include "Body/BoneJointManager.h"
#include "Body/DataPredefined.h"
#include "Camera/Transform.h"
#include "Foundation/KestrumNode.h"
#include "Human/Model/HumanModel.h"
#include "SceneGraphEditing/NodePanelHelpers.h"
#include "Shell/AskUser.h"
#include "Shell/NodeData.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"

namespace {
// Each button, the tree and the check box must be created with the id that the event table names,
// or its handler is not reached.
enum {
  ID_HUMANOID_TRANSLATE_PLUS = 11007,
  ID_HUMANOID_TRANSLATE_MINUS = 11008,
  ID_HUMANOID_ROTATE_PLUS = 11009,
  ID_HUMANOID_ROTATE_MINUS = 11010,
  ID_HUMANOID_SET_INITIAL = 11011,
  ID_HUMANOID_PREVIEW = 11012,
  ID_HUMANOID_TREE = 11013,
};

// A new record for a posture item; the tree owns it and deletes it with its item.
NodeData* PostureRecord(DataPredefined* pose) {
  auto* data = new NodeData;
  data->m_pose = pose;
  return data;
}

TaskManager* HumanoidTasks() {
  Simulation* simulation = CVantorLibrary::Instance().GetSimulation();
  return simulation ? simulation->GetTaskManager() : nullptr;
}

HumanModel* HumanoidHuman() { return CVantorLibrary::Instance().GetHumanModel(); }

// One OnLoadScenario condition is enough, whatever other conditions the rule has.
bool IsOnLoadRule(TaskRule* rule) {
  for (unsigned c = 0; c < rule->GetNumConditions(); ++c)
    if (rule->GetCondition(c)->GetType() == TaskRuleCondition::OnLoadScenario) return true;
  return false;
}

// The posture sits in element 0, the same slot that OnSetAsInitial rewrites when it reuses an
// existing result.
TaskRuleResult* NewApplyPoseResult(TaskRule* rule, DataPredefined* pose) {
  auto* result = new TaskRuleResult(TaskRuleResult::Type_ApplyPoseInstantly);
  result->SetElement(0, pose);
  rule->AddResult(result);
  return result;
}
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(HumanoidModelPanel, wxPanel)
  EVT_BUTTON(ID_HUMANOID_TRANSLATE_PLUS, HumanoidModelPanel::OnTranslationPlus)
  EVT_BUTTON(ID_HUMANOID_TRANSLATE_MINUS, HumanoidModelPanel::OnTranslationMinus)
  EVT_BUTTON(ID_HUMANOID_ROTATE_PLUS, HumanoidModelPanel::OnRotationPlus)
  EVT_BUTTON(ID_HUMANOID_ROTATE_MINUS, HumanoidModelPanel::OnRotationMinus)
  EVT_TREE_SEL_CHANGED(ID_HUMANOID_TREE, HumanoidModelPanel::OnPostureSelChanged)
  EVT_BUTTON(ID_HUMANOID_SET_INITIAL, HumanoidModelPanel::OnSetAsInitial)
  EVT_CHECKBOX(ID_HUMANOID_PREVIEW, HumanoidModelPanel::OnPreviewChecked)
wxEND_EVENT_TABLE()
    // clang-format on

    HumanoidModelPanel::HumanoidModelPanel(wxWindow* parent, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
  // The width is fixed at 290, while the height may grow from 230 without limit, which the posture
  // tree takes up.
  SetMinSize(wxSize(290, 230));
  SetMaxSize(wxSize(290, -1));
  createControls();
  Layout();
}

void HumanoidModelPanel::createControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  struct Row {
    const char* caption;
    wxWindowID plus;
    wxWindowID minus;
  };
  // The row order is relied on elsewhere: index 0 of m_boxes and m_values is translation and index
  // 1 is rotation, in the caption functions as well as in readRow.
  const Row rows[2] = {{"Translation(m)", ID_HUMANOID_TRANSLATE_PLUS, ID_HUMANOID_TRANSLATE_MINUS},
                       {"Rotation(deg)", ID_HUMANOID_ROTATE_PLUS, ID_HUMANOID_ROTATE_MINUS}};
  const char* axes[3] = {"X", "Y", "Z"};
  for (int r = 0; r < 2; ++r) {
    m_boxes[r] = new wxStaticBoxSizer(wxHORIZONTAL, this, rows[r].caption);
    top->Add(m_boxes[r], 0, wxEXPAND | wxALL, 5);
    for (int c = 0; c < 3; ++c) {
      m_boxes[r]->Add(new wxStaticText(this, wxID_STATIC, axes[c]), 0,
                      wxALIGN_CENTER_VERTICAL | wxALL, 5);
      m_values[r][c] =
          new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxSize(40, -1), wxTE_RIGHT);
      m_boxes[r]->Add(m_values[r][c], 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    m_boxes[r]->Add(
        new wxButton(this, rows[r].plus, "+", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
        wxALIGN_CENTER_VERTICAL | wxALL, 1);
    m_boxes[r]->Add(
        new wxButton(this, rows[r].minus, "-", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
        wxALIGN_CENTER_VERTICAL | wxALL, 1);
  }
  auto* postures = new wxStaticBoxSizer(wxVERTICAL, this, "Postures");
  top->Add(postures, 1, wxEXPAND | wxALL, 5);
  m_tree = new wxTreeCtrl(this, ID_HUMANOID_TREE, wxDefaultPosition, wxSize(250, 100),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
  m_tree->SetMinSize(wxSize(250, 100));
  postures->Add(m_tree, 1, wxEXPAND | wxALL, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  postures->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
  row->Add(new wxButton(this, ID_HUMANOID_SET_INITIAL, "Set as Initial"), 0, wxALL, 5);
  m_preview = new wxCheckBox(this, ID_HUMANOID_PREVIEW, "Preview");
  row->Add(m_preview, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

// Gives null for an invalid item and for the root, which has no record. The cast holds because the
// items with data are those UpdatePostureTree appends with a PostureRecord.
DataPredefined* HumanoidModelPanel::ItemPose(const wxTreeItemId& item) const {
  const auto* data =
      item.IsOk() ? static_cast<const NodeData*>(m_tree->GetItemData(item)) : nullptr;
  return data ? data->m_pose : nullptr;
}

// Deleting the items also deletes their records but not the postures. The kept posture is looked
// up by address alone, so the loop does not read through m_kept, which may name a posture that has
// left the list.
void HumanoidModelPanel::UpdatePostureTree() {
  m_tree->DeleteAllItems();
  const wxTreeItemId root = m_tree->AddRoot("Postures");
  wxTreeItemId kept = root;
  if (TaskManager* tasks = HumanoidTasks()) {
    for (unsigned i = 0; i < tasks->GetNumPoses(); ++i) {
      DataPredefined* pose = tasks->GetPose(i);
      const wxTreeItemId item = m_tree->AppendItem(root, wxString::FromUTF8(pose->GetName()), -1,
                                                   -1, PostureRecord(pose));
      if (pose == m_kept) kept = item;
    }
  }
  // A kept posture that is gone leaves the root kept.
  if (kept == root) m_kept = nullptr;
  // Selecting the item raises the selection event, so OnPostureSelChanged refreshes the human and
  // both captions for a kept posture.
  m_tree->SelectItem(kept);
  m_tree->Expand(kept);
}

// Does nothing without a human or a posture, so callers may pass a null m_kept. The human is
// updated after the configuration is set, to bring it in line with the new values.
void HumanoidModelPanel::apply(DataConfiguration* pose) {
  HumanModel* human = HumanoidHuman();
  if (!human || !pose) return;
  human->ApplyConfiguration(pose);
  human->Update();
}

void HumanoidModelPanel::applyPreviewed() {
  HumanModel* human = HumanoidHuman();
  if (!human) return;
  if (m_preview->GetValue())
    apply(m_kept);
  else
    apply(human->GetJointManager()->GetDataConfigurationAtStart());
}

wxString HumanoidModelPanel::GetTranslationCaption() const {
  return m_boxes[0]->GetStaticBox()->GetLabel();
}

wxString HumanoidModelPanel::GetRotationCaption() const {
  return m_boxes[1]->GetStaticBox()->GetLabel();
}

// Shows the posture's absolute position, not the typed step: a position of 1, 0.5 and 0 reads "X:
// 1.000 Y: 0.500 Z: 0.000". With no posture kept, the previous caption stays.
void HumanoidModelPanel::writeTranslationCaption() {
  if (!m_kept) return;
  const osg::Vec3d& p = m_kept->GetPosAbs();
  m_boxes[0]->GetStaticBox()->SetLabel(
      wxString::Format("Translation(m) X: %3.3f Y: %3.3f Z: %3.3f", p.x(), p.y(), p.z()));
}

void HumanoidModelPanel::writeRotationCaption() {
  if (!m_kept) return;
  const osg::Vec3d angles = platform::Transform::MatrixToEulers(osg::Matrixd(m_kept->GetQuatAbs()));
  // Uses the same rounded pi as rotate, so the two conversions cancel out: 90 degrees become
  // 1.5708 radians there and 90.000 again here.
  const double toDegrees = 180.0 / 3.1416;
  m_boxes[1]->GetStaticBox()->SetLabel(
      wxString::Format("Rotation(deg) X: %3.3f Y: %3.3f Z: %3.3f", angles[0] * toDegrees,
                       angles[1] * toDegrees, angles[2] * toDegrees));
}

// Selecting the root clears m_kept and stops there, leaving the human and the captions as they
// were.
void HumanoidModelPanel::OnPostureSelChanged(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  m_kept = ItemPose(item);
  if (!m_kept) return;
  applyPreviewed();
  writeTranslationCaption();
  writeRotationCaption();
}

void HumanoidModelPanel::OnPreviewChecked(wxCommandEvent&) {
  if (m_preview->GetValue()) {
    apply(m_kept);
  } else if (HumanModel* human = HumanoidHuman()) {
    apply(human->GetJointManager()->GetDataConfigurationAtStart());
  }
}

// Fills out with the row's three numbers times sign and returns true when all of them are zero.
// For fields "0.1", empty and "2" with sign -1, out becomes -0.1, 0 and -2 and the result is
// false.
bool HumanoidModelPanel::readRow(int row, double sign, double* out) const {
  bool zero = true;
  for (int c = 0; c < 3; ++c) {
    out[c] = 0.0;  // a field without a leading number counts as 0
    nodepanels::LeadingNumber(m_values[row][c]->GetValue(), out[c]);
    zero = zero && out[c] == 0.0;
    out[c] *= sign;
  }
  return zero;
}

void HumanoidModelPanel::translate(double sign) {
  if (!m_kept) return;
  double t[3];
  // readRow also fills t, so this line has to run before the translation is added. The flag is set
  // to true only for a step of zero on all three axes.
  m_kept->SetIgnoreGlobalTransform(readRow(0, sign, t));
  m_kept->AddTranslation(osg::Vec3d(t[0], t[1], t[2]));
  if (HumanModel* human = HumanoidHuman()) human->Update();
  // The posture itself has changed by now; the human follows only while it is being previewed.
  if (m_preview->GetValue()) apply(m_kept);
  writeTranslationCaption();
}

void HumanoidModelPanel::rotate(double sign) {
  if (!m_kept) return;
  double a[3];
  const bool zero = readRow(1, sign, a);
  // Degrees to radians, as osg expects: a typed 90 becomes 90 * 3.1416 / 180 = 1.5708.
  for (double& v : a) v = v * 3.1416 / 180.0;
  // Joins the three angles into one turn, about X first, then Y, then Z, so the same numbers typed
  // one axis at a time in another order can end in a different orientation.
  const osg::Matrixd turn = osg::Matrixd::rotate(a[0], osg::Vec3d(1, 0, 0), a[1],
                                                 osg::Vec3d(0, 1, 0), a[2], osg::Vec3d(0, 0, 1));
  m_kept->SetIgnoreGlobalTransform(zero);
  m_kept->AddRotation(turn.getRotate());
  if (HumanModel* human = HumanoidHuman()) human->Update();
  if (m_preview->GetValue()) apply(m_kept);
  writeRotationCaption();
}

void HumanoidModelPanel::OnTranslationPlus(wxCommandEvent&) { translate(1.0); }
void HumanoidModelPanel::OnTranslationMinus(wxCommandEvent&) { translate(-1.0); }
void HumanoidModelPanel::OnRotationPlus(wxCommandEvent&) { rotate(1.0); }
void HumanoidModelPanel::OnRotationMinus(wxCommandEvent&) { rotate(-1.0); }

// Stores the human's current configuration as the posture "InitialPosture", then sees to it that a
// rule of the root task applies that posture on load. Without a root task or a human it reports an
// error before anything is changed. The tree is not rebuilt here, so a newly added posture appears
// in it with the next UpdatePostureTree.
void HumanoidModelPanel::OnSetAsInitial(wxCommandEvent&) {
  TaskManager* tasks = HumanoidTasks();
  Task* root = tasks ? tasks->GetRootTask() : nullptr;
  HumanModel* human = HumanoidHuman();
  if (!root || !human) {
    TheAskUser().Message(this, "No Task Model has been loaded", "Error", wxOK | wxICON_ERROR);
    return;
  }
  DataConfiguration* current = human->GetJointManager()->GetDataConfiguration();
  DataPredefined* initial = nullptr;
  for (unsigned i = 0; i < tasks->GetNumPoses() && !initial; ++i)
    if (tasks->GetPose(i)->GetName() == "InitialPosture") initial = tasks->GetPose(i);
  // An existing posture is overwritten in place instead of replaced, so results that already point
  // to it pick up the new pose.
  if (initial) {
    initial->SetCommonAnglesFrom(current);
    initial->SetPosAbs(current->GetPosAbs());
    initial->SetQuatAbs(current->GetQuatAbs());
  } else {
    initial = new DataPredefined(current);
    initial->SetName("InitialPosture");
    initial->SetIgnoreGlobalTransform(false);
    tasks->AddPose(initial);
  }

  if (root->GetNumRules() == 0) {
    TheAskUser().Message(this,
                         "A new Rule named 'On Load' will be created\nwith a new OnLoadScenario "
                         "condition\nand a new ApplyPoseInstantly Result\n\nCheck the root Task "
                         "under the 'Tasks' tab",
                         "Warning", wxOK | wxICON_WARNING);
    // The rule gets its condition and its result before it joins the root task, so the task does
    // not hold a half-built rule.
    auto* rule = new TaskRule("On Load", root->GetId());
    rule->AddCondition(new TaskRuleCondition(TaskRuleCondition::OnLoadScenario));
    NewApplyPoseResult(rule, initial);
    root->AddRule(rule);
  } else {
    TaskRule* lastOnLoad = nullptr;
    TaskRuleResult* taken = nullptr;
    // Finds the last on-load rule and, separately, the result to reuse. The break leaves only the
    // inner loop, so a later on-load rule with a pose result overrides an earlier one, while one
    // without such a result leaves taken as it was. With pose results in rules 0 and 2, the first
    // one in rule 2 is taken.
    for (unsigned r = 0; r < root->GetNumRules(); ++r) {
      TaskRule* rule = root->GetRule(r);
      if (!IsOnLoadRule(rule)) continue;
      lastOnLoad = rule;
      for (unsigned i = 0; i < rule->GetNumResults(); ++i) {
        if (rule->GetResult(i)->GetType() != TaskRuleResult::Type_ApplyPoseInstantly) continue;
        taken = rule->GetResult(i);
        break;
      }
    }
    // Redirecting a result that is already there avoids a second pose result in the same rule; a
    // result is added only when no on-load rule has one.
    if (taken) {
      taken->SetElement(0, initial);
    } else if (lastOnLoad) {
      NewApplyPoseResult(lastOnLoad, initial);
    } else {
      // No rule reacts to loading, so the last one gets the condition and the result on top of
      // what it already has. The index is valid because the branch for zero rules was handled
      // above.
      TaskRule* last = root->GetRule(root->GetNumRules() - 1);
      last->AddCondition(new TaskRuleCondition(TaskRuleCondition::OnLoadScenario));
      NewApplyPoseResult(last, initial);
    }
  }
  KestrumNode::CleanUp();
}
