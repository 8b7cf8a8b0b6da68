#pragma once
// The dialog "Task Rule Result Parameters" that writes one result of a task rule: its type (20 of
// the task engine's types are offered), the model objects it acts on (IK chains and their nodes,
// poses, bones, POI sets and POIs, DoF chains and their configurations, moveable objects) and its
// numbers. For a camera result it captures the editor's 3-D view ("Apply Current"), shows a stored
// viewpoint ("Preview") and puts the view back when it closes. A result it makes belongs to the
// rule from the moment it is added, on OK; the dialog keeps plain pointers only. A child window of
// its opener. Raises no numbered message: a type whose rows have nothing to pick is refused in a
// message captioned "Error" and the dialog stays open.
#include <wx/dialog.h>
#include <osg/Vec3d>

#include "CopyPolicy.h"
#include "ModelEditing/TaskEdits.h"

class TaskRule;
class TaskRuleResult;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class TaskRuleResultDialog : public wxDialog {
 public:
  enum {
    ID_TYPE = 11000,
    ID_DATA1 = 11001,
    ID_DATA2 = 11002,
    ID_DATA3 = 11003,
    ID_DATA4 = 11004,
    ID_APPLY_CURRENT = 11005,
    ID_PREVIEW = 11006,
    ID_VALUE1 = 11007
  };

  TaskRuleResultDialog(wxWindow* parent, const wxString& title, const wxSize& size);
  ~TaskRuleResultDialog() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(TaskRuleResultDialog);

  // Edit mode: shows the result's type, elements and numbers.
  void SetResult(TaskRuleResult* result);
  // The rule that owns or receives the result.
  void SetRule(TaskRule* rule) { m_rule = rule; }

  wxChoice* GetTypeChoice() const { return m_type; }
  wxChoice* GetDataChoice(int row) const { return m_data[row]; }
  wxStaticText* GetDataLabel(int row) const { return m_labels[row]; }
  wxTextCtrl* GetValueField(int i) const { return m_values[i]; }
  wxStaticText* GetValueLabel(int i) const { return m_valueLabels[i]; }
  wxButton* GetApplyCurrentButton() const { return m_applyCurrent; }
  wxCheckBox* GetPreviewCheck() const { return m_preview; }
  // Whether the data row (0 to 3) is shown.
  bool IsRowShown(int row) const;

  void OnTypeChoice(wxCommandEvent& event);
  // A selection in data row 1 to 4 chooses the row's candidate and refills the rows of its
  // children.
  void OnData1Choice(wxCommandEvent& event);
  void OnData2Choice(wxCommandEvent& event);
  void OnData3Choice(wxCommandEvent& event);
  void OnData4Choice(wxCommandEvent& event);
  void OnApplyCurrent(wxCommandEvent& event);
  void OnPreviewChecked(wxCommandEvent& event);
  void OnValueText(wxCommandEvent& event) {}
  // Writes the result and ends with wxID_OK; a missing element is refused with a message.
  void OnOK(wxCommandEvent& event);
  // Puts the view back and ends with wxID_CANCEL; the model is left as it was.
  void OnCancel(wxCommandEvent& event);

 private:
  TaskRuleResult::Type currentType() const;
  void changeType();
  void cameraLayout();
  void dataChosen(int row);
  // Stores the row's candidate at the position in its slot, and refills the rows that list its
  // children. With `byName` a POI set is the one the model finds by the entry's name (the user's
  // pick); otherwise it is the set listed at the position (the default of a new result).
  void choose(int row, int position, bool byName = false);
  void refillChildren(int row);
  void fillRow(int row, const taskedits::Candidates& list);
  // The slot the row's list fills, as a node (null when empty).
  KestrumNode* slotOf(taskedits::List list) const;
  void setSlot(taskedits::List list, KestrumNode* node);
  void showStored();
  void showCameraResult(const double* params);
  void setResultLabels(const osg::Vec3d& position, const osg::Vec3d& hpr);
  // The viewer camera steps (TaskRuleResultDialogCamera.cpp).
  void keepOpeningView();
  void restoreOpeningView();
  // Sets the viewer camera to the look-at (eye, centre, up).
  void setViewerLookAt(const osg::Vec3d* lookAt);

  wxChoice* m_type = nullptr;
  wxChoice* m_data[4] = {};
  wxStaticText* m_labels[4] = {};
  wxBoxSizer* m_rows[4] = {};
  taskedits::Candidates m_lists[4];
  taskedits::List m_kinds[4] = {};
  wxStaticText* m_valueLabels[3] = {};
  wxTextCtrl* m_values[3] = {};
  wxButton* m_applyCurrent = nullptr;
  wxCheckBox* m_preview = nullptr;
  wxBoxSizer* m_top = nullptr;
  wxButton* m_okButton = nullptr;
  wxButton* m_cancelButton = nullptr;

  TaskRuleResult* m_result = nullptr;
  TaskRule* m_rule = nullptr;
  taskedits::ResultInput m_chosen;

  // The camera: the view at opening, the result's placement, the recorded and preview look-ats.
  bool m_hasOpening = false;
  taskedits::Placement m_opening;
  taskedits::Placement m_placement;
  bool m_recorded = false;
  osg::Vec3d m_recordedLookAt[3];
  osg::Vec3d m_previewLookAt[3];

  wxDECLARE_CLASS(TaskRuleResultDialog);
  wxDECLARE_EVENT_TABLE();
};
