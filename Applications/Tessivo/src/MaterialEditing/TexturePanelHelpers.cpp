/*
 * Gives the texture panels their common layout, image reading and sampler command. PanelRows
 * builds a panel from top to bottom in call order, each control joining the row begun last. The
 * free functions move data between images, text fields and files, and ask the user through
 * TheAskUser.
 */
#include "MaterialEditing/TexturePanelHelpers.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/StateSet>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include "Shell/AskUser.h"
#include "Shell/wxSceneFrame.h"

namespace texturepanels {

PanelRows::PanelRows(wxPanel* panel) : m_panel(panel), m_top(new wxBoxSizer(wxVERTICAL)) {
  // The panel takes ownership of the sizer, and with it the rows added later.
  panel->SetSizer(m_top);
}

void PanelRows::NewRow() {
  m_row = new wxBoxSizer(wxHORIZONTAL);
  m_top->Add(m_row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void PanelRows::Add(wxWindow* control) {
  // NewRow must have been called before, since m_row is null until then.
  m_row->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void PanelRows::Label(const wxString& text) { Add(new wxStaticText(m_panel, wxID_STATIC, text)); }

wxTextCtrl* PanelRows::Field(wxWindowID id, int width, long style) {
  auto* field =
      new wxTextCtrl(m_panel, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1), style);
  Add(field);
  return field;
}

wxBitmapButton* MakeOpenButton(wxWindow* parent, wxWindowID id, long style) {
  // The relative path is resolved against the working directory.
  auto* button = new wxBitmapButton(parent, id, wxBitmap("icons/open.png", wxBITMAP_TYPE_PNG),
                                    wxDefaultPosition, wxSize(30, -1), style);
  button->SetToolTip(_("Select image file"));
  return button;
}

wxTextCtrl* PanelRows::FileRow(const wxString& label, wxWindowID fieldId, int width,
                               wxWindowID selectId) {
  NewRow();
  Label(label);
  wxTextCtrl* field = Field(fieldId, width, 0);
  Add(MakeOpenButton(m_panel, selectId, wxBU_AUTODRAW | wxBU_EXACTFIT));
  return field;
}

wxTextCtrl* PanelRows::UnitRow(wxWindowID id) {
  NewRow();
  Label(_("Texture Unit"));
  return Field(id, 30, 0);
}

void PanelRows::SamplerAndApplyRows(wxWindowID samplerId, wxWindowID applyId) {
  NewRow();
  Add(new wxButton(m_panel, samplerId, _("GLSL Sampler")));
  NewRow();
  Add(new wxButton(m_panel, applyId, _("Apply")));
}

bool ChooseFileInto(wxWindow* parent, wxTextCtrl* field, const wxString& filter) {
  const wxString path =
      TheAskUser().ChooseFile(parent, _("Select a file"), wxEmptyString, filter, wxFD_OPEN);
  // An empty path means the user cancelled; the field then keeps its text.
  if (path.empty()) return false;
  field->ChangeValue(path);
  return true;
}

bool ShowImage(const osg::Image* image, wxTextCtrl* file, wxTextCtrl* width, wxTextCtrl* height) {
  // Nothing is written without an image, and the result lets a caller skip its own image fields,
  // as the 3-D panel does with the depth.
  if (!image) return false;
  file->ChangeValue(ImageFileName(*image));
  width->ChangeValue(Decimal(image->s()));
  height->ChangeValue(Decimal(image->t()));
  return true;
}

osg::ref_ptr<osg::Image> ReadImage(const std::string& path) {
  return osgDB::readRefImageFile(path, osgDB::Registry::instance()->getOptions());
}

wxString ImageFileName(const osg::Image& image) {
  return wxString(image.getFileName().c_str(), wxConvUTF8);
}

std::string LibcText(const wxString& text) {
  const wxCharBuffer encoded = text.mb_str(wxConvLibc);
  // The buffer's data is null when the conversion fails, and std::string must not be built from
  // null.
  return encoded.data() ? std::string(encoded.data()) : std::string();
}

wxString Decimal(int value) { return wxString::Format("%i", value); }

void AddSamplerUniform(osg::Uniform::Type type, int unit, osg::StateSet* stateSet) {
  wxString name;
  // Cancelling does not stop the command: a uniform with the empty name is still added.
  if (!TheAskUser().AskText(nullptr, _("GLSL Sampler Name"), _("Input Text"), wxEmptyString, name))
    name.clear();
  osg::ref_ptr<osg::Uniform> uniform = new osg::Uniform(type, LibcText(name), 1);
  // A sampler's value is the unit it reads from, so a texture at unit 2 needs the value 2.
  uniform->set(unit);
  stateSet->addUniform(uniform.get(), osg::StateAttribute::ON);
  // Without a running frame the uniform is still added.
  if (g_sceneFrame) g_sceneFrame->UpdateSceneTree();
}

}  // namespace texturepanels
