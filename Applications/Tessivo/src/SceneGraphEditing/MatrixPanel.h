#pragma once
// The property panel of a transform: a matrix transform of the scene graph, or the pose of a
// static or moveable scene object. Its heading names what it shows; it reaches the scene tree
// (and through it the node map) through the tree panel the property window hands it. It holds
// what it is handed; its controls come with its editing. A child window of the property window.
#include "CopyPolicy.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

class MoveableObject;
class SceneTreePanel;
class StaticObject;
namespace osg {
class MatrixTransform;
}

class MatrixPanel : public wxPanel {
 public:
  explicit MatrixPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                       const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
    m_title = new wxStaticText(this, wxID_ANY, caption);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_title, 0, wxALL, 5);
    SetSizer(sizer);
  }
  VANTOR_NO_COPY_NO_MOVE(MatrixPanel);

  // The heading text.
  wxStaticText* GetTitle() const { return m_title; }
  void SetSceneTreePanel(SceneTreePanel* panel) { m_sceneTreePanel = panel; }
  SceneTreePanel* GetSceneTreePanel() const { return m_sceneTreePanel; }
  void SetMatrixTransform(osg::MatrixTransform* transform) { m_transform = transform; }
  osg::MatrixTransform* GetMatrixTransform() const { return m_transform; }
  void SetStaticObject(StaticObject* object) { m_staticObject = object; }
  StaticObject* GetStaticObject() const { return m_staticObject; }
  void SetMoveableObject(MoveableObject* object) { m_moveableObject = object; }
  MoveableObject* GetMoveableObject() const { return m_moveableObject; }

 private:
  wxStaticText* m_title = nullptr;
  SceneTreePanel* m_sceneTreePanel = nullptr;
  osg::MatrixTransform* m_transform = nullptr;
  StaticObject* m_staticObject = nullptr;
  MoveableObject* m_moveableObject = nullptr;
};
