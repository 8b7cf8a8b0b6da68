#pragma once
// The material wizard's reflection-strength panel: a slider from "Weak" (0) to "Strong" (100).
// With a texture combiner it sets the combiner's constant alpha to (100 - value) / 100, the
// weight of the colour beneath the reflection; with only a material (glass) it sets the
// material's transparency to that fraction. Neither is owned. A child window of its wizard page,
// owned by the toolkit's window tree. No numbered messages.
#include <wx/panel.h>

#include "CopyPolicy.h"

namespace osg {
class Material;
class TexEnvCombine;
}  // namespace osg
class wxCommandEvent;
class wxSlider;

class CReflectionStrength : public wxPanel {
 public:
  CReflectionStrength(wxWindow* parent, const wxSize& size);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(CReflectionStrength);

  // Keeps the combiner and sets the slider to (1 - its constant alpha) * 100, truncated.
  void SetCombine(osg::TexEnvCombine* combine);
  // Keeps the material, drops any combiner; the slider is not moved.
  void SetMaterial(osg::Material* material);
  osg::TexEnvCombine* GetCombine() const { return m_combine; }
  osg::Material* GetMaterial() const { return m_material; }
  wxSlider* GetSlider() const { return m_slider; }

  void OnStrengthSlider(wxCommandEvent& event);

 private:
  wxSlider* m_slider = nullptr;
  osg::TexEnvCombine* m_combine = nullptr;
  osg::Material* m_material = nullptr;

  wxDECLARE_EVENT_TABLE();
};
