#pragma once
// The property panel of a 2-D texture that a state set holds: the file name and size of its image,
// the unit at which the state set holds it, an image chooser that loads at once, "Apply" that loads
// the typed file, and "GLSL Sampler" that adds a 2-D sampler uniform for the texture to the state
// set. The texture is edited in place; neither it nor the state set is owned or referenced, and
// both stay unset until the first SetTexture. A child window owned by the toolkit's window tree.
// An image that cannot be read shows "Unable to load texture image"; no numbered messages.
#include <wx/panel.h>

#include "CopyPolicy.h"

class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;
namespace osg {
class StateSet;
class Texture2D;
}  // namespace osg

class TextureEditPanel : public wxPanel {
 public:
  enum {
    ID_FILE = 10001,
    ID_SELECT = 10002,
    ID_WIDTH = 10006,
    ID_HEIGHT = 10007,
    ID_SAMPLER = 10008,
  };

  explicit TextureEditPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                            const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(TextureEditPanel);

  // Keeps the texture and the state set that holds it (both required) and fills the fields; the
  // file and size fields keep their text when the texture has no image.
  void SetTexture(osg::Texture2D* texture, osg::StateSet* stateSet);
  osg::Texture2D* GetTexture() const { return m_texture; }
  osg::StateSet* GetStateSet() const { return m_stateSet; }

  wxTextCtrl* GetFileField() const { return m_fileField; }
  wxTextCtrl* GetUnitField() const { return m_unitField; }
  wxTextCtrl* GetWidthField() const { return m_widthField; }
  wxTextCtrl* GetHeightField() const { return m_heightField; }
  wxStaticText* GetFormatLine() const { return m_formatLine; }

  // Chooses an image file and loads it at once.
  void OnSelectImage(wxCommandEvent& event);
  // Loads the file field's image into the texture.
  void OnApply(wxCommandEvent& event);
  void OnGlslSampler(wxCommandEvent& event);

 private:
  void CreateControls();
  void load();

  wxTextCtrl* m_fileField = nullptr;
  wxTextCtrl* m_unitField = nullptr;
  wxTextCtrl* m_widthField = nullptr;
  wxTextCtrl* m_heightField = nullptr;
  wxStaticText* m_formatLine = nullptr;
  osg::StateSet* m_stateSet = nullptr;
  osg::Texture2D* m_texture = nullptr;

  wxDECLARE_CLASS(TextureEditPanel);
  wxDECLARE_EVENT_TABLE();
};
