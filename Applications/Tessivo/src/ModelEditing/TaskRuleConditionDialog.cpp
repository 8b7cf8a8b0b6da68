#include "ModelEditing/TaskRuleConditionDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Body/DataPredefined.h"
#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"
#include "Motion/IK/BoneIKChain.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoiSet.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"

using taskedits::List;
using C = TaskRuleCondition;

namespace {

// A row of a label and a control, each centred with a border of 5.
wxBoxSizer* labelledRow(wxStaticText* label, wxWindow* control) {
  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(control, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return row;
}

bool isTaskType(C::Type type) {
  return type == C::TaskJustStarted || type == C::TaskNotStarted ||
         type == C::TimeSinceTaskStarted_GreaterThan ||
         type == C::TimesTaskHasBeenCalled_GreaterThan;
}

bool isRuleType(C::Type type) {
  return type == C::TimeSinceRuleStarted_GreaterThan || type == C::TimesRuleHasBeenCalled ||
         type == C::TimesRuleHasBeenCalled_GreaterThan || type == C::RuleStateIs;
}

bool isDofType(C::Type type) {
  return type == C::DofValue_GreaterThan || type == C::DofValue_LessThan;
}

bool isDistanceType(C::Type type) {
  return type == C::DistanceAverage_EndEffectorsFromPoiSet_GreaterThan ||
         type == C::DistanceAverage_EndEffectorsFromPoiSet_LessThan;
}

// The first rule of the name, through the tasks in flat order.
TaskRule* firstRuleNamed(const std::string& name) {
  TaskManager* tasks = modeledits::CurrentTaskManager();
  for (unsigned i = 0; tasks && i < tasks->GetNumTasks(); ++i)
    if (TaskRule* rule = tasks->GetTask(i)->GetRule(name)) return rule;
  return nullptr;
}

// The last task of the name.
Task* lastTaskNamed(const std::string& name) {
  TaskManager* tasks = modeledits::CurrentTaskManager();
  Task* found = nullptr;
  for (unsigned i = 0; tasks && i < tasks->GetNumTasks(); ++i)
    if (tasks->GetTask(i)->GetName() == name) found = tasks->GetTask(i);
  return found;
}

}  // namespace

TaskRuleConditionDialog::TaskRuleConditionDialog(wxWindow* parent, const wxString& title,
                                                 const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
  m_top = new wxBoxSizer(wxVERTICAL);
  wxArrayString types;
  for (const char* name : taskedits::kConditionTypeNames) types.Add(name);
  m_type = new wxChoice(this, ID_TYPE, wxDefaultPosition, wxDefaultSize, types);
  m_type->SetSelection(0);
  m_top->Add(labelledRow(new wxStaticText(this, wxID_STATIC, "Type:"), m_type), 0, wxEXPAND | wxALL,
             5);
  const char* labels[2] = {"Data 1:", "Data 2:"};
  for (int row = 0; row < 2; ++row) {
    m_labels[row] = new wxStaticText(this, wxID_STATIC, labels[row]);
    m_data[row] = new wxChoice(this, row == 0 ? ID_DATA1 : ID_DATA2);
    m_rows[row] = labelledRow(m_labels[row], m_data[row]);
    m_top->Add(m_rows[row], 0, wxEXPAND | wxALL, 5);
  }
  m_valueLabel = new wxStaticText(this, wxID_STATIC, "Value:");
  m_value = new wxTextCtrl(this, ID_VALUE, wxEmptyString);
  m_rows[2] = labelledRow(m_valueLabel, m_value);
  m_top->Add(m_rows[2], 0, wxEXPAND | wxALL, 5);
  m_okButton = modeledits::AddOkCancel(this, m_top);
  SetSizer(m_top);
  m_okButton->Bind(wxEVT_BUTTON, &TaskRuleConditionDialog::OnOK, this);
  Layout();
  Centre();
  changeType();
}

TaskRuleConditionDialog::~TaskRuleConditionDialog() {
  m_okButton->Unbind(wxEVT_BUTTON, &TaskRuleConditionDialog::OnOK, this);
}

bool TaskRuleConditionDialog::IsRowShown(int row) const { return m_rows[row]->AreAnyItemsShown(); }

TaskRuleCondition::Type TaskRuleConditionDialog::selectedType() const {
  // An edited condition keeps its type, also one the choice does not offer.
  if (m_condition) return m_condition->GetType();
  return static_cast<C::Type>(std::max(0, m_type->GetSelection()));
}

void TaskRuleConditionDialog::fillRow(int row, const taskedits::Candidates& list) {
  m_lists[row] = list;
  m_data[row]->Clear();
  for (const std::string& name : list.names) m_data[row]->Append(modeledits::FromModelName(name));
  if (!list.names.empty()) m_data[row]->SetSelection(0);
}

void TaskRuleConditionDialog::selectByName(int row, const std::string& name) {
  const int position = m_lists[row].Find(name);
  if (position >= 0) m_data[row]->SetSelection(position);
}

void TaskRuleConditionDialog::fillDofs() {
  fillRow(1, taskedits::ChildrenOf(List::Dofs, m_dofChain));
  m_chosen.dof = m_dofChain && m_dofChain->GetNumDof() > 0 ? m_dofChain->GetDof(0) : nullptr;
}

void TaskRuleConditionDialog::OnTypeChoice(wxCommandEvent&) { changeType(); }

void TaskRuleConditionDialog::changeType() {
  const C::Type type = selectedType();
  m_chosen.chain = nullptr;
  m_chosen.poiSet = nullptr;
  m_chosen.pose = nullptr;
  m_chosen.dof = nullptr;
  m_dofChain = nullptr;
  const taskedits::ConditionLayout& layout = taskedits::ConditionLayoutOf(type);
  const char* labels[2] = {layout.label1, layout.label2};
  const List lists[2] = {layout.list1, layout.list2};
  const bool adding = m_condition == nullptr;
  for (int row = 0; row < 2; ++row) {
    m_rows[row]->ShowItems(labels[row] != nullptr);
    if (!labels[row]) continue;
    m_labels[row]->SetLabel(labels[row]);
    fillRow(row, lists[row] == List::Dofs
                     ? taskedits::Candidates()
                     : taskedits::ListOf(lists[row], modeledits::CurrentSimulation()));
    const taskedits::Candidates& list = m_lists[row];
    switch (lists[row]) {
      case List::Tasks:
        if (adding) m_chosen.task = static_cast<Task*>(list.At(0));
        break;
      case List::Rules:
        if (adding) m_chosen.rule = static_cast<TaskRule*>(list.At(0));
        break;
      case List::IKChains:
        m_chosen.chain = static_cast<BoneIKChain*>(list.At(0));
        break;
      case List::PoiSets:
        if (adding) m_chosen.poiSet = static_cast<ObjectPoiSet*>(list.At(0));
        break;
      case List::Poses:
        m_chosen.pose = static_cast<DataPredefined*>(list.At(0));
        break;
      case List::DofChains:
        m_dofChain = static_cast<ObjectDofChain*>(list.At(0));
        break;
      case List::Dofs:
        fillDofs();
        break;
      default:
        break;
    }
  }
  m_rows[2]->ShowItems(layout.valueLabel != nullptr);
  if (layout.valueLabel) {
    m_valueLabel->SetLabel(layout.valueLabel);
    UpdateValueText();
  }
  Layout();
  Refresh();
  m_top->SetSizeHints(this);
}

void TaskRuleConditionDialog::UpdateValueText() {
  const C::Type type = selectedType();
  if (!m_condition || type == C::RuleStateIs) {
    m_value->ChangeValue("0");
    return;
  }
  const double value = taskedits::ShownConditionValue(m_condition);
  if (taskedits::ConditionLayoutOf(type).count)
    m_value->ChangeValue(wxString::Format("%i", static_cast<int>(value)));
  else
    modeledits::ShowValue(m_value, value);
}

void TaskRuleConditionDialog::OnData1Choice(wxCommandEvent& event) {
  if (event.GetId() != ID_DATA1) return;
  const C::Type type = selectedType();
  const int position = m_data[0]->GetSelection();
  if (position < 0 || position >= static_cast<int>(m_lists[0].names.size())) return;
  const std::string& name = m_lists[0].names[position];
  if (isTaskType(type)) {
    m_chosen.task = lastTaskNamed(name);
  } else if (isRuleType(type)) {
    m_chosen.rule = firstRuleNamed(name);
  } else if (isDistanceType(type)) {
    m_chosen.chain = static_cast<BoneIKChain*>(m_lists[0].At(position));
  } else if (isDofType(type)) {
    m_dofChain = static_cast<ObjectDofChain*>(m_lists[0].At(position));
    fillDofs();
    Layout();
  } else if (taskedits::ConditionLayoutOf(type).list1 == List::Poses) {
    m_chosen.pose = static_cast<DataPredefined*>(m_lists[0].At(position));
  }
}

void TaskRuleConditionDialog::OnData2Choice(wxCommandEvent& event) {
  if (event.GetId() != ID_DATA2) return;
  const C::Type type = selectedType();
  const int position = m_data[1]->GetSelection();
  if (position < 0 || position >= static_cast<int>(m_lists[1].names.size())) return;
  if (isDistanceType(type))
    m_chosen.poiSet =
        taskedits::PoiSetNamed(modeledits::CurrentSimulation(), m_lists[1].names[position], false);
  else if (isDofType(type))
    m_chosen.dof = static_cast<ObjectDof*>(m_lists[1].At(position));
}

void TaskRuleConditionDialog::SetCondition(TaskRuleCondition* condition) {
  m_condition = condition;
  if (!condition) return;
  const C::Type type = condition->GetType();
  m_type->SetSelection(type >= 0 && type < 19 ? type : wxNOT_FOUND);
  changeType();
  KestrumNode* first = condition->GetElement(0);
  if (!first) return;
  if (isTaskType(type)) {
    m_chosen.task = first->AsTask();
    if (m_chosen.task) selectByName(0, m_chosen.task->GetName());
  } else if (isRuleType(type)) {
    m_chosen.rule = first->AsTaskRule();
    if (m_chosen.rule) selectByName(0, m_chosen.rule->GetName());
    if (type == C::RuleStateIs) {
      // A scenario file may hold any value: one that names no state selects none.
      const double stored = condition->GetParam(0);
      const bool shown = stored > -1.0 && stored < static_cast<double>(m_data[1]->GetCount());
      m_data[1]->SetSelection(shown ? static_cast<int>(stored) : wxNOT_FOUND);
    }
  } else if (isDistanceType(type)) {
    m_chosen.chain = first->AsBoneIKChain();
    KestrumNode* second = condition->GetElement(1);
    m_chosen.poiSet = second ? second->AsObjectPoiSet() : nullptr;
    if (m_chosen.chain) selectByName(0, m_chosen.chain->GetName());
    if (m_chosen.poiSet) selectByName(1, m_chosen.poiSet->GetName());
  } else if (isDofType(type)) {
    ObjectDof* dof = first->AsObjectDof();
    KestrumNode* parent = dof ? dof->GetNodeParent() : nullptr;
    m_dofChain = parent ? parent->AsObjectDofChain() : nullptr;
    fillDofs();
    m_chosen.dof = dof;
    if (m_dofChain) selectByName(0, m_dofChain->GetName());
    if (dof) selectByName(1, dof->GetName());
  } else if (taskedits::ConditionLayoutOf(type).list1 == List::Poses) {
    m_chosen.pose = first->AsDataPredefined();
    if (m_chosen.pose) selectByName(0, m_chosen.pose->GetName());
  }
  UpdateValueText();
}

void TaskRuleConditionDialog::OnOK(wxCommandEvent&) {
  taskedits::ConditionInput input = m_chosen;
  input.type = selectedType();
  input.value = modeledits::ReadNumber(m_value->GetValue(), 0.0);
  // A stored state the row could not show is kept as it is.
  const int state = m_data[1]->GetSelection();
  input.state = state < 0 && m_condition && m_condition->GetType() == C::RuleStateIs
                    ? m_condition->GetParam(0)
                    : std::max(0, state);
  Simulation* simulation = modeledits::CurrentSimulation();
  input.human = simulation ? simulation->GetHumanModel() : nullptr;
  const wxString refused = taskedits::ApplyTaskCondition(m_rule, m_condition, input);
  m_condition = nullptr;
  if (!refused.empty()) {
    modeledits::ShowError(this, refused);
    modeledits::FinishDialog(this, wxID_CANCEL);
    return;
  }
  modeledits::FinishDialog(this, wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(TaskRuleConditionDialog, wxDialog)
  EVT_CHOICE(TaskRuleConditionDialog::ID_TYPE, TaskRuleConditionDialog::OnTypeChoice)
  EVT_CHOICE(TaskRuleConditionDialog::ID_DATA1, TaskRuleConditionDialog::OnData1Choice)
  EVT_CHOICE(TaskRuleConditionDialog::ID_DATA2, TaskRuleConditionDialog::OnData2Choice)
wxEND_EVENT_TABLE()
    // clang-format on
