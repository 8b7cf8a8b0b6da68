/*
 * Moves, turns and scales one target in steps, and sets its name, visibility or mass. The three
 * setters for the target keep one pointer and clear the other two, so the handlers tell from the
 * pointer that is set what they are to change. The "+" and "-" handlers lead to translate, rotate
 * and scale, which read a grid row through readRow. Scene objects take the result through their
 * own setters followed by objectMoved, while a plain transform has a matrix multiplied into its
 * own. A rename reaches furthest, since several trees and the property window display the name.
 */
#include "SceneGraphEditing/MatrixPanel.h"

#include <algorithm>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Quat>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "ModelEditing/ModelEdits.h"
#include "ModelEditing/SceneModelPanel.h"
#include "Scene/MoveableObject.h"
#include "Scene/StaticObject.h"
#include "SceneGraphEditing/NodePanelHelpers.h"
#include "Shell/CObjectPropWnd.h"
#include "Shell/NodeDataMap.h"
#include "Shell/SceneTreePanel.h"
#include "Shell/TreeReselect.h"
#include "Shell/wxSceneFrame.h"

namespace {
enum {
  ID_MATRIX_VISIBLE = 10001,
  ID_MATRIX_ROTATE_PLUS = 10005,
  ID_MATRIX_ROTATE_MINUS = 10006,
  ID_MATRIX_SCALE_PLUS = 10010,
  ID_MATRIX_NAME = 10015,
  ID_MATRIX_TRANSLATE_PLUS = 10016,
  ID_MATRIX_TRANSLATE_MINUS = 10017,
  ID_MATRIX_SCALE_MINUS = 10018,
  ID_MATRIX_CLEAR = 10021,
  ID_MATRIX_MASS = 10022,
};

// Degrees to radians with the editor's constant for pi.
double MatrixRadians(double degrees) { return degrees / 180.0 * 3.1416; }
}  // namespace

