/*
 * Joins a toolkit canvas to a scene-graph viewer, so that one object is both the window and the
 * viewer's graphics context. The constructor builds the graph, with the scene root, the light and
 * the highlight side by side under one top group, and makes this window the camera's context.
 * Size, key and mouse events go into the viewer's event queue and are handled when RenderFrame
 * next runs a frame. During that frame the viewer calls back to make the GL context current and to
 * swap buffers. Drawing and context creation both wait until the canvas is on screen.
 */
#include "Shell/GraphicsWindowWX.h"

#include <cfloat>

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <osg/Light>
#include <osg/LightSource>
#include <osg/Transform>
#include <osgManipulator/CommandManager>
#include <osgViewer/Viewer>
#include <osgViewer/ViewerEventHandlers>

#include "Foundation/OSGHighlighter.h"
#include "Foundation/OSGTrackballManipulatorFixed.h"
#include "Shell/PickModeHandler.h"

namespace {
// The statistics cycle on the capital 'S': the toolkit reports letter keys as capitals.
constexpr int kStatisticsKey = 83;

// Returns a source that nobody references yet, so the caller must add it to a group at once. Light
// number 1 has to match the GL_LIGHT1 mode that the constructor turns on.
osg::LightSource* createLight() {
  osg::ref_ptr<osg::Light> light = new osg::Light;
  light->setLightNum(1);
  light->setAmbient(osg::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  light->setDiffuse(osg::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  light->setDirection(osg::Vec3(1.0f, 1.0f, -1.0f));
  osg::LightSource* source = new osg::LightSource;
  source->setLight(light.get());
  return source;
}

}  // namespace

GraphicsWindowWX::GraphicsWindowWX(wxWindow* parent, const wxSize& size, const wxString& name)
    : wxGLCanvas(parent, wxID_ANY, nullptr, wxDefaultPosition, size, wxFULL_REPAINT_ON_RESIZE,
                 name),
      m_cursor(wxCURSOR_ARROW),
      m_objectDragger(2) {
  // The scene-graph side is reference counted but the toolkit's window tree owns this object:
  // one reference of our own keeps the viewer's camera from ever deleting it.
  ref();

  _traits = new osg::GraphicsContext::Traits;
  _traits->x = -1;
  _traits->y = -1;
  _traits->width = size.GetWidth();
  _traits->height = size.GetHeight();

  m_viewer = new osgViewer::Viewer;
  // The viewer adds no light of its own; the light source under the top group takes its place.
  m_viewer->setLightingMode(osg::View::NO_LIGHT);

  m_osgAll = new osg::Group;
  m_osgAll->setName("OsgAll");
  m_sceneRoot = new osg::Group;
  m_sceneRoot->setName("Root");
  m_osgAll->addChild(m_sceneRoot.get());
  m_viewer->setSceneData(m_osgAll.get());

  // The camera now holds a counted reference to this window, which is why ref() had to come first.
  m_viewer->getCamera()->setGraphicsContext(this);
  m_viewer->getCamera()->setViewport(0, 0, _traits->width, _traits->height);

  m_osgAll->addChild(createLight());
  osg::StateSet* state = m_osgAll->getOrCreateStateSet();
  // Set on the top group, these modes are inherited by the whole graph, including any scene root
  // put in later by ClearScene.
  state->setMode(GL_LIGHT1, osg::StateAttribute::ON);
  state->setMode(GL_LIGHT0, osg::StateAttribute::OFF);

  m_statsHandler = new osgViewer::StatsHandler;
  m_statsHandler->setKeyEventTogglesOnScreenStats(kStatisticsKey);
  m_viewer->addEventHandler(m_statsHandler.get());
  m_viewer->setThreadingModel(osgViewer::Viewer::SingleThreaded);

  m_manipulator = new OSGTrackballManipulatorFixed;
  m_viewer->setCameraManipulator(m_manipulator.get());

  m_pickHandler = new PickModeHandler;
  m_viewer->addEventHandler(m_pickHandler.get());

  m_commandManager = new osgManipulator::CommandManager;
  m_objectDragger.SetCommandManager(m_commandManager.get());

  m_sceneSwitch = new osg::Switch;
  m_sceneSwitch->setName("scene_switch");
  m_sceneRoot->addChild(m_sceneSwitch.get());

  // The state must exist before it can be given a context ID. The ID keys per-context GL objects,
  // so a shared context reuses its partner's ID and raises its usage count, while a separate one
  // takes a new ID.
  setState(new osg::State);
  getState()->setGraphicsContext(this);
  if (_traits.valid() && _traits->sharedContext.valid()) {
    getState()->setContextID(_traits->sharedContext->getState()->getContextID());
    incrementContextIDUsageCount(getState()->getContextID());
  } else {
    getState()->setContextID(osg::GraphicsContext::createNewContextID());
  }

  m_highlighter = new OSGHighlighter;
  // Added beside the scene root, not below it, so that ClearScene leaves the highlight in the
  // graph.
  m_osgAll->addChild(m_highlighter->GetOsgNode());
}

// Undoes the constructor by hand. The dragger is detached while the command manager and the scene
// are still held, and the GL context goes after the viewer that draws with it. The last call gives
// back the constructor's own reference without deleting, because the window is already being
// destroyed.
GraphicsWindowWX::~GraphicsWindowWX() {
  delete m_highlighter;
  m_highlighter = nullptr;
  m_objectDragger.Detach();
  m_commandManager = nullptr;
  m_pickHandler = nullptr;
  m_manipulator = nullptr;
  m_viewer = nullptr;
  m_sceneSwitch = nullptr;
  m_sceneRoot = nullptr;
  m_osgAll = nullptr;
  m_statsHandler = nullptr;
  delete m_context;
  m_context = nullptr;
  unref_nodelete();
}

// Only the scene root is swapped, so the light and the highlight stay. Pointers to the old root or
// switch obtained earlier no longer refer to the displayed scene.
void GraphicsWindowWX::ClearScene() {
  osg::Group* data = m_viewer->getSceneData() ? m_viewer->getSceneData()->asGroup() : nullptr;
  if (!data) return;
  data->removeChild(m_sceneRoot.get());
  m_sceneRoot = new osg::Group;
  m_sceneRoot->setName("SceneRoot");
  m_sceneSwitch = new osg::Switch;
  m_sceneSwitch->setName("scene_switch");
  m_sceneRoot->addChild(m_sceneSwitch.get());
  data->addChild(m_sceneRoot.get());
}

void GraphicsWindowWX::ShowOnlySwitchChild(unsigned index) {
  m_sceneSwitch->setAllChildrenOff();
  // setValue would grow the switch's value list for an index past the end. With the empty switch
  // left by ClearScene, index 1 therefore just shows nothing.
  if (index < m_sceneSwitch->getNumChildren()) m_sceneSwitch->setValue(index, true);
}

void GraphicsWindowWX::ShowSceneModelView() {
  ShowOnlySwitchChild(1);
  osg::Camera* camera = m_viewer->getCamera();
  // Clears one bit and keeps the others: 0xFFFFFFFF becomes 0xFFFFFDFF. Nodes whose mask has no
  // other bit in common with the camera's are then culled.
  camera->setCullMask(camera->getCullMask() & ~0x200u);
}

void GraphicsWindowWX::ShowHumanoidView() {
  ShowOnlySwitchChild(2);
  osg::Camera* camera = m_viewer->getCamera();
  camera->setCullMask(camera->getCullMask() & ~0x200u);
}

// A bounding radius of 2.5 puts the camera at distance 10. The target serves one fit only; the
// next falls back to the scene root unless a new one is set.
void GraphicsWindowWX::FitToTarget() {
  osg::Node* target = m_fitTarget ? m_fitTarget : m_sceneRoot.get();
  const osg::BoundingSphere& sphere = target->getBound();
  m_manipulator->setCenter(sphere.center());
  m_manipulator->setDistance(static_cast<float>(sphere.radius()) * 4.0f);
  m_fitPending = false;
  m_fitTarget = nullptr;
}

void GraphicsWindowWX::HighlightNode(osg::Node* node) {
  if (m_pickHandler->GetMode() != 0) {
    m_objectDragger.Attach(node);
    return;
  }
  // Hidden first, so a null node or one that is not a transform leaves no highlight from the
  // previous selection.
  m_highlighter->SetVisible(false);
  if (dynamic_cast<osg::Transform*>(node)) {
    m_highlighter->SetVisible(true);
    m_highlighter->SetNode(node);
  }
}

void GraphicsWindowWX::RenderFrame() {
  // Without a window on screen there is no GL context to draw with: a load that runs before the
  // frame is shown (from the command line) leaves the drawing to the first idle event.
  if (!IsShownOnScreen()) return;
  // DBL_MAX is the viewer's marker for taking the simulation time from its reference clock.
  m_viewer->frame(DBL_MAX);
}

bool GraphicsWindowWX::makeCurrentImplementation() {
  if (!IsShownOnScreen()) return false;
  // Created on the first successful call and reused for every later frame.
  if (!m_context) m_context = new wxGLContext(this);
  return SetCurrent(*m_context);
}

void GraphicsWindowWX::swapBuffersImplementation() { SwapBuffers(); }

void GraphicsWindowWX::grabFocus() { SetFocus(); }

void GraphicsWindowWX::grabFocusIfPointerInWindow() {
  if (wxFindWindowAtPoint(wxGetMousePosition()) == this) SetFocus();
}

// Hiding saves the current cursor so that showing can restore it; before any hide, showing gives
// the arrow set in the constructor.
void GraphicsWindowWX::useCursor(bool cursorOn) {
  if (cursorOn) {
    SetCursor(m_cursor);
    return;
  }
  m_cursor = GetCursor();
  // A 1 x 1 image whose only pixel is masked out hides the pointer.
  wxImage image(1, 1);
  image.SetMask(true);
  // A new image starts out black, so this mask colour matches its single pixel.
  image.SetMaskColour(0, 0, 0);
  SetCursor(wxCursor(image));
}

// The paint DC must be created even though nothing is drawn: it marks the damaged area as handled,
// and without it some platforms keep sending paint events.
void GraphicsWindowWX::OnPaint(wxPaintEvent&) { wxPaintDC dc(this); }

void GraphicsWindowWX::OnSize(wxSizeEvent& event) {
  event.Skip();  // the canvas's own handling first
  int width = 0;
  int height = 0;
  GetClientSize(&width, &height);
  // The queue tells the event handlers about the new size, while resized() updates the traits and
  // the viewports of the cameras on this context.
  getEventQueue()->windowResize(0, 0, width, height);
  resized(0, 0, width, height);
  if (wxWindow* parent = GetParent()) parent->Refresh(true);
}

void GraphicsWindowWX::OnKeyDown(wxKeyEvent& event) {
  getEventQueue()->keyPress(event.GetKeyCode());
  // Skipping lets the toolkit continue with its own key handling, such as producing the character
  // event.
  event.Skip();
}

void GraphicsWindowWX::OnKeyUp(wxKeyEvent& event) {
  getEventQueue()->keyRelease(event.GetKeyCode());
  event.Skip();
}

// Button numbers pass through unchanged, since both sides count left 1, middle 2, right 3. A press
// also takes the keyboard focus so that later keys reach the viewer. Motion without a button and
// wheel turns send nothing.
void GraphicsWindowWX::OnMouse(wxMouseEvent& event) {
  const float x = static_cast<float>(event.GetX());
  const float y = static_cast<float>(event.GetY());
  if (event.ButtonDown(wxMOUSE_BTN_ANY)) {
    SetFocus();
    getEventQueue()->mouseButtonPress(x, y, event.GetButton());
  } else if (event.ButtonUp(wxMOUSE_BTN_ANY)) {
    getEventQueue()->mouseButtonRelease(x, y, event.GetButton());
  } else if (event.Dragging()) {  // motion with at least one button held
    getEventQueue()->mouseMotion(x, y);
  }
}

// clang-format off
wxBEGIN_EVENT_TABLE(GraphicsWindowWX, wxGLCanvas)
  EVT_SIZE(GraphicsWindowWX::OnSize)
  EVT_PAINT(GraphicsWindowWX::OnPaint)
  EVT_ERASE_BACKGROUND(GraphicsWindowWX::OnEraseBackground)
  EVT_KEY_DOWN(GraphicsWindowWX::OnKeyDown)
  EVT_KEY_UP(GraphicsWindowWX::OnKeyUp)
  EVT_MOUSE_EVENTS(GraphicsWindowWX::OnMouse)
wxEND_EVENT_TABLE()
    // clang-format on
