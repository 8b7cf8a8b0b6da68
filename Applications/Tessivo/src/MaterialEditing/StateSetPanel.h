#pragma once
// The property panel of a state set: renames it and adds to it, one button each, a cube map, a 2-D
// texture and a 3-D texture (each at the first free texture unit), a material, a uniform (through
// the add-uniform dialog), a GLSL program with an empty vertex and fragment shader, and a blend
// function; after each addition the state set's items in the scene tree are rebuilt under its
// item, which keeps its identity. "2D Texture", "3D Texture" and "Color" act when the left mouse
// button goes down on them and "GLSL Uniform" when it goes up, not on the keyboard. The state set
// is not owned or referenced; it and its item stay unset until the first SetStateSet. A child
// window owned by the toolkit's window tree. Shows no messages.
#include <wx/panel.h>
#include <wx/treebase.h>

#include "CopyPolicy.h"
#include "MaterialEditing/TextureUnits.h"

class wxButton;
class wxCommandEvent;
class wxMouseEvent;
class wxStaticText;
class wxTextCtrl;
namespace osg {
class StateSet;
class Texture;
}  // namespace osg

class StateSetPanel : public wxPanel {
 public:
  enum {
    ID_CUBEMAP = 10001,
    ID_PROGRAM = 10002,
    ID_BLEND_FUNCTION = 10003,
    ID_NAME = 10100,
  };

  explicit StateSetPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                         const wxSize& size = wxDefaultSize);
  ~StateSetPanel() override;
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(StateSetPanel);

  // Keeps the state set and its scene-tree item and shows the state set's name.
  void SetStateSet(osg::StateSet* stateSet, const wxTreeItemId& item);
  osg::StateSet* GetStateSet() const { return m_stateSet; }
  const wxTreeItemId& GetItem() const { return m_treeItem; }

  wxTextCtrl* GetNameField() const { return m_nameText; }
  wxButton* GetCubemapButton() const { return m_cubemapButton; }
  wxButton* Get2DTextureButton() const { return m_texture2DButton; }
  wxButton* Get3DTextureButton() const { return m_texture3DButton; }
  wxButton* GetColorButton() const { return m_colorButton; }
  wxButton* GetUniformButton() const { return m_uniformButton; }
  wxButton* GetProgramButton() const { return m_programButton; }

  void OnSetName(wxCommandEvent& event);
  void OnAddCubemap(wxCommandEvent& event);
  void OnAdd2DTexture(wxMouseEvent& event);
  void OnAdd3DTexture(wxMouseEvent& event);
  void OnAddColor(wxMouseEvent& event);
  void OnAddUniform(wxMouseEvent& event);
  void OnAddProgram(wxCommandEvent& event);
  void OnAddBlendFunction(wxCommandEvent& event);

 private:
  void CreateControls();
  // Adds the texture with the mode value at the first free unit and refreshes the items.
  void addTexture(osg::Texture* texture, unsigned mode);
  // Rebuilds the state set's child items under its tree item.
  void refreshTreeItems();

  wxStaticText* m_caption = nullptr;
  wxButton* m_nameButton = nullptr;
  wxTextCtrl* m_nameText = nullptr;
  wxButton* m_cubemapButton = nullptr;
  wxButton* m_texture2DButton = nullptr;
  wxButton* m_texture3DButton = nullptr;
  wxButton* m_colorButton = nullptr;
  wxButton* m_uniformButton = nullptr;
  wxButton* m_programButton = nullptr;
  osg::StateSet* m_stateSet = nullptr;
  wxTreeItemId m_treeItem;

  wxDECLARE_CLASS(StateSetPanel);
  wxDECLARE_EVENT_TABLE();
};
