// The camera part of the result dialog: the view kept at opening and put back on OK and Cancel,
// "Apply Current", "Preview", and the texts of a camera result's rows.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/Camera>
#include <osgGA/CameraManipulator>
#include <osgViewer/Viewer>

#include "ModelEditing/TaskRuleResultDialog.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/wxSceneFrame.h"
#include "Simulation/Tasks/TaskRuleResult.h"

namespace {

// Null when the scene frame or its graphics window does not exist; the camera steps then do
// nothing, and the rest of the dialog still works.
osgViewer::Viewer* viewer() {
  return g_sceneFrame && g_sceneFrame->m_graphicsWindow
             ? g_sceneFrame->m_graphicsWindow->GetViewer()
             : nullptr;
}

osg::Camera* viewerCamera() {
  osgViewer::Viewer* view = viewer();
  return view ? view->getCamera() : nullptr;
}

// The camera's view as eye, centre and up (look distance 1); false without a camera.
bool readLookAt(osg::Vec3d* lookAt) {
  osg::Camera* camera = viewerCamera();
  // On false the three vectors are left as they were, so callers must test the result before using
  // them.
  if (!camera) return false;
  camera->getViewMatrixAsLookAt(lookAt[0], lookAt[1], lookAt[2], 1.0);
  return true;
}

// Sets the camera's view matrix, and the manipulator's so that the next frame keeps it.
void setViewMatrix(const osg::Matrixd& view) {
  osg::Camera* camera = viewerCamera();
  if (!camera) return;
  camera->setViewMatrix(view);
  // The viewer cannot be null here, since a camera was just obtained from it. The view matrix is
  // the inverse of the camera's own placement, hence the inverse setter.
  if (osgGA::CameraManipulator* manipulator = viewer()->getCameraManipulator())
    manipulator->setByInverseMatrix(view);
}

wxString positionText(const char* what, const osg::Vec3d& p) {
  return wxString::Format("%s Position X: %3.3f Y: %3.3f Z: %3.3f", what, p.x(), p.y(), p.z());
}

wxString headingText(const char* what, const osg::Vec3d& hpr) {
  return wxString::Format("%s Heading: %3.3f Pitch: %3.3f Roll: %3.3f", what, hpr.x(), hpr.y(),
                          hpr.z());
}

// Takes six numbers: x, y, z, then heading, pitch, roll. Each is rounded to single precision, so
// 0.1 becomes about 0.100000001.
taskedits::Placement placementOf(const double* params) {
  taskedits::Placement placement;
  placement.position = osg::Vec3d(static_cast<float>(params[0]), static_cast<float>(params[1]),
                                  static_cast<float>(params[2]));
  placement.hpr = osg::Vec3d(static_cast<float>(params[3]), static_cast<float>(params[4]),
                             static_cast<float>(params[5]));
  return placement;
}

}  // namespace

void TaskRuleResultDialog::keepOpeningView() {
  osg::Vec3d lookAt[3];
  // Without a camera the flag stays false and restoreOpeningView leaves the view alone.
  m_hasOpening = readLookAt(lookAt);
  if (m_hasOpening) m_opening = taskedits::PlacementOfLookAt(lookAt[0], lookAt[1], lookAt[2]);
}

void TaskRuleResultDialog::restoreOpeningView() {
  // The kept placement is not used up, so a refused OK followed by Cancel restores the same view
  // twice.
  if (m_hasOpening) setViewMatrix(taskedits::ViewMatrixOf(m_opening));
}

void TaskRuleResultDialog::setViewerLookAt(const osg::Vec3d* lookAt) {
  setViewMatrix(osg::Matrixd::lookAt(lookAt[0], lookAt[1], lookAt[2]));
}

void TaskRuleResultDialog::cameraLayout() {
  for (int row = 0; row < 4; ++row) {
    // Shows the label and the choice of the row together, so the choice has to be hidden
    // afterwards. The four labels then serve as plain text lines.
    m_rows[row]->ShowItems(true);
    m_data[row]->Hide();
  }
  for (int i = 0; i < 3; ++i) {
    m_valueLabels[i]->Hide();
    m_values[i]->Hide();
  }
  osg::Vec3d lookAt[3];
  taskedits::Placement current;
  if (readLookAt(lookAt)) current = taskedits::PlacementOfLookAt(lookAt[0], lookAt[1], lookAt[2]);
  m_labels[0]->SetLabel(positionText("Current", current.position));
  m_labels[1]->SetLabel(headingText("Current", current.hpr));
  // Holds for a new result until "Apply Current"; for an edited one, showStored replaces both
  // texts once changeType has returned.
  m_labels[2]->SetLabel("Result Position: Not Set");
  m_labels[3]->SetLabel("Result Heading: Not Set");
}

void TaskRuleResultDialog::setResultLabels(const osg::Vec3d& position, const osg::Vec3d& hpr) {
  m_labels[2]->SetLabel(positionText("Result", position));
  m_labels[3]->SetLabel(headingText("Result", hpr));
  // From here on there is a placement, so the preview can be ticked.
  m_preview->Enable();
  Layout();
  // The texts with numbers are longer than "Not Set", so the dialog is fitted again.
  m_top->SetSizeHints(this);
}

void TaskRuleResultDialog::OnApplyCurrent(wxCommandEvent&) {
  // Without a camera, an earlier recording and the labels stay as they are.
  if (!readLookAt(m_recordedLookAt)) return;
  m_recorded = true;
  for (int i = 0; i < 3; ++i) m_previewLookAt[i] = m_recordedLookAt[i];
  // This placement is what OnOK writes as the six camera numbers; the look-at itself is only used
  // to move the viewer.
  m_placement =
      taskedits::PlacementOfLookAt(m_recordedLookAt[0], m_recordedLookAt[1], m_recordedLookAt[2]);
  // The eye passes through Vec3f, so the label shows it in single precision.
  setResultLabels(osg::Vec3d(osg::Vec3f(m_recordedLookAt[0])), m_placement.hpr);
}

void TaskRuleResultDialog::showCameraResult(const double* params) {
  m_placement = placementOf(params);
  setResultLabels(m_placement.position, m_placement.hpr);
  // Derives eye, centre and up from the stored placement, with the centre at distance 1 from the
  // eye. The viewer is not moved.
  taskedits::ViewMatrixOf(m_placement)
      .getLookAt(m_previewLookAt[0], m_previewLookAt[1], m_previewLookAt[2], 1.0);
}

void TaskRuleResultDialog::OnPreviewChecked(wxCommandEvent&) {
  osg::Camera* camera = viewerCamera();
  if (!camera) return;
  const osg::Matrixd current = camera->getViewMatrix();
  const bool ticked = m_preview->GetValue();
  // Ticking shows the numbers stored in the edited result, read afresh from it. For a new result
  // m_result is null and ticking leaves the view where it is.
  if (m_result && ticked) {
    double params[6];
    for (unsigned i = 0; i < 6; ++i) params[i] = m_result->GetParam(i);
    taskedits::ViewMatrixOf(placementOf(params))
        .getLookAt(m_previewLookAt[0], m_previewLookAt[1], m_previewLookAt[2], 1.0);
    setViewerLookAt(m_previewLookAt);
  } else if (!ticked) {
    current.getLookAt(m_recordedLookAt[0], m_recordedLookAt[1], m_recordedLookAt[2], 1.0);
    m_recorded = true;
    setViewerLookAt(m_recordedLookAt);
  }
}
