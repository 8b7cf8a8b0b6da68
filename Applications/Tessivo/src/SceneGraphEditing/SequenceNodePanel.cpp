/*
 * Builds the controls once in the constructor, then copies values both ways between them and a
 * live osg::Sequence. SetSequence stores the pointer and refills the controls from the node. The
 * edit handlers read their control and write one property; time, repeats and speed then go back
 * through SetSequence so the fields show what the node holds. The handlers share the stored
 * pointer and the chosen frame, and a time can be applied only after a row has been selected.
 */
#include "SceneGraphEditing/SequenceNodePanel.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/Sequence>

#include "SceneGraphEditing/NodePanelHelpers.h"
#include "Shell/wxSceneFrame.h"

namespace {
// The numbers tie the controls to the event table below. The switch panel uses some of the same
// ones, which works because command events climb to parent windows and do not reach sibling
// panels.
enum {
  ID_SEQUENCE_VISIBLE = 10001,
  ID_SEQUENCE_LOOP = 10004,
  ID_SEQUENCE_TITLE = 10005,
  ID_SEQUENCE_FRAMES = 10007,
  ID_SEQUENCE_PLAY = 10008,
  ID_SEQUENCE_TIME = 10009,
  ID_SEQUENCE_REPEATS = 10011,
  ID_SEQUENCE_SPEED = 10012,
  ID_SEQUENCE_NAME = 10014,
};

// The play-mode texts in the choice's order, which is the modes' order.
const char* const kPlayModes[] = {"START", "STOP", "PAUSE", "RESUME"};
}  // namespace

