/*
 * Edits one osg::StateSet through a column of buttons. SetStateSet stores the state set and its
 * scene-tree item and has to run before an add button is used, because the add handlers go
 * straight to m_stateSet. Each add handler puts a new attribute or uniform into the state set and
 * ends in refreshTreeItems, which rebuilds the branch under the stored item. Textures take a
 * common path through addTexture, which chooses the unit.
 */
#include "MaterialEditing/StateSetPanel.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <osg/BlendFunc>
#include <osg/Material>
#include <osg/Program>
#include <osg/Shader>
#include <osg/StateSet>
#include <osg/Texture2D>
#include <osg/Texture3D>
#include <osg/TextureCubeMap>

#include "SceneGraphEditing/AddUniformDlg.h"
#include "Shell/SceneTreePanel.h"
#include "Shell/wxSceneFrame.h"

namespace {

// A new texture repeating in s and t and holding an empty image, which a texture panel fills.
template <class TextureType>
osg::ref_ptr<TextureType> repeatingTexture() {
  // A new osg texture clamps, so repeating has to be asked for. With the empty image getImage() is
  // not null, so ShowImage fills a texture panel's fields with an empty name and sizes of 0.
  osg::ref_ptr<TextureType> texture = new TextureType;
  texture->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
  texture->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);
  texture->setImage(new osg::Image);
  return texture;
}

}  // namespace

// Only the buttons with ids of their own appear in the table; the four created with wxID_ANY get
// mouse handlers in the constructor.
wxIMPLEMENT_CLASS(StateSetPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(StateSetPanel, wxPanel)
  EVT_BUTTON(StateSetPanel::ID_CUBEMAP, StateSetPanel::OnAddCubemap)
  EVT_BUTTON(StateSetPanel::ID_PROGRAM, StateSetPanel::OnAddProgram)
  EVT_BUTTON(StateSetPanel::ID_BLEND_FUNCTION, StateSetPanel::OnAddBlendFunction)
  EVT_BUTTON(StateSetPanel::ID_NAME, StateSetPanel::OnSetName)
wxEND_EVENT_TABLE()
    // clang-format on

    StateSetPanel::StateSetPanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
  SetLabel(caption);
  // Has to come before Fit, which needs the sizer, and before the Bind calls, which go through the
  // button pointers set here.
  CreateControls();
  Layout();
  GetSizer()->Fit(this);
  // These act on the mouse button itself, so the keyboard cannot press them.
  m_texture2DButton->Bind(wxEVT_LEFT_DOWN, &StateSetPanel::OnAdd2DTexture, this);
  m_texture3DButton->Bind(wxEVT_LEFT_DOWN, &StateSetPanel::OnAdd3DTexture, this);
  m_colorButton->Bind(wxEVT_LEFT_DOWN, &StateSetPanel::OnAddColor, this);
  // Bound to the release, so the modal dialog opens once the mouse button is up again.
  m_uniformButton->Bind(wxEVT_LEFT_UP, &StateSetPanel::OnAddUniform, this);
}

StateSetPanel::~StateSetPanel() = default;

