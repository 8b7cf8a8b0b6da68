#pragma once
// The property panel of a transform: a matrix transform of the scene graph, or the pose of a
// static or moveable scene object. It renames its target, moves it by the typed step, turns it by
// the typed angles in degrees about its own axes, scales or clears a plain transform, switches a
// plain transform's visibility and sets a moveable object's mass. Its value rows ("Translate (m)",
// "Rotate (deg)", "Scale") are steps that keep what was typed: the panel never shows where the
// target is. A scene object is changed through its own position and rotation and then updates
// itself, so that its graphics, points of interest and rigid body follow. The panel holds its
// target without owning it; a child window of the property window.
//
// Numbered messages: "Set Name" on a scene object that has no node in the scene tree's map ends
// the process with "0745".
#include "CopyPolicy.h"

#include <wx/panel.h>

class MoveableObject;
class SceneTreePanel;
class StaticObject;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
namespace osg {
class MatrixTransform;
class Quat;
}  // namespace osg

class MatrixPanel : public wxPanel {
 public:
  explicit MatrixPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                       const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(MatrixPanel);

  // The heading text.
  wxStaticText* GetTitle() const { return m_title; }
  void SetSceneTreePanel(SceneTreePanel* panel) { m_sceneTreePanel = panel; }
  SceneTreePanel* GetSceneTreePanel() const { return m_sceneTreePanel; }
  // Each setter takes its target, forgets the other two and fills the controls.
  void SetMatrixTransform(osg::MatrixTransform* transform);
  osg::MatrixTransform* GetMatrixTransform() const { return m_transform; }
  void SetStaticObject(StaticObject* object);
  StaticObject* GetStaticObject() const { return m_staticObject; }
  void SetMoveableObject(MoveableObject* object);
  MoveableObject* GetMoveableObject() const { return m_moveableObject; }

  // The controls, for the property window and for tests.
  wxTextCtrl* GetNameField() const { return m_nameField; }
  wxCheckBox* GetVisibleCheck() const { return m_visibleCheck; }
  wxButton* GetMassButton() const { return m_massButton; }
  wxTextCtrl* GetMassField() const { return m_massField; }
  // Row 0 translate, 1 rotate, 2 scale; column 0 to 2 for x, y, z.
  wxTextCtrl* GetValueField(int row, int column) const { return m_values[row][column]; }

  // The rotation c (as an angle in radians about an axis) turned first by q: q * c in the
  // scene-graph library's product, converted back to an angle in [0, 2 pi] about an axis as the
  // product comes, without choosing the sign of its w (three quarter turns about x stay 3/2 pi
  // about +x). The angle is finite however rounding leaves the product; no turn gives the angle 0
  // about the x axis.
  static void TurnAxisAngle(const osg::Quat& q, const double* axisAngle, double* out);

  void OnSetName(wxCommandEvent& event);
  void OnVisible(wxCommandEvent& event);
  void OnTranslatePlus(wxCommandEvent& event);
  void OnTranslateMinus(wxCommandEvent& event);
  void OnRotatePlus(wxCommandEvent& event);
  void OnRotateMinus(wxCommandEvent& event);
  void OnScalePlus(wxCommandEvent& event);
  void OnScaleMinus(wxCommandEvent& event);
  void OnClear(wxCommandEvent& event);
  void OnSetMass(wxCommandEvent& event);

 private:
  void createControls(const wxString& caption);
  // The object shown, static or moveable; null for a plain transform or nothing.
  StaticObject* object() const;
  // The scene tree panel handed to the panel, else the main frame's.
  SceneTreePanel* sceneTree() const;
  void showKind(bool visibleBox, bool massControls);
  // The three fields of the row read as numbers (what does not start with one reads as `fallback`).
  void readRow(int row, double fallback, double* out) const;
  void translate(double sign);
  void rotate(double sign);
  void scale(bool up);
  // After a change of an object's pose: the object (and a moveable one's body) follows.
  void objectMoved();

  wxStaticText* m_title = nullptr;
  wxTextCtrl* m_nameField = nullptr;
  wxCheckBox* m_visibleCheck = nullptr;
  wxButton* m_massButton = nullptr;
  wxTextCtrl* m_massField = nullptr;
  wxTextCtrl* m_values[3][3] = {};
  SceneTreePanel* m_sceneTreePanel = nullptr;
  osg::MatrixTransform* m_transform = nullptr;
  StaticObject* m_staticObject = nullptr;
  MoveableObject* m_moveableObject = nullptr;

  wxDECLARE_CLASS(MatrixPanel);
  wxDECLARE_EVENT_TABLE();
};
