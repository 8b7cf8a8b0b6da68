/*
 * Keeps one instance of each property panel in a scrolled column and shows the one or few that fit
 * the object given. The constructor builds the sizers and then the panels, all hidden; after that
 * a Show method hands the object to its panel, hides the others and lays the column out again.
 * Types with a panel of their own go through showOnly, while matrix transforms, static objects and
 * moveable objects share the matrix panel, the last two with further panels below it. No panel is
 * created or destroyed when the object changes.
 */
#include "Shell/CObjectPropWnd.h"

#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <osg/Geode>
#include <osg/Group>

#include "MaterialEditing/CubeMapPanel.h"
#include "MaterialEditing/MaterialEditorPanel.h"
#include "MaterialEditing/ShaderPanel.h"
#include "MaterialEditing/StateSetPanel.h"
#include "MaterialEditing/Texture3DPanel.h"
#include "MaterialEditing/TextureEditPanel.h"
#include "MaterialEditing/UniformPanel.h"
#include "ModelEditing/DofChainPanel.h"
#include "ModelEditing/PoiSetPanel.h"
#include "Scene/MoveableObject.h"
#include "SceneGraphEditing/BillboardPanel.h"
#include "SceneGraphEditing/CTextureCoordPanel.h"
#include "SceneGraphEditing/GeodeEditorPanel.h"
#include "SceneGraphEditing/GeometryPanel.h"
#include "SceneGraphEditing/GroupEditorPanel.h"
#include "SceneGraphEditing/LODPanel.h"
#include "SceneGraphEditing/MatrixPanel.h"
#include "SceneGraphEditing/PagedLODPanel.h"
#include "SceneGraphEditing/SequenceNodePanel.h"
#include "SceneGraphEditing/SwitchNodePanel.h"

namespace {

// Creates a panel of the class on the parent, hidden.
template <class Panel>
Panel* hiddenPanel(wxWindow* parent, const wxString& caption, const wxSize& size) {
  // The parent window owns the panel and deletes it, so the pointer returned must not be deleted
  // by the caller.
  Panel* panel = new Panel(parent, caption, size);
  panel->Hide();
  return panel;
}

}  // namespace

CObjectPropWnd::CObjectPropWnd(wxWindow* parent, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
  m_outerSizer = new wxBoxSizer(wxVERTICAL);
  SetSizer(m_outerSizer);
  m_scrolledWindow =
      new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, "panel");
  m_scrolledWindow->SetScrollRate(5, 5);
  m_scrolledWindow->SetMinSize(wxSize(-1, 600));
  m_scrolledWindow->SetMaxSize(wxSize(320, -1));
  m_scrolledWindow->SetVirtualSize(320, 1200);
  m_outerSizer->Add(m_scrolledWindow, 1, wxEXPAND | wxALL, 5);
  m_innerSizer = new wxBoxSizer(wxVERTICAL);
  m_scrolledWindow->SetSizer(m_innerSizer);
  // Needs both the scrolled window, as the panels' parent, and the inner sizer they are added to.
  CreateControls();
  m_scrolledWindow->Layout();
  Layout();
  Refresh();
}