void StateSetPanel::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  m_caption = new wxStaticText(this, wxID_ANY, _("StateSet"));
  m_caption->SetFont(wxFont(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
  top->Add(m_caption, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 5);
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  top->Add(nameRow, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);
  m_nameButton = new wxButton(this, ID_NAME, _("Name"));
  nameRow->Add(m_nameButton, 0, wxALL, 5);
  m_nameText = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
  nameRow->Add(m_nameText, 0, wxALL, 5);

  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Add Item"));
  top->Add(box, 0, wxALIGN_CENTER_HORIZONTAL);
  auto* column = new wxBoxSizer(wxVERTICAL);
  box->Add(column, 1, wxEXPAND);
  // The buttons are children of the static box, not of the panel. Their command events still
  // propagate up to the panel's event table; mouse events do not propagate, so those handlers must
  // be bound on the button itself.
  auto button = [&](wxWindowID id, const wxString& label) {
    auto* added = new wxButton(box->GetStaticBox(), id, label);
    column->Add(added, 0, wxALL, 5);
    return added;
  };
  m_cubemapButton = button(ID_CUBEMAP, _("Cubemap"));
  m_texture2DButton = button(wxID_ANY, _("2D Texture"));
  m_texture3DButton = button(wxID_ANY, _("3D Texture"));
  m_colorButton = button(wxID_ANY, _("Color"));
  m_uniformButton = button(wxID_ANY, _("GLSL Uniform"));
  m_programButton = button(ID_PROGRAM, _("GLSL Program"));
  button(ID_BLEND_FUNCTION, _("Blend Function"));
}

// The state set must not be null, and as only a raw pointer is kept, it must outlive its use here.
// ChangeValue fills the field without sending a text event.
void StateSetPanel::SetStateSet(osg::StateSet* stateSet, const wxTreeItemId& item) {
  m_stateSet = stateSet;
  m_treeItem = item;
  m_nameText->ChangeValue(wxString::FromUTF8(stateSet->getName()));
}

// Without a frame, a tree panel or a valid item this does nothing, and the change to the state set
// stands. The old children go first, or they would be listed twice; the item itself is kept, so
// m_treeItem stays valid for the next addition.
void StateSetPanel::refreshTreeItems() {
  if (!g_sceneFrame || !g_sceneFrame->m_sceneTreePanel || !m_treeItem.IsOk()) return;
  SceneTreePanel* tree = g_sceneFrame->m_sceneTreePanel;
  tree->GetTree()->DeleteChildren(m_treeItem);
  tree->AddStateSetItems(m_stateSet, m_treeItem);
}

// Stores the name as UTF-8, the encoding SetStateSet decodes, so accented letters survive the
// round trip. The tree items are not rebuilt.
void StateSetPanel::OnSetName(wxCommandEvent&) {
  if (!m_stateSet) return;
  m_stateSet->setName(std::string(m_nameText->GetValue().utf8_str()));
}

void StateSetPanel::OnAddCubemap(wxCommandEvent&) {
  osg::ref_ptr<osg::TextureCubeMap> cubeMap = new osg::TextureCubeMap;
  for (auto wrap : {osg::Texture::WRAP_S, osg::Texture::WRAP_T, osg::Texture::WRAP_R})
    cubeMap->setWrap(wrap, osg::Texture::CLAMP);
  cubeMap->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR_MIPMAP_LINEAR);
  cubeMap->setFilter(osg::Texture::MAG_FILTER, osg::Texture::LINEAR);
  // OVERRIDE makes this cube map win over textures set at the same unit further down the scene
  // graph, unless those are PROTECTED.
  addTexture(cubeMap.get(), osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
}

void StateSetPanel::OnAdd2DTexture(wxMouseEvent&) {
  // The temporary reference lives until the call returns, by which time the state set holds its
  // own.
  addTexture(repeatingTexture<osg::Texture2D>().get(), osg::StateAttribute::ON);
}

void StateSetPanel::OnAdd3DTexture(wxMouseEvent&) {
  addTexture(repeatingTexture<osg::Texture3D>().get(), osg::StateAttribute::ON);
}

void StateSetPanel::addTexture(osg::Texture* texture, unsigned mode) {
  // With units 0 and 1 taken, the texture goes to unit 2; if unit 0 is free, it goes there.
  m_stateSet->setTextureAttributeAndModes(GetFreeTextureUnit(m_stateSet), texture, mode);
  refreshTreeItems();
}

void StateSetPanel::OnAddColor(wxMouseEvent&) {
  // A state set holds one material, so this replaces an earlier one.
  m_stateSet->setAttributeAndModes(new osg::Material, osg::StateAttribute::ON);
  refreshTreeItems();
}

void StateSetPanel::OnAddUniform(wxMouseEvent&) {
  AddUniformDlg dialog(this, _("Add GLSL Uniform"));
  // The dialog works on this state set, so it must be set before ShowModal. The tree is rebuilt
  // however the dialog was closed.
  dialog.m_stateSet = m_stateSet;
  dialog.ShowModal();
  refreshTreeItems();
}

void StateSetPanel::OnAddProgram(wxCommandEvent&) {
  osg::ref_ptr<osg::Program> program = new osg::Program;
  program->addShader(new osg::Shader(osg::Shader::VERTEX));
  program->addShader(new osg::Shader(osg::Shader::FRAGMENT));
  // Replaces a program already in the state set, together with its shaders.
  m_stateSet->setAttributeAndModes(program.get(), osg::StateAttribute::ON);
  refreshTreeItems();
}

void StateSetPanel::OnAddBlendFunction(wxCommandEvent&) {
  // Colour becomes source * alpha + destination * (1 - alpha): at alpha 0.25, a quarter of the new
  // colour over three quarters of the old. The last two factors apply the same rule to the alpha
  // channel.
  osg::ref_ptr<osg::BlendFunc> blend = new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                                          GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  m_stateSet->setAttribute(blend.get(), 0);
  m_stateSet->setMode(GL_BLEND, osg::StateAttribute::ON);
  // The transparent bin is drawn after the opaque one and sorted back to front; otherwise objects
  // behind could be drawn too late to show through.
  m_stateSet->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
  refreshTreeItems();
}
