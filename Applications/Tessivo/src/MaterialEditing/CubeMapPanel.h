#pragma once
// The property panel of a cube map that a state set holds: the image file of each of its six faces
// (X+, X-, Y+, Y-, Z+, Z-), the unit at which the state set holds it, one chooser per face that
// only fills that face's field, "Apply" that loads every face whose file can be read, and "GLSL
// Sampler" that adds a cube sampler uniform for the cube map to the state set. The cube map is
// edited in place; neither it nor the state set is owned or referenced, and both stay unset until
// the first SetTexture. A child window owned by the toolkit's window tree. Shows no messages: a
// face whose file cannot be read keeps its image.
#include <array>

#include <wx/panel.h>

#include "CopyPolicy.h"

class wxCommandEvent;
class wxTextCtrl;
namespace osg {
class StateSet;
class TextureCubeMap;
}  // namespace osg

class CubeMapPanel : public wxPanel {
 public:
  // The face fields and their choosers take the ids 15001 to 15012 in pairs, in face order.
  enum {
    ID_FIRST_FACE_FIELD = 15001,
    ID_APPLY = 15013,
    ID_SAMPLER = 15014,
  };
  static constexpr int kFaces = 6;

  explicit CubeMapPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                        const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(CubeMapPanel);

  // Keeps the cube map and the state set that holds it (both required) and fills the fields; the
  // field of a face without an image keeps its text.
  void SetTexture(osg::TextureCubeMap* cubeMap, osg::StateSet* stateSet);
  osg::TextureCubeMap* GetTexture() const { return m_cubeMap; }
  osg::StateSet* GetStateSet() const { return m_stateSet; }

  // The field of a face in the order X+, X-, Y+, Y-, Z+, Z- (the cube map's face numbers).
  wxTextCtrl* GetFaceField(int face) const { return m_faceFields[face]; }
  wxTextCtrl* GetUnitField() const { return m_unitField; }

  void OnSelectPositiveX(wxCommandEvent& event);
  void OnSelectNegativeX(wxCommandEvent& event);
  void OnSelectPositiveY(wxCommandEvent& event);
  void OnSelectNegativeY(wxCommandEvent& event);
  void OnSelectPositiveZ(wxCommandEvent& event);
  void OnSelectNegativeZ(wxCommandEvent& event);
  // Loads every face whose field names a readable image.
  void OnApply(wxCommandEvent& event);
  void OnGlslSampler(wxCommandEvent& event);

 private:
  void CreateControls();
  // Chooses a file for the face and puts it into the face's field.
  void selectFace(int face);

  std::array<wxTextCtrl*, kFaces> m_faceFields{};
  wxTextCtrl* m_unitField = nullptr;
  osg::TextureCubeMap* m_cubeMap = nullptr;
  osg::StateSet* m_stateSet = nullptr;

  wxDECLARE_CLASS(CubeMapPanel);
  wxDECLARE_EVENT_TABLE();
};
