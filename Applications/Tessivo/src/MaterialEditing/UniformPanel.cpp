/*
 * Shows a shader uniform in text fields and writes the fields back on request, with one table of
 * uniform types steering both directions. SetUniform looks up the row of the uniform's type and
 * fills as many fields as the row has components; OnApply looks the row up again and writes only
 * where the row permits it. The panel keeps the plain pointer between the two calls, so the
 * uniform must stay alive until another one is set or the panel is gone.
 */
#include "MaterialEditing/UniformPanel.h"

#include <climits>

#include <wx/button.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/Uniform>

#include "SceneGraphEditing/NodePanelHelpers.h"

namespace {

enum class ValueKind { Float, Int };

// How the panel shows a uniform type: its words, its number of components and how they are read.
struct ShownType {
  osg::Uniform::Type type;
  // Kept untranslated in the table; SetUniform translates it when it shows it.
  const char* label;
  // How many value fields are shown and read. OnApply collects them in an array of four, so no row
  // may have more than 4.
  int components;
  ValueKind kind;
  bool applied;  // whether "Apply" writes it back
};

// OpenSceneGraph stores bool and sampler uniforms in the int array, so their rows are of kind Int.
// The Int rows that are applied have one component, and OnApply relies on that when it reads field
// 0 alone.
const ShownType kShownTypes[] = {
    {osg::Uniform::FLOAT, "float", 1, ValueKind::Float, true},
    {osg::Uniform::FLOAT_VEC2, "float vec2", 2, ValueKind::Float, true},
    {osg::Uniform::FLOAT_VEC3, "float vec3", 3, ValueKind::Float, true},
    {osg::Uniform::FLOAT_VEC4, "float vec4", 4, ValueKind::Float, true},
    {osg::Uniform::INT, "int", 1, ValueKind::Int, true},
    {osg::Uniform::INT_VEC2, "int vec2", 2, ValueKind::Int, false},
    {osg::Uniform::INT_VEC3, "int vec3", 3, ValueKind::Int, false},
    {osg::Uniform::INT_VEC4, "int vec4", 4, ValueKind::Int, false},
    {osg::Uniform::BOOL, "bool", 1, ValueKind::Int, false},
    {osg::Uniform::BOOL_VEC2, "bool vec2", 2, ValueKind::Int, false},
    {osg::Uniform::BOOL_VEC3, "bool vec3", 3, ValueKind::Int, false},
    {osg::Uniform::BOOL_VEC4, "bool vec4", 4, ValueKind::Int, false},
    {osg::Uniform::SAMPLER_2D, "Sampler 2D", 1, ValueKind::Int, true},
    {osg::Uniform::SAMPLER_3D, "Sampler 3D", 1, ValueKind::Int, true},
    {osg::Uniform::SAMPLER_CUBE, "Sampler Cubemap", 1, ValueKind::Int, true},
};

const ShownType* shownType(const osg::Uniform& uniform) {
  for (const ShownType& shown : kShownTypes)
    if (shown.type == uniform.getType()) return &shown;
  return nullptr;
}

}  // namespace

wxIMPLEMENT_CLASS(UniformPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(UniformPanel, wxPanel)
  EVT_BUTTON(wxID_APPLY, UniformPanel::OnApply)
wxEND_EVENT_TABLE()
    // clang-format on

    UniformPanel::UniformPanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
  SetLabel(caption);
  CreateControls();
  Layout();
}

