#pragma once
// The property panel of a material: its ambient, diffuse, specular and emissive colours as a
// swatch and four number fields each (red, green, blue, alpha), a transparency slider (0 opaque,
// 100 transparent) and "Apply". Every change goes straight into the material's front-and-back
// colours; there is no copy and no undo. The material and the state set that holds it are not
// owned. A child window of the property window (or of the material wizard's pigment page), owned
// by the toolkit's window tree. Shows no messages.
//
// The conversions between the material's numbers and the controls are static functions, so they
// can be checked without a display.
#include <wx/panel.h>

#include "CopyPolicy.h"

namespace osg {
class Material;
class StateSet;
}  // namespace osg
class wxColourPickerCtrl;
class wxColourPickerEvent;
class wxCommandEvent;
class wxSlider;
class wxTextCtrl;

class MaterialEditorPanel : public wxPanel {
 public:
  // The rows of colours, top to bottom.
  enum Row { Ambient = 0, Diffuse, Specular, Emissive, RowCount };

  // Made by class name (the toolkit's dynamic creation): no window and no controls yet.
  MaterialEditorPanel() = default;
  MaterialEditorPanel(wxWindow* parent, const wxPoint& position, const wxSize& size);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(MaterialEditorPanel);

  // Keeps both (the state set may be null) and refreshes every control from the material.
  void SetMaterial(osg::Material* material, osg::StateSet* stateSet);
  osg::Material* GetMaterial() const { return m_material; }
  osg::StateSet* GetOwner() const { return m_stateSet; }

  // --- Conversions. ---------------------------------------------------------------------------
  // A colour component as a field shows it: two decimals ("0.20"), decimal point.
  static wxString FormatComponent(float value);
  // The longest number at the start of the text (after white space), or `fallback` when the text
  // does not begin with one.
  static double ParseComponent(const wxString& text, double fallback);
  // A component as a swatch channel: times 255, truncated toward zero, kept within 0 to 255.
  static unsigned char ChannelFromComponent(float value);
  // The slider position for an ambient alpha: (1 - alpha) * 100 in single precision, rounded
  // half up, kept within the slider's range.
  static int SliderFromAlpha(float alpha);

  // --- Controls, for the property window's tests. ---------------------------------------------
  // Field 0..3 (red, green, blue, alpha) of a row.
  wxTextCtrl* GetField(int row, int component) const { return m_fields[row][component]; }
  wxColourPickerCtrl* GetPicker(int row) const { return m_pickers[row]; }
  wxSlider* GetSlider() const { return m_slider; }

  void OnAmbientColourChanged(wxColourPickerEvent& event);
  void OnDiffuseColourChanged(wxColourPickerEvent& event);
  void OnSpecularColourChanged(wxColourPickerEvent& event);
  void OnEmissiveColourChanged(wxColourPickerEvent& event);
  void OnTransparencySlider(wxCommandEvent& event);
  void OnApply(wxCommandEvent& event);

 private:
  void CreateControls();
  // The picked colour into the row's red, green and blue fields and the material (alpha 1).
  void colourPicked(int row, const wxColourPickerEvent& event);

  wxColourPickerCtrl* m_pickers[RowCount] = {};
  wxTextCtrl* m_fields[RowCount][4] = {};
  wxSlider* m_slider = nullptr;
  osg::Material* m_material = nullptr;
  osg::StateSet* m_stateSet = nullptr;

  wxDECLARE_DYNAMIC_CLASS(MaterialEditorPanel);
  wxDECLARE_EVENT_TABLE();
};
