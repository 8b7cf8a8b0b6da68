// The viewer: life cycle, off-line mode, recording, input and the thread-safe twins of its scene,
// camera, overlay and background operations. A viewer made by the constructor wrapper belongs to
// Java; the canvas peer's viewer belongs to the peer.

%{
#include "core/PelmoViewer.h"
#include "core/UserInputHandler.h"
#include "navigation/NavigationController.h"
static_assert(Pelmo::NavigationController::NONE == 0 && Pelmo::NavigationController::VIEWER == 1 &&
                  Pelmo::NavigationController::FIRST_PERSON == 2 &&
                  Pelmo::NavigationController::FREE_FLIGHT == 3 &&
                  Pelmo::NavigationController::FOLLOW_OBJECT == 4,
              "NavigationController::NavigationMode differs from the engine's");
%}

namespace Pelmo {

// The input-handler interface of the viewer and of the navigation controllers: its mouse-button
// bits. No Java object owns an input handler (it is always the viewer's or a camera's part), so
// its destructor wrapper leaves the object alone.
%nodefaultctor UserInputHandler;
%nodefaultdtor UserInputHandler;
class UserInputHandler {
 public:
  static const int MOUSE_LMB;
  static const int MOUSE_MMB;
  static const int MOUSE_RMB;
  %extend {
    ~UserInputHandler() {}
  }
};

%nodefaultctor NavigationController;
class NavigationController : public UserInputHandler {
 public:
  enum NavigationMode { NONE = 0, VIEWER = 1, FIRST_PERSON = 2, FREE_FLIGHT = 3, FOLLOW_OBJECT = 4 };
  virtual ~NavigationController();
};

class PelmoViewer {
 public:
  PelmoViewer();
  ~PelmoViewer();

  void showGfxConfigDialog(bool show);
  void startRendering(bool ownWindow, const std::string& windowHandle = "");
  void stopRendering();
  bool isInitialized() const;
  float getSimulationTime() const;
  void activateOffLineMode(float framesPerSecond);
  void deactivateOffLineMode();
  void playSoundTS(const std::string& file, AudioFile::AudioLoadMode mode, bool loop);
  void stopStaticSoundsTS();
  void stopAllSoundsTS();
  void setAudioGainTS(float gain);
  void startRecording(const std::string& folder, const std::string& prefix,
                      const std::string& extension = "png");
  void stopRecording();
  bool isRecording() const;
  bool isGridVisible() const;

  void setWindowTS(const std::string& windowHandle);
  void setBackgroundColorTS(const Color3& colour);
  void getBackgroundColorTS(Color3& out);
  void clearTS();
  void resizeTS();
  void saveRenderToFileTS(const std::string& fileName, const std::string& extension = "png");
  PelmoScene* createSceneTS(const std::string& name);
  int getSceneCountTS();
  PelmoScene* getCurrentSceneTS();
  PelmoScene* getSceneTS(int index);
  int getSceneIndexTS(PelmoScene* scene);
  int searchSceneTS(const std::string& name);
  void showSceneTS(int index);
  void showSceneTS(PelmoScene* scene);
  void hideCurrentSceneTS();
  void destroySceneTS(int index);
  SceneObject* createObjectTS();
  SceneObject* createObjectTS(const std::string& name);
  CameraObject* createCameraTS();
  CameraObject* createCameraTS(const std::string& name, NavigationController::NavigationMode mode);
  LightObject* createLightTS();
  LightObject* createLightTS(const std::string& name);
  AnimatedObject* createAnimatedObjectTS();
  AnimatedObject* createAnimatedObjectTS(const std::string& name);
  PathObject* createPathTS();
  PathObject* createPathTS(const std::string& name);
  void destroyObjectTS(SceneObject* object);
  CameraObject* getActiveCameraTS();
  void useCameraTS(CameraObject* camera);
  CameraObject* getDefaultCameraTS();
  void useDefaultCameraTS();
  SceneObject* getInterSceneObjectTS();
  void showGridTS(bool visible);
  void setGridTS(float size, int divisions);
  void obscureGateMaskTS(bool obscure);

  // Input through the input-handler interface, for the thread that runs the frame update.
  void mouseMoved(int x, int y);
  void mouseDragged(int buttons, int dx, int dy);
  void mouseClicked(int button);
  void mouseWheelMoved(int delta);
  void keyPressed(int key);
  void keyReleased(int key);
  void mouseMovedTS(int x, int y);
  void mouseDraggedTS(int buttons, int dx, int dy);
  void mouseClickedTS(int button);
  void mouseWheelMovedTS(int delta);
  void keyPressedTS(int key);
  void keyReleasedTS(int key);
};

}  // namespace Pelmo
