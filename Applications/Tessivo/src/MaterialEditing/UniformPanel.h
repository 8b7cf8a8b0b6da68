#pragma once
// The property panel of a shader uniform: its name, its type in words and the value of its first
// element in up to four number fields, which "Apply" writes back for the float, float-vector, int
// and sampler types. A uniform of any other type shows its name only; "Apply" writes nothing for
// it, nor when a field it needs holds no number. The uniform is not owned or referenced. A child
// window owned by the toolkit's window tree. Shows no messages.
#include <array>

#include <wx/panel.h>

#include "CopyPolicy.h"

class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;
namespace osg {
class Uniform;
}

class UniformPanel : public wxPanel {
 public:
  static constexpr int kValueFields = 16;

  explicit UniformPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                        const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(UniformPanel);

  // Keeps the uniform and shows its name, type and value.
  void SetUniform(osg::Uniform* uniform);
  osg::Uniform* GetUniform() const { return m_uniform; }
  // Shows the first count value fields and hides the others.
  void ShowValueFields(int count);

  wxTextCtrl* GetNameField() const { return m_nameText; }
  wxStaticText* GetTypeLabel() const { return m_typeLabel; }
  wxTextCtrl* GetValueField(int index) const { return m_valueFields[index]; }

  // Writes the value fields into the uniform.
  void OnApply(wxCommandEvent& event);

 private:
  void CreateControls();

  wxTextCtrl* m_nameText = nullptr;
  wxStaticText* m_typeLabel = nullptr;
  std::array<wxTextCtrl*, kValueFields> m_valueFields{};
  osg::Uniform* m_uniform = nullptr;

  wxDECLARE_CLASS(UniformPanel);
  wxDECLARE_EVENT_TABLE();
};