void UniformPanel::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* caption = new wxStaticText(this, wxID_ANY, _("GLSL Uniform Variable"));
  caption->SetFont(
      wxFont(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false));
  top->Add(caption, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  top->Add(nameRow, 0, wxALIGN_CENTER_HORIZONTAL);
  nameRow->Add(new wxStaticText(this, wxID_STATIC, _("Name")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
               5);
  m_nameText = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
  nameRow->Add(m_nameText, 0, wxALL, 5);
  m_typeLabel = new wxStaticText(this, wxID_STATIC, _("Uniform Type"));
  m_typeLabel->SetFont(m_typeLabel->GetFont().Bold());
  top->Add(m_typeLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  top->Add(new wxStaticText(this, wxID_STATIC, _("Values")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL,
           5);
  // Four by four cells hold the 16 value fields, filled row by row: field 5 lands in the second
  // row, second column.
  auto* grid = new wxGridSizer(4, 4, 0, 0);
  top->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 5);
  for (wxTextCtrl*& field : m_valueFields) {
    field = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
    grid->Add(field, 0, 0, 0);
  }
  auto* buttons = new wxStdDialogButtonSizer;
  top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
  buttons->AddButton(new wxButton(this, wxID_APPLY, wxEmptyString));
  buttons->Realize();
}

void UniformPanel::ShowValueFields(int count) {
  for (int i = 0; i < kValueFields; ++i) m_valueFields[i]->Show(i < count);
  Layout();
}

void UniformPanel::SetUniform(osg::Uniform* uniform) {
  m_uniform = uniform;
  m_nameText->ChangeValue(wxString::FromUTF8(uniform->getName()));
  const ShownType* shown = shownType(*uniform);
  if (!shown) return;
  m_typeLabel->SetLabel(wxGetTranslation(shown->label));
  ShowValueFields(shown->components);
  // The first element's components lead the uniform's value array.
  const osg::Array* values = shown->kind == ValueKind::Float
                                 ? static_cast<const osg::Array*>(uniform->getFloatArray())
                                 : static_cast<const osg::Array*>(uniform->getIntArray());
  // A missing array, or one shorter than the row needs, is left unread, which keeps the index
  // below in bounds. A longer one is fine: an array uniform of two vec3 holds 6 floats, and the
  // loop shows the first 3.
  if (!values || values->getNumElements() < static_cast<unsigned>(shown->components)) return;
  for (int i = 0; i < shown->components; ++i) {
    const wxString text =
        shown->kind == ValueKind::Float
            ? wxString::Format("%f", static_cast<double>((*uniform->getFloatArray())[i]))
            : wxString::Format("%i", static_cast<int>((*uniform->getIntArray())[i]));
    m_valueFields[i]->ChangeValue(text);
  }
}

void UniformPanel::OnApply(wxCommandEvent&) {
  if (!m_uniform) return;
  const ShownType* shown = shownType(*m_uniform);
  if (!shown || !shown->applied) return;
  if (shown->kind == ValueKind::Int) {
    long unit = 0;
    // long is wider than int on some platforms. The range test turns down 3000000000 there, which
    // the cast below would otherwise change into another number; the uniform then keeps its value.
    if (!nodepanels::LeadingInteger(m_valueFields[0]->GetValue(), unit) || unit < INT_MIN ||
        unit > INT_MAX)
      return;
    // The cast selects the int overload, which serves the sampler types too, since a sampler's
    // value is its texture unit.
    m_uniform->set(static_cast<int>(unit));
    return;
  }
  // The numbers are gathered here before the uniform is touched: if the third field of a vec3
  // holds no number, the first two are not written either.
  float values[4] = {0, 0, 0, 0};
  for (int i = 0; i < shown->components; ++i) {
    double value = 0;
    if (!nodepanels::LeadingNumber(m_valueFields[i]->GetValue(), value)) return;
    values[i] = static_cast<float>(value);
  }
  // The value passed must match the uniform's type, because osg::Uniform refuses a mismatched one.
  // The default branch means four components, as the Float rows have 1 to 4.
  switch (shown->components) {
    case 1:
      m_uniform->set(values[0]);
      break;
    case 2:
      m_uniform->set(osg::Vec2(values[0], values[1]));
      break;
    case 3:
      m_uniform->set(osg::Vec3(values[0], values[1], values[2]));
      break;
    default:
      m_uniform->set(osg::Vec4(values[0], values[1], values[2], values[3]));
      break;
  }
}
