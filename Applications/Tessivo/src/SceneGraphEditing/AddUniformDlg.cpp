/*
 * Maps a radio box index through one table to a GLSL uniform type and attaches the resulting
 * uniform to the opener's state set. CreateControls takes its labels from kChoices and MakeUniform
 * takes the type from the same row, so the index is the only link between what is shown and what
 * is made. OnOK checks the name, calls MakeUniform and adds the result before the dialog ends.
 */
#include "SceneGraphEditing/AddUniformDlg.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/StateSet>

#include "SceneGraphEditing/EyeCallback.h"
#include "Shell/AskUser.h"

namespace {

// One row of the type table: the untranslated label and the type created for it.
struct UniformChoice {
  const char* label;
  osg::Uniform::Type type;
};

// Rows must stand in the order of enum Choice: Bool2 is 9, and row 9 is "bool vec2". The array
// bound rejects a surplus row, but a missing one would compile and leave a last row with a null
// label.
const UniformChoice kChoices[AddUniformDlg::NumChoices] = {
    {"float vec1", osg::Uniform::FLOAT},      {"float vec2", osg::Uniform::FLOAT_VEC2},
    {"float vec3", osg::Uniform::FLOAT_VEC3}, {"float vec4", osg::Uniform::FLOAT_VEC4},
    {"int vec1", osg::Uniform::INT},          {"int vec2", osg::Uniform::INT_VEC2},
    {"int vec3", osg::Uniform::INT_VEC3},     {"int vec4", osg::Uniform::INT_VEC4},
    {"bool vec1", osg::Uniform::BOOL},        {"bool vec2", osg::Uniform::BOOL_VEC2},
    {"bool vec3", osg::Uniform::BOOL_VEC3},   {"bool vec4", osg::Uniform::BOOL_VEC4},
    {"matrix 2x2", osg::Uniform::FLOAT_MAT2}, {"matrix 3x3", osg::Uniform::FLOAT_MAT3},
    {"matrix 4x4", osg::Uniform::FLOAT_MAT4}, {"CameraEye", osg::Uniform::FLOAT_VEC3}};

}  // namespace

wxIMPLEMENT_CLASS(AddUniformDlg, wxDialog);

AddUniformDlg::AddUniformDlg(wxWindow* parent, const wxString& title) {
  // The base class was default-constructed and has no native window yet; it must be created before
  // CreateControls can give it children.
  wxDialog::Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE, "dialog");
  CreateControls();
  GetSizer()->Fit(this);
}

void AddUniformDlg::CreateControls() {
  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  m_title = new wxStaticText(this, wxID_ANY, wxGetTranslation("Add Uniform Variable"));
  m_title->SetFont(wxFont(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  top->Add(m_title, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  wxArrayString labels;
  // Labels may be translated freely, because the choice is read back by index and not by text.
  for (const UniformChoice& choice : kChoices) labels.Add(wxGetTranslation(choice.label));
  m_typeBox =
      new wxRadioBox(this, wxID_ANY, wxGetTranslation("Uniform Type"), wxDefaultPosition,
                     wxDefaultSize, labels, 2, wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
  m_typeBox->SetSelection(Float1);
  top->Add(m_typeBox, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  wxBoxSizer* nameRow = new wxBoxSizer(wxHORIZONTAL);
  top->Add(nameRow, 1, wxEXPAND, 5);
  m_nameLabel = new wxStaticText(this, wxID_ANY, wxGetTranslation("Variable Name"));
  nameRow->Add(m_nameLabel, 0, wxALL, 5);
  m_nameField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "text");
  nameRow->Add(m_nameField, 0, wxALL, 5);
  m_buttonSizer = new wxStdDialogButtonSizer;
  m_buttonSizer->AddButton(new wxButton(this, wxID_OK));
  m_buttonSizer->AddButton(new wxButton(this, wxID_CANCEL));
  m_buttonSizer->Realize();
  top->Add(m_buttonSizer, 1, wxEXPAND, 5);
}

// The range check protects the table access; -1, a radio box's value for no selection, gives null,
// and so does NumChoices itself.
osg::ref_ptr<osg::Uniform> AddUniformDlg::MakeUniform(int choice, const std::string& name) {
  if (choice < 0 || choice >= NumChoices) return nullptr;
  osg::ref_ptr<osg::Uniform> uniform = new osg::Uniform(kChoices[choice].type, name, 1);
  // The choice is compared and not the type, since Float3 has the same three-component type and
  // must stay without a callback.
  if (choice == CameraEye) uniform->setUpdateCallback(new EyeCallback);
  return uniform;
}

void AddUniformDlg::OnOK(wxCommandEvent&) {
  const wxString name = m_nameField->GetValue();
  if (name.empty()) {
    TheAskUser().Message(this, "Please type a name for your variable", "Message", wxOK | wxCENTRE);
    return;
  }
  // Names pass to the scene graph as UTF-8, unchanged.
  osg::ref_ptr<osg::Uniform> uniform = MakeUniform(m_typeBox->GetSelection(), name.utf8_string());
  // A uniform of the same name already in the state set is replaced. The state set keeps its own
  // reference, so the uniform outlives the local one.
  if (uniform && m_stateSet) m_stateSet->addUniform(uniform.get(), osg::StateAttribute::ON);
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
}

// The toolkit's own Cancel processing ends the dialog with wxID_CANCEL.
void AddUniformDlg::OnCancel(wxCommandEvent& event) { event.Skip(); }

// clang-format off
wxBEGIN_EVENT_TABLE(AddUniformDlg, wxDialog)
  EVT_BUTTON(wxID_OK, AddUniformDlg::OnOK)
  EVT_BUTTON(wxID_CANCEL, AddUniformDlg::OnCancel)
wxEND_EVENT_TABLE()
    // clang-format on