void CObjectPropWnd::CreateControls() {
  wxWindow* p = m_scrolledWindow;
  const wxSize wide(400, 300);
  m_materialPanel = hiddenPanel<MaterialEditorPanel>(p, wxEmptyString, wide);
  m_texturePanel = hiddenPanel<TextureEditPanel>(p, _("Texture Editor"), wxDefaultSize);
  m_cubeMapPanel = hiddenPanel<CubeMapPanel>(p, _("Create CubeMap"), wxDefaultSize);
  m_geometryPanel = hiddenPanel<GeometryPanel>(p, _("Geometry Editor"), wxDefaultSize);
  m_geodePanel = hiddenPanel<GeodeEditorPanel>(p, _("Geode Editor"), wxDefaultSize);
  m_groupPanel = hiddenPanel<GroupEditorPanel>(p, _("Group Editor"), wxDefaultSize);
  m_lodPanel = hiddenPanel<LODPanel>(p, wxEmptyString, wide);
  m_sequencePanel = hiddenPanel<SequenceNodePanel>(p, _("Group Editor"), wxDefaultSize);
  m_switchPanel = hiddenPanel<SwitchNodePanel>(p, _("Group Editor"), wxDefaultSize);
  m_matrixPanel = hiddenPanel<MatrixPanel>(p, _("Matrix Dialog"), wxSize(330, 300));
  m_textureCoordPanel = hiddenPanel<CTextureCoordPanel>(p, wxEmptyString, wide);
  m_shaderPanel = hiddenPanel<ShaderPanel>(p, _("Fragment Program"), wide);
  m_stateSetPanel = hiddenPanel<StateSetPanel>(p, wxEmptyString, wxDefaultSize);
  m_uniformPanel = hiddenPanel<UniformPanel>(p, wxEmptyString, wxSize(500, 300));
  m_texture3DPanel = hiddenPanel<Texture3DPanel>(p, _("Texture Editor"), wxDefaultSize);
  m_billboardPanel = hiddenPanel<BillboardPanel>(p, wxEmptyString, wxSize(500, 300));
  m_pagedLODPanel = hiddenPanel<PagedLODPanel>(p, wxEmptyString, wide);
  m_poiSetPanel = hiddenPanel<PoiSetPanel>(p, _("POI Sets"), wxSize(330, 200));
  m_dofChainPanel = hiddenPanel<DofChainPanel>(p, _("DoF Chains"), wxSize(330, 200));

  // Top to bottom when several are shown.
  const int expanding = wxEXPAND | wxALL;
  // wxSHAPED keeps the width-to-height ratio when the item grows, unlike wxEXPAND, which fills the
  // column's width.
  const int shaped = wxSHAPED | wxALL;
  m_innerSizer->Add(m_materialPanel, 0, expanding, 5);
  m_innerSizer->Add(m_texturePanel, 0, expanding, 5);
  m_innerSizer->Add(m_cubeMapPanel, 0, expanding, 5);
  m_innerSizer->Add(m_geometryPanel, 0, expanding, 5);
  m_innerSizer->Add(m_geodePanel, 0, expanding, 5);
  m_innerSizer->Add(m_groupPanel, 0, shaped, 5);
  m_innerSizer->Add(m_matrixPanel, 0, shaped, 5);
  for (wxWindow* panel : std::vector<wxWindow*>{
           m_textureCoordPanel, m_lodPanel, m_switchPanel, m_shaderPanel, m_stateSetPanel,
           m_uniformPanel, m_texture3DPanel, m_sequencePanel, m_pagedLODPanel, m_billboardPanel})
    m_innerSizer->Add(panel, 0, expanding, 5);
  // Proportion 1 lets these two share the height the other panels leave; the others have
  // proportion 0 and take no share.
  m_innerSizer->Add(m_poiSetPanel, 1, expanding, 5);
  m_innerSizer->Add(m_dofChainPanel, 1, expanding, 5);
}

// HideAllPanels works from this list, so a panel missing here would stay visible beside the next
// one shown. The order is that of creation, not of display.
std::vector<wxWindow*> CObjectPropWnd::GetPanels() const {
  return {m_materialPanel,     m_texturePanel,  m_cubeMapPanel,  m_geometryPanel, m_geodePanel,
          m_groupPanel,        m_lodPanel,      m_sequencePanel, m_switchPanel,   m_matrixPanel,
          m_textureCoordPanel, m_shaderPanel,   m_stateSetPanel, m_uniformPanel,  m_texture3DPanel,
          m_billboardPanel,    m_pagedLODPanel, m_poiSetPanel,   m_dofChainPanel};
}

void CObjectPropWnd::HideAllPanels() {
  for (wxWindow* panel : GetPanels())
    if (panel) panel->Hide();
}

// Goes from the inside out: the scrolled window is fitted to the panels now visible before the
// outer sizer measures it. Update repaints at once rather than at the next paint event.
void CObjectPropWnd::RefreshLayout() {
  m_innerSizer->SetSizeHints(m_scrolledWindow);
  m_scrolledWindow->Layout();
  m_scrolledWindow->Refresh();
  m_scrolledWindow->Update();
  m_outerSizer->SetSizeHints(this);
  Layout();
  Refresh();
  Update();
}

// Sizers give hidden windows no space, so the layout has to run after the visibility changes, or
// the column would keep the previous selection's shape. The panel must not be null.
void CObjectPropWnd::showOnly(wxWindow* panel) {
  HideAllPanels();
  panel->Show();
  RefreshLayout();
}

// The panel is filled before it is shown, so it appears with the new object's values; the other
// methods that use showOnly keep this order.
void CObjectPropWnd::ShowShader(osg::Shader* shader) {
  m_shaderPanel->SetShader(shader);
  showOnly(m_shaderPanel);
}

