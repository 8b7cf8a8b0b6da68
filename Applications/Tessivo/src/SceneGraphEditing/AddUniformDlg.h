#pragma once
// The modal dialog that adds one GLSL uniform to a state set: the user picks one of sixteen types
// and types a name; OK creates the uniform (one element, no value set) and adds it switched on.
// The "CameraEye" type is a three-component float uniform that follows the view's camera through
// an EyeCallback. The state set is set by the opener before ShowModal and is not owned. Built on
// the opener's stack for one run.
//
// Messages (caption "Message"): "Please type a name for your variable" (OK with an empty name; the
// dialog stays open).
#include <string>

#include <wx/dialog.h>
#include <osg/Uniform>

#include "CopyPolicy.h"

class wxCommandEvent;
class wxRadioBox;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;
namespace osg {
class StateSet;
}

class AddUniformDlg : public wxDialog {
 public:
  // The radio box's choices, in order.
  enum Choice {
    Float1,
    Float2,
    Float3,
    Float4,
    Int1,
    Int2,
    Int3,
    Int4,
    Bool1,
    Bool2,
    Bool3,
    Bool4,
    Mat2,
    Mat3,
    Mat4,
    CameraEye,
    NumChoices
  };

  AddUniformDlg(wxWindow* parent, const wxString& title);
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(AddUniformDlg);

  // A new uniform of the choice's type with the name and one element; null outside the choices.
  static osg::ref_ptr<osg::Uniform> MakeUniform(int choice, const std::string& name);

  wxRadioBox* GetTypeBox() const { return m_typeBox; }
  wxTextCtrl* GetNameField() const { return m_nameField; }

  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

  // The state set that receives the uniform.
  osg::StateSet* m_stateSet = nullptr;

 private:
  void CreateControls();

  wxStaticText* m_title = nullptr;
  wxRadioBox* m_typeBox = nullptr;
  wxStaticText* m_nameLabel = nullptr;
  wxTextCtrl* m_nameField = nullptr;
  wxStdDialogButtonSizer* m_buttonSizer = nullptr;

  wxDECLARE_CLASS(AddUniformDlg);
  wxDECLARE_EVENT_TABLE();
};