wxIMPLEMENT_CLASS(SequenceNodePanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(SequenceNodePanel, wxPanel)
  EVT_TEXT_ENTER(ID_SEQUENCE_NAME, SequenceNodePanel::OnName)
  EVT_CHECKBOX(ID_SEQUENCE_VISIBLE, SequenceNodePanel::OnVisible)
  EVT_LIST_ITEM_SELECTED(ID_SEQUENCE_FRAMES, SequenceNodePanel::OnFrameSelected)
  EVT_COMBOBOX(ID_SEQUENCE_PLAY, SequenceNodePanel::OnPlayMode)
  EVT_COMBOBOX(ID_SEQUENCE_LOOP, SequenceNodePanel::OnLoopMode)
  EVT_TEXT_ENTER(ID_SEQUENCE_TIME, SequenceNodePanel::OnTime)
  EVT_TEXT_ENTER(ID_SEQUENCE_REPEATS, SequenceNodePanel::OnRepeats)
  EVT_TEXT_ENTER(ID_SEQUENCE_SPEED, SequenceNodePanel::OnSpeed)
wxEND_EVENT_TABLE()
    // clang-format on

    SequenceNodePanel::SequenceNodePanel(wxWindow* parent, const wxString& caption,
                                         const wxSize& size)
    : wxPanel() {
  nodepanels::CreatePanel(this, parent, caption, size);
  CreateControls();
  nodepanels::FinishPanel(this);
}

void SequenceNodePanel::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  top->Add(nodepanels::MakeTitle(this, "Sequence", ID_SEQUENCE_TITLE), 0,
           wxALIGN_CENTER_HORIZONTAL);
  auto newRow = [&]() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
    return row;
  };
  // The border of 5 applies just to the sides named in the flags: the default wxALL pads all four,
  // while a 0, as for "Loop", gives none.
  auto label = [&](wxBoxSizer* row, const wxString& text, int flags = wxALL) {
    row->Add(new wxStaticText(this, wxID_STATIC, text), 0, wxALIGN_CENTER_VERTICAL | flags, 5);
  };
  // Without wxTE_PROCESS_ENTER the control sends no text-enter event, and OnName, OnTime,
  // OnRepeats and OnSpeed would not run.
  auto field = [&](wxBoxSizer* row, wxWindowID id, int width) {
    auto* text = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1),
                                wxTE_PROCESS_ENTER);
    row->Add(text, 0, wxALL, 5);
    return text;
  };
  wxBoxSizer* row = newRow();
  label(row, "Name");
  m_nameField = field(row, ID_SEQUENCE_NAME, -1);
  m_visibleCheck = new wxCheckBox(this, ID_SEQUENCE_VISIBLE, "Visible");
  m_visibleCheck->SetValue(true);
  row->Add(m_visibleCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row = newRow();
  label(row, "Speed");
  m_speedField = field(row, ID_SEQUENCE_SPEED, 50);
  label(row, "Repeats(-1 Infinite)");
  m_repeatsField = field(row, ID_SEQUENCE_REPEATS, 50);
  m_frameList =
      new wxListCtrl(this, ID_SEQUENCE_FRAMES, wxDefaultPosition, wxSize(250, 100), wxLC_REPORT);
  top->Add(m_frameList, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  row = newRow();
  label(row, "Time");
  m_timeField = field(row, ID_SEQUENCE_TIME, -1);
  row = newRow();
  label(row, "Loop", 0);
  const wxString loops[] = {"LOOP", "SWING"};
  m_loopModeChoice = new wxComboBox(this, ID_SEQUENCE_LOOP, loops[0], wxDefaultPosition,
                                    wxSize(90, -1), 2, loops, wxCB_READONLY);
  row->Add(m_loopModeChoice, 0, wxALL, 5);
  label(row, "Sequence", 0);
  wxArrayString plays;
  for (const char* mode : kPlayModes) plays.Add(mode);
  m_playModeChoice = new wxComboBox(this, ID_SEQUENCE_PLAY, plays[0], wxDefaultPosition,
                                    wxSize(90, -1), plays, wxCB_READONLY);
  row->Add(m_playModeChoice, 0, wxALL, 5);
}

void SequenceNodePanel::SetSequence(osg::Sequence* sequence) {
  // A chosen frame belongs to the node it was chosen on.
  if (sequence != m_sequence) m_chosenFrame = -1;
  m_sequence = sequence;
  if (!sequence) return;
  m_nameField->ChangeValue(wxString::FromUTF8(sequence->getName().c_str()));
  // Any nonzero mask counts as visible: a mask of 4 ticks the box just as a full one does.
  m_visibleCheck->SetValue(sequence->getNodeMask() != 0);
  // ClearAll drops the columns along with the rows, so both columns are inserted again on each
  // fill.
  m_frameList->ClearAll();
  m_frameList->InsertColumn(0, "Time", wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);
  m_frameList->InsertColumn(1, "Name", wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);
  m_frameList->SetColumnWidth(1, 200);
  osg::Sequence::LoopMode loop;
  int first = 0;
  int last = 0;
  sequence->getInterval(loop, first, last);
  m_loopModeChoice->SetValue(loop != 0 ? "SWING" : "LOOP");
  const int mode = static_cast<int>(sequence->getMode());
  // The range test keeps a mode outside the table's four texts from indexing past it; the choice
  // then keeps its earlier text.
  if (mode >= 0 && mode < 4) m_playModeChoice->SetValue(kPlayModes[mode]);
  // Rows follow the frame count, not the child count. With 3 frames and 2 children, row 2 gets its
  // time and an empty name, and getChild(2) is not called.
  for (unsigned int i = 0; i < sequence->getNumFrames(); ++i) {
    m_frameList->InsertItem(i, wxString::Format("%lf", sequence->getTime(i)));
    const wxString name = i < sequence->getNumChildren()
                              ? wxString::FromUTF8(sequence->getChild(i)->getName().c_str())
                              : wxString();
    m_frameList->SetItem(i, 1, name);
  }
  // The refill leaves no row selected, yet m_chosenFrame survives when the node is the same, so
  // another time typed here goes to the same frame.
  m_timeField->ChangeValue(wxEmptyString);
  float speed = 0.0f;
  int repeats = 0;
  sequence->getDuration(speed, repeats);
  m_repeatsField->ChangeValue(wxString::Format("%i", repeats));
  m_speedField->ChangeValue(wxString::Format("%lf", double(speed)));
}

void SequenceNodePanel::OnName(wxCommandEvent&) {
  if (!m_sequence) return;
  m_sequence->setName(m_nameField->GetValue().utf8_string());
  if (g_sceneFrame) g_sceneFrame->UpdateSceneTree();
}

void SequenceNodePanel::OnVisible(wxCommandEvent&) {
  if (m_sequence) m_sequence->setNodeMask(nodepanels::VisibleMask(m_visibleCheck->GetValue()));
}

void SequenceNodePanel::OnFrameSelected(wxListEvent& event) {
  // Rows were inserted in frame order, so the row index is the frame number. The test below covers
  // a node that has lost frames since the fill.
  m_chosenFrame = event.GetIndex();
  if (m_sequence && m_chosenFrame >= 0 &&
      static_cast<unsigned int>(m_chosenFrame) < m_sequence->getNumFrames())
    m_timeField->ChangeValue(wxString::Format("%lf", m_sequence->getTime(m_chosenFrame)));
}

void SequenceNodePanel::OnPlayMode(wxCommandEvent&) {
  if (!m_sequence) return;
  const wxString text = m_playModeChoice->GetValue();
  // The position of the text is the mode's value: "PAUSE" is entry 2 and is set as mode 2.
  for (int mode = 0; mode < 4; ++mode)
    if (text == kPlayModes[mode])
      m_sequence->setMode(static_cast<osg::Sequence::SequenceMode>(mode));
}

void SequenceNodePanel::OnLoopMode(wxCommandEvent&) {
  if (!m_sequence) return;
  osg::Sequence::LoopMode loop;
  int first = 0;
  int last = 0;
  // setInterval takes mode and range together, so the current range is read first and handed back
  // unchanged; the mode read here is dropped.
  m_sequence->getInterval(loop, first, last);
  m_sequence->setInterval(
      m_loopModeChoice->GetValue() == "SWING" ? osg::Sequence::SWING : osg::Sequence::LOOP, first,
      last);
}

void SequenceNodePanel::OnTime(wxCommandEvent&) {
  double time = 0.0;
  if (!m_sequence || m_chosenFrame < 0 || !nodepanels::LeadingNumber(m_timeField->GetValue(), time))
    return;
  // With frame 2 chosen, typing 0.5 sets its time to 0.5, and the refill then shows it in row 2 as
  // 0.500000.
  m_sequence->setTime(static_cast<unsigned int>(m_chosenFrame), time);
  SetSequence(m_sequence);
}

void SequenceNodePanel::OnRepeats(wxCommandEvent&) {
  long repeats = 0;
  if (!m_sequence || !nodepanels::LeadingInteger(m_repeatsField->GetValue(), repeats)) return;
  float speed = 0.0f;
  int oldRepeats = 0;
  // Speed and repeats are set as a pair. At speed 1, entering 3 calls setDuration(1, 3), so the
  // speed stays as it was.
  m_sequence->getDuration(speed, oldRepeats);
  m_sequence->setDuration(speed, static_cast<int>(repeats));
  SetSequence(m_sequence);
}

void SequenceNodePanel::OnSpeed(wxCommandEvent&) {
  double speed = 0.0;
  if (!m_sequence || !nodepanels::LeadingNumber(m_speedField->GetValue(), speed)) return;
  float oldSpeed = 0.0f;
  int repeats = 0;
  // The mirror of OnRepeats: with repeats at -1, entering 2 calls setDuration(2, -1).
  m_sequence->getDuration(oldSpeed, repeats);
  m_sequence->setDuration(static_cast<float>(speed), repeats);
  SetSequence(m_sequence);
}
