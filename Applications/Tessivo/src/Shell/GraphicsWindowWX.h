#pragma once
// The editor's 3-D view: at once the toolkit's OpenGL canvas in the main frame and the graphics
// window of a single-threaded scene-graph viewer. Toolkit events on the canvas become viewer
// events; the viewer draws into the canvas through the view's own GL context, made current on
// the GUI thread inside each frame call. The main frame renders one frame per idle event; the
// canvas itself never draws in its paint handler.
//
// Owns the viewer, the top group "OsgAll" with the scene root and its "scene_switch", light 1,
// the statistics handler (key 'S'), the camera manipulator, the pick handler, the object dragger
// and its command manager, and the selection highlight. The canvas is owned by the toolkit's
// window tree; the scene-graph side's reference count never deletes it.
//
// Numbered messages: importing a model whose file root is not a group reports "0739" in a box
// (through the editor's asker) and keeps the editor; loading a scene passes on what the
// simulation core's scene loader raises.
#include "CopyPolicy.h"

#include <wx/cursor.h>
#include <wx/glcanvas.h>
#include <osg/Switch>
#include <osg/ref_ptr>
#include <osgViewer/GraphicsWindow>

#include "Shell/ObjectDragger.h"

class OSGHighlighter;
class OSGTrackballManipulatorFixed;
class PickModeHandler;
namespace osg {
class Group;
class Node;
}  // namespace osg
namespace osgManipulator {
class CommandManager;
}
namespace osgViewer {
class StatsHandler;
class Viewer;
}  // namespace osgViewer

namespace osg {
class Object;
class Texture;
}  // namespace osg

// Writes the node into a new archive at the path (index block size 4096) as "<name>.ive", with
// the paged children of its paged level-of-detail nodes; false when the archive cannot be made.
bool ExportNodeArchive(const wxString& path, osg::Node* node);
// Writes a scene-graph object (a state set, say) by the path's extension; true when written.
bool ExportObject(osg::Object* object, const wxString& path);
// Writes the texture's first image by the path's extension; true when written.
bool ExportTextureImage(osg::Texture* texture, const wxString& path);

class GraphicsWindowWX : public wxGLCanvas, public osgViewer::GraphicsWindow {
 public:
  GraphicsWindowWX(wxWindow* parent, const wxSize& size, const wxString& name);
  ~GraphicsWindowWX() override;
  // A copy would share the canvas's native window, its GL context and its viewer.
  VANTOR_NO_COPY_NO_MOVE(GraphicsWindowWX);

  // --- The scene. ------------------------------------------------------------------------------
  // Replaces the scene root and its switch by a new, empty "SceneRoot" with one empty
  // "scene_switch", appended to "OsgAll"; the old graph lives on only where others hold it.
  void ClearScene();
  // Shows only child 1 (the scene-model view) or child 2 (the humanoid view) of the switch and
  // clears node-mask bit 0x200 from the camera's cull mask.
  void ShowSceneModelView();
  void ShowHumanoidView();
  // Centres the camera manipulator on the fit target (the scene root when none) at four times
  // its bounding radius; then no target and no fit pending.
  void FitToTarget();

  // --- Scene files. ----------------------------------------------------------------------------
  // Clears the scene and loads the scene model file through the simulation: the editor group,
  // the scene-model root and a group of that root with the human become the switch's three
  // children, all switched off. False when the simulation refuses the file (the view stays
  // cleared).
  bool LoadSceneModel(const wxString& path);
  // Clears the scene and reads a 3-D model file as a new scene model's graphics; an ".obj" file
  // is regrouped by name and scaled by the factor the user gives. False when the file cannot be
  // read or its root is not a group ("0739" in a box).
  bool ImportModel(const wxString& path);
  // Writes child 0 of the switch through ExportNode; false, writing nothing, without a child.
  bool ExportScene(const wxString& path);
  // Detaches the dragger and writes the node: an ".osga" path (any case) as an archive, any
  // other by the extension's writer. True when written.
  bool ExportNode(osg::Node* node, const wxString& path);
  // Writes child 0 of the switch to "Scenes/<base>.osg" beside the scene model file (the folder
  // made when missing), then, only when that worked, the scene model file naming it. True when
  // both were written; false without a child 0.
  bool SaveScene(const wxString& path);
  // Detaches the dragger and saves the simulation scenario to the path; always true.
  bool SaveScenario(const wxString& path);

  // --- What the frame and the scene tree use. ---------------------------------------------------
  osgViewer::Viewer* GetViewer() const { return m_viewer.get(); }
  osg::Group* GetOsgAll() const { return m_osgAll.get(); }
  osg::Group* GetSceneRoot() const { return m_sceneRoot.get(); }
  osg::Switch* GetSceneSwitch() const { return m_sceneSwitch.get(); }
  OSGTrackballManipulatorFixed* GetCameraManipulator() const { return m_manipulator.get(); }
  PickModeHandler* GetPickHandler() const { return m_pickHandler.get(); }
  ObjectDragger& GetObjectDragger() { return m_objectDragger; }
  OSGHighlighter* GetHighlighter() const { return m_highlighter; }
  void SetFitTarget(osg::Node* node) { m_fitTarget = node; }
  osg::Node* GetFitTarget() const { return m_fitTarget; }
  void SetFitPending(bool pending) { m_fitPending = pending; }
  bool IsFitPending() const { return m_fitPending; }
  // Shows only the switch's child `index` (none when there is no such child).
  void ShowOnlySwitchChild(unsigned index);
  // One viewer frame at the reference time; nothing while the canvas is not on screen.
  void RenderFrame();
  // What a selection in the scene tree shows: in a drag mode the object dragger on the node (the
  // highlight stays as it is); else the highlight fitted to the node when it is a transform,
  // hidden for any other node.
  void HighlightNode(osg::Node* node);

  // --- The viewer's graphics-window requests. -------------------------------------------------
  bool valid() const override { return true; }
  bool realizeImplementation() override { return true; }
  bool isRealizedImplementation() const override { return true; }
  void closeImplementation() override {}
  // False until the canvas is shown on screen (a GL context needs a shown window).
  bool makeCurrentImplementation() override;
  bool releaseContextImplementation() override { return true; }
  void swapBuffersImplementation() override;
  void grabFocus() override;
  void grabFocusIfPointerInWindow() override;
  void useCursor(bool cursorOn) override;

  // --- Toolkit events. ------------------------------------------------------------------------
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnEraseBackground(wxEraseEvent& event) {}
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnMouse(wxMouseEvent& event);

 private:
  void addSceneViews(osg::Node* objectsView);

  osg::ref_ptr<osgViewer::StatsHandler> m_statsHandler;
  osg::ref_ptr<osg::Group> m_osgAll;
  osg::ref_ptr<osg::Group> m_sceneRoot;
  osg::ref_ptr<osg::Switch> m_sceneSwitch;
  osg::ref_ptr<osgViewer::Viewer> m_viewer;
  osg::ref_ptr<OSGTrackballManipulatorFixed> m_manipulator;
  osg::ref_ptr<PickModeHandler> m_pickHandler;
  osg::ref_ptr<osgManipulator::CommandManager> m_commandManager;
  osg::Node* m_fitTarget = nullptr;
  wxCursor m_cursor;
  ObjectDragger m_objectDragger;
  bool m_fitPending = false;
  OSGHighlighter* m_highlighter = nullptr;
  wxGLContext* m_context = nullptr;  // created once the canvas is on screen

  wxDECLARE_EVENT_TABLE();
};
