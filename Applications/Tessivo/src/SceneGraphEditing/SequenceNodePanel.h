#pragma once
// The property panel of a sequence: its name, visibility, the frames with their times and child
// names, the loop and play modes, the repeats and the speed, all edited on the live node (text
// fields on Enter). The chosen frame starts anew with each node shown, so a time typed for one
// sequence never reaches a frame another sequence lacks. The node is not owned. A child window of
// the property window, owned by the toolkit's window tree. Shows no messages; a field that does
// not begin with a number changes nothing.
#include <wx/panel.h>

#include "CopyPolicy.h"

namespace osg {
class Sequence;
}
class wxCheckBox;
class wxComboBox;
class wxCommandEvent;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

class SequenceNodePanel : public wxPanel {
 public:
  explicit SequenceNodePanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                             const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(SequenceNodePanel);

  // Fills the panel from the node; a node other than the one shown resets the chosen frame.
  void SetSequence(osg::Sequence* sequence);
  osg::Sequence* GetSequence() const { return m_sequence; }
  // The frame chosen last, -1 for none.
  long GetChosenFrame() const { return m_chosenFrame; }

  wxTextCtrl* GetNameField() const { return m_nameField; }
  wxCheckBox* GetVisibleCheck() const { return m_visibleCheck; }
  wxListCtrl* GetFrameList() const { return m_frameList; }
  wxComboBox* GetLoopModeChoice() const { return m_loopModeChoice; }
  wxComboBox* GetPlayModeChoice() const { return m_playModeChoice; }
  wxTextCtrl* GetTimeField() const { return m_timeField; }
  wxTextCtrl* GetRepeatsField() const { return m_repeatsField; }
  wxTextCtrl* GetSpeedField() const { return m_speedField; }

  void OnName(wxCommandEvent& event);
  void OnVisible(wxCommandEvent& event);
  void OnFrameSelected(wxListEvent& event);
  void OnPlayMode(wxCommandEvent& event);
  void OnLoopMode(wxCommandEvent& event);
  void OnTime(wxCommandEvent& event);
  void OnRepeats(wxCommandEvent& event);
  void OnSpeed(wxCommandEvent& event);

 private:
  void CreateControls();

  wxTextCtrl* m_nameField = nullptr;
  wxCheckBox* m_visibleCheck = nullptr;
  wxListCtrl* m_frameList = nullptr;
  wxComboBox* m_loopModeChoice = nullptr;
  wxComboBox* m_playModeChoice = nullptr;
  wxTextCtrl* m_timeField = nullptr;
  wxTextCtrl* m_repeatsField = nullptr;
  wxTextCtrl* m_speedField = nullptr;
  long m_chosenFrame = -1;
  osg::Sequence* m_sequence = nullptr;

  wxDECLARE_CLASS(SequenceNodePanel);
  wxDECLARE_EVENT_TABLE();
};