void CObjectPropWnd::ShowMaterial(osg::Material* material, osg::StateSet* owner) {
  m_materialPanel->SetMaterial(material, owner);
  showOnly(m_materialPanel);
}

void CObjectPropWnd::ShowUniform(osg::Uniform* uniform) {
  m_uniformPanel->SetUniform(uniform);
  showOnly(m_uniformPanel);
}

void CObjectPropWnd::ShowTexture3D(osg::Texture3D* texture, osg::StateSet* owner) {
  m_texture3DPanel->SetTexture(texture, owner);
  showOnly(m_texture3DPanel);
}

void CObjectPropWnd::ShowGeometry(osg::Drawable* drawable) {
  m_geometryPanel->SetDrawable(drawable);
  m_geometryPanel->UpdateGeometryInfo();
  showOnly(m_geometryPanel);
}

void CObjectPropWnd::ShowGeode(osg::Geode* geode) {
  m_geodePanel->SetNode(geode);
  showOnly(m_geodePanel);
}

// A billboard is also a geode and would be accepted by ShowGeode; the caller picks the method, as
// no type is tested here.
void CObjectPropWnd::ShowBillboard(osg::Billboard* billboard) {
  m_billboardPanel->SetBillboard(billboard);
  showOnly(m_billboardPanel);
}

void CObjectPropWnd::ShowGroup(osg::Group* group) {
  m_groupPanel->SetNode(group);
  showOnly(m_groupPanel);
}

void CObjectPropWnd::ShowPagedLOD(osg::PagedLOD* lod) {
  m_pagedLODPanel->SetPagedLOD(lod);
  showOnly(m_pagedLODPanel);
}

void CObjectPropWnd::ShowLOD(osg::LOD* lod) {
  m_lodPanel->SetLOD(lod);
  showOnly(m_lodPanel);
}

void CObjectPropWnd::ShowSwitch(osg::Switch* node) {
  m_switchPanel->SetSwitch(node);
  showOnly(m_switchPanel);
}

void CObjectPropWnd::ShowSequence(osg::Sequence* sequence) {
  m_sequencePanel->SetSequence(sequence);
  showOnly(m_sequencePanel);
}

// One matrix panel serves three kinds of object, so its title is set on each showing. The tree
// panel is handed over each time too, so one assigned after construction still reaches it.
void CObjectPropWnd::prepareMatrixPanel(const wxString& title) {
  m_matrixPanel->GetTitle()->SetLabel(title);
  m_matrixPanel->SetSceneTreePanel(m_sceneTreePanel);
}

void CObjectPropWnd::ShowMatrixTransform(osg::MatrixTransform* transform) {
  HideAllPanels();
  prepareMatrixPanel(_("Matrix Transform"));
  m_matrixPanel->SetMatrixTransform(transform);
  m_matrixPanel->Show();
  RefreshLayout();
}

// A moveable object also arrives here as a StaticObject. No layout is done, so the caller must end
// with RefreshLayout.
void CObjectPropWnd::showPoiSets(StaticObject* object) {
  m_poiSetPanel->Show();
  m_poiSetPanel->SetObject(object);
  m_poiSetPanel->UpdateTree();
}

// Two panels are shown together, which showOnly cannot do: a second call would hide the first
// panel.
void CObjectPropWnd::ShowStaticObject(StaticObject* object) {
  HideAllPanels();
  prepareMatrixPanel(_("Static Object"));
  m_matrixPanel->SetStaticObject(object);
  m_matrixPanel->Show();
  showPoiSets(object);
  RefreshLayout();
}

// Shows the matrix, POI set and DoF chain panels at once, with a single layout at the end when the
// three are visible.
void CObjectPropWnd::ShowMoveableObject(MoveableObject* object) {
  HideAllPanels();
  prepareMatrixPanel(_("Moveable Object"));
  m_matrixPanel->SetMoveableObject(object);
  m_matrixPanel->Show();
  showPoiSets(object);
  m_dofChainPanel->Show();
  m_dofChainPanel->SetObject(object);
  // The root item is read from the tree as it stands before UpdateTree, so the order of these two
  // calls matters.
  m_dofChainPanel->UpdateButtons(nullptr, m_dofChainPanel->GetTree()->GetRootItem());
  m_dofChainPanel->UpdateTree();
  RefreshLayout();
}

void CObjectPropWnd::ShowStateSet(osg::StateSet* stateSet, const wxTreeItemId& item) {
  m_stateSetPanel->SetStateSet(stateSet, item);
  showOnly(m_stateSetPanel);
}
