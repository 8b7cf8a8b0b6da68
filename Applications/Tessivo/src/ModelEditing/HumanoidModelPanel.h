#pragma once
// The "Humanoid" page of the main frame's notebook: the task manager's postures as a tree, a
// preview of the selected posture on the virtual human, typed shifts and turns of a posture's base
// transform, and "Set as Initial", which keeps the human's current pose as the scenario's
// "InitialPosture" and makes the root task apply it on loading. It holds no model data: postures
// are the task manager's. Each posture item carries a NodeData record with its pose slot set (the
// root none); the selection is kept as the posture it shows, so it survives each rebuild of the
// tree. A child window of the notebook. Raises no numbered message of its own.
#include "CopyPolicy.h"

#include <wx/panel.h>

class DataConfiguration;
class DataPredefined;
class wxCheckBox;
class wxStaticBoxSizer;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;

class HumanoidModelPanel : public wxPanel {
 public:
  HumanoidModelPanel(wxWindow* parent, const wxSize& size);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(HumanoidModelPanel);

  // Rebuilds the "Postures" tree from the task manager's poses.
  void UpdatePostureTree();
  // The posture an item shows (null for the root).
  DataPredefined* ItemPose(const wxTreeItemId& item) const;

  wxTreeCtrl* GetTree() const { return m_tree; }
  wxCheckBox* GetPreviewCheck() const { return m_preview; }
  // 0 the translation fields, 1 the rotation fields; column 0 to 2 for x, y, z.
  wxTextCtrl* GetValueField(int row, int column) const { return m_values[row][column]; }
  wxString GetTranslationCaption() const;
  wxString GetRotationCaption() const;

  void OnTranslationPlus(wxCommandEvent& event);
  void OnTranslationMinus(wxCommandEvent& event);
  void OnRotationPlus(wxCommandEvent& event);
  void OnRotationMinus(wxCommandEvent& event);
  void OnPostureSelChanged(wxTreeEvent& event);
  void OnSetAsInitial(wxCommandEvent& event);
  void OnPreviewChecked(wxCommandEvent& event);

 private:
  void createControls();
  // Poses the human with the pose and updates it.
  static void apply(DataConfiguration* pose);
  // The pose the preview rule chooses: the kept posture when ticked, else the pose at start.
  void applyPreviewed();
  void writeTranslationCaption();
  void writeRotationCaption();
  // Reads the row; true when all three values are zero.
  bool readRow(int row, double sign, double* out) const;
  void translate(double sign);
  void rotate(double sign);

  wxTreeCtrl* m_tree = nullptr;
  wxCheckBox* m_preview = nullptr;
  wxTextCtrl* m_values[2][3] = {};
  wxStaticBoxSizer* m_boxes[2] = {};
  DataPredefined* m_kept = nullptr;

  wxDECLARE_EVENT_TABLE();
};
