#pragma once
// What the 2-D texture, cube-map and 3-D texture panels share: the image chooser button, the
// reading of an image through the scene graph's registry, the texts of file names and sizes, and
// the "GLSL Sampler" command that adds a sampler uniform for a texture to its state set. No
// numbered messages; nothing here is owned beyond the returned references.
#include <string>

#include "CopyPolicy.h"

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <osg/Image>
#include <osg/Uniform>
#include <osg/ref_ptr>

class wxBitmapButton;
class wxBoxSizer;
class wxPanel;
class wxTextCtrl;
class wxWindow;
namespace osg {
class StateSet;
}

namespace texturepanels {

// Lays a panel out in rows: a vertical box sizer (the panel's) of horizontal rows, each centred
// with a 5-pixel border, whose controls are centred vertically with a 5-pixel border. The panel
// owns the sizers: a copy lays out the same panel, going on in the same row.
class PanelRows {
 public:
  explicit PanelRows(wxPanel* panel);
  VANTOR_DEFAULT_COPY_AND_MOVE(PanelRows);

  wxBoxSizer* Top() const { return m_top; }
  // Starts a new row; the controls added from now on go into it.
  void NewRow();
  void Add(wxWindow* control);
  void Label(const wxString& text);
  // A text field of the width (-1 for the default) and style.
  wxTextCtrl* Field(wxWindowID id, int width, long style);
  // A row of the label, the file field and its select button; returns the field.
  wxTextCtrl* FileRow(const wxString& label, wxWindowID fieldId, int width, wxWindowID selectId);
  // A row "Texture Unit" with a 30-pixel field; returns the field.
  wxTextCtrl* UnitRow(wxWindowID id);
  // A row with "GLSL Sampler", then a row with "Apply".
  void SamplerAndApplyRows(wxWindowID samplerId, wxWindowID applyId);

 private:
  wxPanel* m_panel;
  wxBoxSizer* m_top;
  wxBoxSizer* m_row = nullptr;
};

// The select button: the bitmap "icons/open.png", 30 pixels wide, the tooltip "Select image file".
wxBitmapButton* MakeOpenButton(wxWindow* parent, wxWindowID id, long style);

// Asks for an image file with the filter ("Select a file"); puts the chosen path into the field.
// False when the user cancelled.
bool ChooseFileInto(wxWindow* parent, wxTextCtrl* field, const wxString& filter);

// Shows the image's file name, width and height (when there is an image); false without one.
bool ShowImage(const osg::Image* image, wxTextCtrl* file, wxTextCtrl* width, wxTextCtrl* height);

// The image read from the file with the registry's options, null when nothing could read it.
osg::ref_ptr<osg::Image> ReadImage(const std::string& path);

// The image's file name decoded as UTF-8.
wxString ImageFileName(const osg::Image& image);

// The text in the system's code page (empty when it cannot be encoded there).
std::string LibcText(const wxString& text);

// The number as "%i".
wxString Decimal(int value);

// Asks for a sampler name ("GLSL Sampler Name"; cancelling gives the empty name), adds a sampler
// uniform of the type with that name and the unit to the state set (replacing one of the same
// name) and rebuilds the scene tree of the running frame.
void AddSamplerUniform(osg::Uniform::Type type, int unit, osg::StateSet* stateSet);

}  // namespace texturepanels
