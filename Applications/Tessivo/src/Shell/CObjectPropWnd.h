#pragma once
// The property window: the pane at the main frame's right edge that holds one instance of every
// property panel, all hidden at first, in a scrolled window. The scene tree chooses what to show
// through the show operations; each hides every panel, hands the object to the panel that edits
// it, shows that panel (two or three for scene objects) and re-fits the window. The panels are
// child windows owned by the toolkit's window tree; the scene tree panel is not owned.
#include "CopyPolicy.h"

#include <vector>

#include <wx/panel.h>
#include <wx/treebase.h>

class BillboardPanel;
class CTextureCoordPanel;
class CubeMapPanel;
class DofChainPanel;
class GeodeEditorPanel;
class GeometryPanel;
class GroupEditorPanel;
class LODPanel;
class MaterialEditorPanel;
class MatrixPanel;
class MoveableObject;
class PagedLODPanel;
class PoiSetPanel;
class SceneTreePanel;
class SequenceNodePanel;
class ShaderPanel;
class StateSetPanel;
class StaticObject;
class SwitchNodePanel;
class Texture3DPanel;
class TextureEditPanel;
class UniformPanel;
class wxBoxSizer;
class wxScrolledWindow;
namespace osg {
class Billboard;
class Drawable;
class Geode;
class Group;
class LOD;
class Material;
class MatrixTransform;
class PagedLOD;
class Sequence;
class Shader;
class StateSet;
class Switch;
class Texture3D;
class Uniform;
}  // namespace osg

class CObjectPropWnd : public wxPanel {
 public:
  CObjectPropWnd(wxWindow* parent, const wxSize& size);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(CObjectPropWnd);

  void SetSceneTreePanel(SceneTreePanel* panel) { m_sceneTreePanel = panel; }
  SceneTreePanel* GetSceneTreePanel() const { return m_sceneTreePanel; }

  void HideAllPanels();
  // Re-fits the scrolled window to the visible panels, then the window itself.
  void RefreshLayout();

  void ShowShader(osg::Shader* shader);
  void ShowMaterial(osg::Material* material, osg::StateSet* owner);
  void ShowUniform(osg::Uniform* uniform);
  void ShowTexture3D(osg::Texture3D* texture, osg::StateSet* owner);
  void ShowGeometry(osg::Drawable* drawable);
  void ShowGeode(osg::Geode* geode);
  void ShowBillboard(osg::Billboard* billboard);
  void ShowGroup(osg::Group* group);
  void ShowPagedLOD(osg::PagedLOD* lod);
  void ShowLOD(osg::LOD* lod);
  void ShowSwitch(osg::Switch* node);
  void ShowSequence(osg::Sequence* sequence);
  void ShowMatrixTransform(osg::MatrixTransform* transform);
  // The matrix panel titled "Static Object" above the point-of-interest panel.
  void ShowStaticObject(StaticObject* object);
  // As a static object, with the degree-of-freedom panel below.
  void ShowMoveableObject(MoveableObject* object);
  void ShowStateSet(osg::StateSet* stateSet, const wxTreeItemId& item);

  // The panels, in the order they were created.
  std::vector<wxWindow*> GetPanels() const;
  wxScrolledWindow* GetScrolledWindow() const { return m_scrolledWindow; }
  MaterialEditorPanel* GetMaterialPanel() const { return m_materialPanel; }
  TextureEditPanel* GetTexturePanel() const { return m_texturePanel; }
  CubeMapPanel* GetCubeMapPanel() const { return m_cubeMapPanel; }
  GeometryPanel* GetGeometryPanel() const { return m_geometryPanel; }
  GeodeEditorPanel* GetGeodePanel() const { return m_geodePanel; }
  GroupEditorPanel* GetGroupPanel() const { return m_groupPanel; }
  LODPanel* GetLODPanel() const { return m_lodPanel; }
  SequenceNodePanel* GetSequencePanel() const { return m_sequencePanel; }
  SwitchNodePanel* GetSwitchPanel() const { return m_switchPanel; }
  MatrixPanel* GetMatrixPanel() const { return m_matrixPanel; }
  CTextureCoordPanel* GetTextureCoordPanel() const { return m_textureCoordPanel; }
  ShaderPanel* GetShaderPanel() const { return m_shaderPanel; }
  StateSetPanel* GetStateSetPanel() const { return m_stateSetPanel; }
  UniformPanel* GetUniformPanel() const { return m_uniformPanel; }
  Texture3DPanel* GetTexture3DPanel() const { return m_texture3DPanel; }
  BillboardPanel* GetBillboardPanel() const { return m_billboardPanel; }
  PagedLODPanel* GetPagedLODPanel() const { return m_pagedLODPanel; }
  PoiSetPanel* GetPoiSetPanel() const { return m_poiSetPanel; }
  DofChainPanel* GetDofChainPanel() const { return m_dofChainPanel; }

 private:
  void CreateControls();
  // Titles the matrix panel and hands it the scene tree panel.
  void prepareMatrixPanel(const wxString& title);
  void showPoiSets(StaticObject* object);
  // Shows the panel alone (after hiding all) and re-fits.
  void showOnly(wxWindow* panel);

  wxScrolledWindow* m_scrolledWindow = nullptr;
  wxBoxSizer* m_innerSizer = nullptr;
  wxBoxSizer* m_outerSizer = nullptr;
  SceneTreePanel* m_sceneTreePanel = nullptr;
  MaterialEditorPanel* m_materialPanel = nullptr;
  TextureEditPanel* m_texturePanel = nullptr;
  CubeMapPanel* m_cubeMapPanel = nullptr;
  GeometryPanel* m_geometryPanel = nullptr;
  GeodeEditorPanel* m_geodePanel = nullptr;
  GroupEditorPanel* m_groupPanel = nullptr;
  LODPanel* m_lodPanel = nullptr;
  SequenceNodePanel* m_sequencePanel = nullptr;
  SwitchNodePanel* m_switchPanel = nullptr;
  MatrixPanel* m_matrixPanel = nullptr;
  CTextureCoordPanel* m_textureCoordPanel = nullptr;
  ShaderPanel* m_shaderPanel = nullptr;
  StateSetPanel* m_stateSetPanel = nullptr;
  UniformPanel* m_uniformPanel = nullptr;
  Texture3DPanel* m_texture3DPanel = nullptr;
  BillboardPanel* m_billboardPanel = nullptr;
  PagedLODPanel* m_pagedLODPanel = nullptr;
  PoiSetPanel* m_poiSetPanel = nullptr;
  DofChainPanel* m_dofChainPanel = nullptr;
};
