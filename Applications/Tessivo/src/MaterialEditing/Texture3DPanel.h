#pragma once
// The property panel of a 3-D texture that a state set holds: the file name of its image and the
// image's width, height and depth, the unit at which the state set holds it, an image chooser (DDS
// files) that loads at once, "Apply" that loads the typed file, and "GLSL Sampler" that adds a 3-D
// sampler uniform for the unit found when the panel was filled. The texture is edited in place;
// neither it nor the state set is owned or referenced, and both stay unset until the first
// SetTexture. A child window owned by the toolkit's window tree. Shows no messages: an image that
// cannot be read changes nothing.
#include <wx/panel.h>

#include "CopyPolicy.h"

class wxCommandEvent;
class wxTextCtrl;
namespace osg {
class StateSet;
class Texture3D;
}  // namespace osg

class Texture3DPanel : public wxPanel {
 public:
  enum {
    ID_FILE = 10001,
    ID_SELECT = 10002,
    ID_WIDTH = 10006,
    ID_HEIGHT = 10007,
    ID_SAMPLER = 10008,
    ID_DEPTH = 10009,
  };

  explicit Texture3DPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                          const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(Texture3DPanel);

  // Keeps the texture, the state set that holds it (both required) and the texture's unit there,
  // and fills the fields; the file and size fields keep their text when the texture has no image.
  void SetTexture(osg::Texture3D* texture, osg::StateSet* stateSet);
  osg::Texture3D* GetTexture() const { return m_texture; }
  osg::StateSet* GetStateSet() const { return m_stateSet; }
  int GetUnit() const { return m_unit; }

  wxTextCtrl* GetFileField() const { return m_fileField; }
  wxTextCtrl* GetUnitField() const { return m_unitField; }
  wxTextCtrl* GetWidthField() const { return m_widthField; }
  wxTextCtrl* GetHeightField() const { return m_heightField; }
  wxTextCtrl* GetDepthField() const { return m_depthField; }

  // Chooses an image file and loads it at once.
  void OnSelectImage(wxCommandEvent& event);
  // Loads the file field's image into the texture, sized to the image.
  void OnApply(wxCommandEvent& event);
  void OnGlslSampler(wxCommandEvent& event);

 private:
  void CreateControls();
  void load();

  wxTextCtrl* m_fileField = nullptr;
  wxTextCtrl* m_unitField = nullptr;
  wxTextCtrl* m_widthField = nullptr;
  wxTextCtrl* m_heightField = nullptr;
  wxTextCtrl* m_depthField = nullptr;
  osg::StateSet* m_stateSet = nullptr;
  osg::Texture3D* m_texture = nullptr;
  int m_unit = -1;

  wxDECLARE_CLASS(Texture3DPanel);
  wxDECLARE_EVENT_TABLE();
};