wxIMPLEMENT_CLASS(MatrixPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(MatrixPanel, wxPanel)
  EVT_BUTTON(ID_MATRIX_NAME, MatrixPanel::OnSetName)
  EVT_CHECKBOX(ID_MATRIX_VISIBLE, MatrixPanel::OnVisible)
  EVT_BUTTON(ID_MATRIX_TRANSLATE_PLUS, MatrixPanel::OnTranslatePlus)
  EVT_BUTTON(ID_MATRIX_TRANSLATE_MINUS, MatrixPanel::OnTranslateMinus)
  EVT_BUTTON(ID_MATRIX_ROTATE_PLUS, MatrixPanel::OnRotatePlus)
  EVT_BUTTON(ID_MATRIX_ROTATE_MINUS, MatrixPanel::OnRotateMinus)
  EVT_BUTTON(ID_MATRIX_SCALE_PLUS, MatrixPanel::OnScalePlus)
  EVT_BUTTON(ID_MATRIX_SCALE_MINUS, MatrixPanel::OnScaleMinus)
  EVT_BUTTON(ID_MATRIX_CLEAR, MatrixPanel::OnClear)
  EVT_BUTTON(ID_MATRIX_MASS, MatrixPanel::OnSetMass)
wxEND_EVENT_TABLE()
    // clang-format on

    MatrixPanel::MatrixPanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : wxPanel() {
  // Has to precede Create to be in place from the start. It keeps the buttons' events from
  // reaching parent windows, where the same id numbers may mean something else.
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  Create(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel");
  SetLabel(caption);
  createControls("MatrixTransform");
  SetMinSize(wxSize(280, 300));
  SetMaxSize(wxSize(280, 300));
  GetSizer()->Fit(this);
  Centre();
}

void MatrixPanel::createControls(const wxString& caption) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  m_title = nodepanels::MakeTitle(this, caption, wxID_STATIC);
  top->Add(m_title, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  top->Add(nameRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
  auto* nameButton = new wxButton(this, ID_MATRIX_NAME, "Set Name");
  nameButton->SetToolTip("Apply Name Change");
  nameRow->Add(nameButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  m_nameField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER);
  m_nameField->Bind(wxEVT_TEXT_ENTER, &MatrixPanel::OnSetName, this);
  nameRow->Add(m_nameField, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);

  auto* optionRow = new wxBoxSizer(wxHORIZONTAL);
  top->Add(optionRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
  m_visibleCheck = new wxCheckBox(this, ID_MATRIX_VISIBLE, "Visible");
  m_visibleCheck->SetValue(true);
  optionRow->Add(m_visibleCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  m_massButton = new wxButton(this, ID_MATRIX_MASS, "Set Mass");
  m_massButton->SetToolTip("Apply Mass");
  optionRow->Add(m_massButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  m_massField = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxSize(40, -1));
  optionRow->Add(m_massField, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);

  // The cells are filled strictly in the order of the Add calls: six headers, then three rows of a
  // label, three fields and two buttons, so 6 + 3 * 6 = 24 cells for 4 by 6. A control added to
  // one row alone would shift all that follow.
  auto* grid = new wxFlexGridSizer(4, 6, 2, 2);
  top->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
  // The empty headers stand above the labels and the two button columns and keep X, Y and Z over
  // their fields.
  for (const char* header : {"", "X", "Y", "Z", "", ""})
    grid->Add(new wxStaticText(this, wxID_STATIC, header), 0, wxALIGN_CENTER);
  struct Row {
    const char* label;
    const char* initial;
    wxWindowID plus;
    wxWindowID minus;
  };
  // The rows are steps applied by "+" and "-", labelled so.
  const Row rows[3] = {{"Translate (m)", "0", ID_MATRIX_TRANSLATE_PLUS, ID_MATRIX_TRANSLATE_MINUS},
                       {"Rotate (deg)", "0", ID_MATRIX_ROTATE_PLUS, ID_MATRIX_ROTATE_MINUS},
                       {"Scale", "1", ID_MATRIX_SCALE_PLUS, ID_MATRIX_SCALE_MINUS}};
  // The row order is fixed by the readers: translate reads row 0, rotate row 1 and scale row 2 of
  // m_values.
  for (int r = 0; r < 3; ++r) {
    grid->Add(new wxStaticText(this, wxID_STATIC, rows[r].label), 0, wxALIGN_CENTER_VERTICAL);
    for (int c = 0; c < 3; ++c) {
      m_values[r][c] =
          new wxTextCtrl(this, wxID_ANY, rows[r].initial, wxDefaultPosition, wxSize(40, -1));
      grid->Add(m_values[r][c], 0, wxALIGN_CENTER_VERTICAL);
    }
    grid->Add(
        new wxButton(this, rows[r].plus, "+", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0);
    grid->Add(
        new wxButton(this, rows[r].minus, "-", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0);
  }

  auto* clear = new wxButton(this, ID_MATRIX_CLEAR, "Clear");
  clear->SetToolTip("Reset to Identity Matrix");
  clear->SetHelpText("Reset to Identity Matrix");
  top->Add(clear, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void MatrixPanel::showKind(bool visibleBox, bool massControls) {
  m_visibleCheck->Show(visibleBox);
  m_massButton->Show(massControls);
  m_massField->Show(massControls);
  // Show alone leaves the other controls where they are; Layout closes or opens the gaps.
  Layout();
}

void MatrixPanel::SetMatrixTransform(osg::MatrixTransform* transform) {
  m_transform = transform;
  // The other pointers are cleared before the null test, so a null transform leaves the panel with
  // no target and its handlers do nothing. The two setters below keep the same rule.
  m_staticObject = nullptr;
  m_moveableObject = nullptr;
  if (!transform) return;
  m_nameField->SetValue(modeledits::FromModelName(transform->getName()));
  m_visibleCheck->SetValue(transform->getNodeMask() != 0);
  showKind(true, false);
}

void MatrixPanel::SetStaticObject(StaticObject* object) {
  m_transform = nullptr;
  m_staticObject = object;
  m_moveableObject = nullptr;
  if (!object) return;
  m_nameField->SetValue(modeledits::FromModelName(object->GetName()));
  // The visibility box works on a transform's node mask and the mass belongs to moveable objects,
  // so a static object gets neither.
  showKind(false, false);
}

void MatrixPanel::SetMoveableObject(MoveableObject* object) {
  m_transform = nullptr;
  m_staticObject = nullptr;
  m_moveableObject = object;
  if (!object) return;
  m_nameField->SetValue(modeledits::FromModelName(object->GetName()));
  // Three decimals are displayed, so a mass of 12.5 reads "12.500"; pressing "Set Mass" writes
  // back the number as displayed, with further decimals lost.
  m_massField->SetValue(wxString::Format("%3.3f", object->GetMass()));
  showKind(false, true);
}

// Both kinds of scene object come back through their common base; null means that the target is a
// plain transform or that there is none. The handlers choose their branch by this.
StaticObject* MatrixPanel::object() const {
  if (m_moveableObject) return m_moveableObject;
  return m_staticObject;
}

void MatrixPanel::readRow(int row, double fallback, double* out) const {
  for (int c = 0; c < 3; ++c) {
    // The neutral value is stored first, 0 for steps and angles and 1 for factors, and a number in
    // the field replaces it. This relies on LeadingNumber leaving its output alone when it finds
    // none: a translate row of "2", "" and "-1" then gives 2, 0, -1.
    out[c] = fallback;
    nodepanels::LeadingNumber(m_values[row][c]->GetValue(), out[c]);
  }
}

// To be called after a position or rotation has been set. A moveable object has its new pose
// copied to its ODE body before Update; a static object needs Update alone.
void MatrixPanel::objectMoved() {
  if (m_moveableObject) {
    m_moveableObject->CopyTransformationToOdeBody();
    m_moveableObject->Update();
  } else if (m_staticObject) {
    m_staticObject->Update();
  }
}

SceneTreePanel* MatrixPanel::sceneTree() const {
  // A tree panel set on this panel takes precedence over the frame's; the result is null when
  // there is neither, so callers test it.
  if (m_sceneTreePanel) return m_sceneTreePanel;
  return g_sceneFrame ? g_sceneFrame->m_sceneTreePanel : nullptr;
}

void MatrixPanel::OnSetName(wxCommandEvent&) {
  // UTF-8 both ways, as the trees show names, so that no name is lost in an 8-bit locale.
  std::string name = modeledits::ToModelName(m_nameField->GetValue());
  if (StaticObject* target = object()) {
    target->SetName(name);
    // Every object on screen has its node in the scene tree's map; one without is an editor
    // fault that cannot be mended here.
    SceneTreePanel* tree = sceneTree();
    // A missing tree is logged the same way as a missing node. The name has already been set, and
    // the rest of the refresh goes on after the log entry.
    if (!tree || !tree->GetNodeMap()->GetNodeData(target)) KestrumObject::SimLogError("0745");
    // The Scene page's trees show the new name; its object tree selects again the object it
    // showed, found by the object since its name has changed.
    if (SceneModelPanel* scenePage = g_sceneFrame ? g_sceneFrame->m_sceneModelPanel : nullptr) {
      wxTreeCtrl* objects = scenePage->m_objectTree;
      // Read while the tree still has its selection, before UpdateObjectTree changes the items.
      scenePage->m_selectObject = ModelObjectOf(ItemNodeData(objects, objects->GetSelection()));
      scenePage->UpdateObjectTree();
      scenePage->UpdateRuleTree();
    }
    if (CObjectPropWnd* window = g_sceneFrame ? g_sceneFrame->m_propWnd : nullptr) {
      // The moveable pointer is tested here because target has only the base type and would not
      // tell which of the two calls fits.
      if (m_moveableObject)
        window->ShowMoveableObject(m_moveableObject);
      else
        window->ShowStaticObject(target);
      window->RefreshLayout();
      window->Refresh();
    }
    if (g_sceneFrame) g_sceneFrame->UpdateSceneTree();
    return;
  }
  if (!m_transform) return;
  // The local copy still names the renamed node for SelectNode, whatever the tree update does to
  // m_transform.
  osg::MatrixTransform* transform = m_transform;
  transform->setName(name);
  if (g_sceneFrame) g_sceneFrame->UpdateSceneTree();
  // Selecting comes after the update, so that the node is looked up in the tree as it now stands.
  if (SceneTreePanel* tree = sceneTree()) tree->SelectNode(transform);
}

void MatrixPanel::OnVisible(wxCommandEvent&) {
  if (m_transform) m_transform->setNodeMask(nodepanels::VisibleMask(m_visibleCheck->GetValue()));
}

void MatrixPanel::translate(double sign) {
  double t[3];
  readRow(0, 0.0, t);
  // The sign makes "-" the opposite of "+" for the same fields: from (1, 2, 0), a step of (0.5, 0,
  // -1) taken with "-" leads to (0.5, 2, 1).
  for (double& v : t) v *= sign;
  if (StaticObject* target = object()) {
    double p[3];
    target->GetPosition(p);
    target->SetPosition(p[0] + t[0], p[1] + t[1], p[2] + t[2]);
    objectMoved();
  } else if (m_transform) {
    // OSG multiplies row vectors from the left, so a matrix on the right acts last: the step runs
    // along the parent's axes, however the node itself is turned. This matches the sum of
    // positions used for scene objects.
    m_transform->postMult(osg::Matrixd::translate(t[0], t[1], t[2]));
  }
}

// Combines a turn q with a rotation given as four axis-angle numbers and returns the result in the
// same order. In OSG's product the left quaternion acts first, so the turn is made about the
// object's own axes and then carried along by the rotation it already had.
void MatrixPanel::TurnAxisAngle(const osg::Quat& q, const double* axisAngle, double* out) {
  double w, x, y, z;
  SimMath::ConvertAxisAngleToQuaternion(axisAngle[0], axisAngle[1], axisAngle[2], axisAngle[3], w,
                                        x, y, z);
  // The component order changes here: SimMath puts w first, osg::Quat takes it last.
  const osg::Quat turned = q * osg::Quat(x, y, z, w);
  // The product is stored as it comes, whichever sign its w has: the angle lies anywhere in
  // [0, 2 pi]. Rounding may leave w a hair outside [-1, 1], where its arc cosine is not a number.
  const double clamped = std::max(-1.0, std::min(turned.w(), 1.0));
  SimMath::ConvertQuaternionToAxisAngle(clamped, turned.x(), turned.y(), turned.z(), out[0], out[1],
                                        out[2], out[3]);
}

void MatrixPanel::rotate(double sign) {
  double degrees[3];
  readRow(1, 0.0, degrees);
  double a[3];
  for (int i = 0; i < 3; ++i) a[i] = sign * MatrixRadians(degrees[i]);
  // The three turns are combined in the order X, Y, Z, which matters as soon as two angles are
  // nonzero. A field of 90 comes in as 90 / 180 * 3.1416 = 1.5708.
  const osg::Matrixd increment = osg::Matrixd::rotate(
      a[0], osg::Vec3d(1, 0, 0), a[1], osg::Vec3d(0, 1, 0), a[2], osg::Vec3d(0, 0, 1));
  if (StaticObject* target = object()) {
    double turned[4];
    // The result goes into an array of its own, so the object's rotation changes through
    // SetRotation and not through the pointer it is read from.
    TurnAxisAngle(increment.getRotate(), target->GetRotAbsPtr(), turned);
    target->SetRotation(turned[0], turned[1], turned[2], turned[3]);
    objectMoved();
  } else if (m_transform) {
    // Multiplied on the left, the turn acts before the existing matrix: the node turns about its
    // own origin and axes and keeps its position. TurnAxisAngle keeps the same order for scene
    // objects, so both kinds of target turn alike.
    m_transform->preMult(increment);
  }
}

void MatrixPanel::scale(bool up) {
  // Scale and clear act on a plain transform only: scene objects keep no scale.
  if (!m_transform) return;
  double s[3];
  readRow(2, 1.0, s);
  if (!up) {
    // Dividing by a zero factor would fill the matrix with infinities: the step is refused.
    if (s[0] == 0.0 || s[1] == 0.0 || s[2] == 0.0) return;
    // "-" scales by the reciprocals, so it undoes "+" with the same fields: a factor of 4 becomes
    // 0.25, and 4 * 0.25 = 1.
    for (double& v : s) v = 1.0 / v;
  }
  // Acting after the existing matrix, the factors scale the translation too: a node at x = 3
  // scaled by 2 in X ends at x = 6.
  m_transform->postMult(osg::Matrixd::scale(s[0], s[1], s[2]));
}

void MatrixPanel::OnTranslatePlus(wxCommandEvent&) { translate(1.0); }
void MatrixPanel::OnTranslateMinus(wxCommandEvent&) { translate(-1.0); }
void MatrixPanel::OnRotatePlus(wxCommandEvent&) { rotate(1.0); }
void MatrixPanel::OnRotateMinus(wxCommandEvent&) { rotate(-1.0); }
void MatrixPanel::OnScalePlus(wxCommandEvent&) { scale(true); }
void MatrixPanel::OnScaleMinus(wxCommandEvent&) { scale(false); }

void MatrixPanel::OnClear(wxCommandEvent&) {
  // Position, rotation and scale all go at once, while the step fields of the grid keep their
  // text.
  if (m_transform) m_transform->setMatrix(osg::Matrixd::identity());
}

void MatrixPanel::OnSetMass(wxCommandEvent&) {
  double mass = 0.0;
  // Without a leading number in the field the mass stays as it was, rather than becoming the 0
  // that the variable starts with.
  if (m_moveableObject && nodepanels::LeadingNumber(m_massField->GetValue(), mass))
    m_moveableObject->SetMass(mass);
}
