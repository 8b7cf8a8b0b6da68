package pelmo4d;

import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.image.BufferedImage;
import java.io.File;
import java.util.ArrayList;
import java.util.List;
import javax.imageio.ImageIO;
import pelmo4dforjava.Pelmo4DCanvas;

/**
 * Needs a display: a frame with the engine's canvas draws a scene, and a Java collision listener
 * hears a falling box land. The canvas paints on the event thread, which is the engine's render
 * thread, so the scene is built and stepped there. Argument: the folder for the screenshot.
 */
public final class CanvasSceneTest {
  private static final Checks c = new Checks();

  /** Remembers the names of the objects of each contact. */
  static final class Contacts extends CollisionListener {
    final List<String> pairs = new ArrayList<>();
    float lowest = Float.MAX_VALUE;

    @Override
    public void collisionDetected(SceneObject first, SceneObject second, Vect3 position) {
      pairs.add(first.getNameTS() + "+" + second.getNameTS());
      lowest = Math.min(lowest, position.getY());
    }
  }

  static Pelmo4DCanvasPeer peer;
  static Pelmo4DCanvas canvas;
  static Frame frame;
  static float time;

  // Paints once on the event thread with the engine time advanced by dt.
  static void frame(float dt) throws Exception {
    time += dt;
    canvas.setEngineTime(time);
    EventQueue.invokeAndWait(() -> canvas.paint(canvas.getGraphics()));
  }

  /** Argument checks and exception conversion of wrappers that need engine objects. */
  static void objectConventions(SceneObject probe, CameraObject camera) {
    // With two strings, a null second one stops the call before the engine sees the first.
    final SceneObject box = probe;
    c.throwsWith(NullPointerException.class, "null std::string", "setUserPropertyTS(k, null)",
        () -> box.setUserPropertyTS("k", null));
    c.equal("", box.getUserPropertyTS("k"), "the engine was not called");
    c.throwsWith(NullPointerException.class, "Pelmo::BBox const & reference is null",
        "lookBBoxTS(null)", () -> camera.lookBBoxTS(null));
    c.throwsWith(NullPointerException.class, "float & reference is null",
        "getSafeActionSizeTS(null, null)", () -> camera.getSafeActionSizeTS(null, null));
    // A marked wrapper and an unmarked one both turn the engine's failure into a Java exception.
    c.throwsWith(Exception.class, null, "loadMeshTS of a missing file",
        () -> box.loadMeshTS("media/meshes/NoSuch.mesh"));
    c.throwsWith(Exception.class, null, "getChildTS beyond the children", () -> box.getChildTS(7));
    // An unsigned 32-bit argument takes the low half of the Java long.
    box.setPhysicalCollideBitsTS(0x1_0000_0005L);
    c.equal(5L, box.getPhysicalCollideBitsTS(), "collide bits keep the low 32 bits");
    box.setPhysicalCollideBitsTS(0xFFFF_FFFFL);
    c.equal(0xFFFF_FFFFL, box.getPhysicalCollideBitsTS(), "and come back zero-extended");
  }

  /** Lights, paths and scene files through the binding. */
  static void sceneContent(PelmoScene scene, CameraObject camera) {
    LightObject lamp = scene.createLightTS("lamp", scene.getRootTS());
    PathObject path = peer.getPelmoViewer().createPathTS("route");
    SceneObject lampAsObject = scene.searchObjectTS("lamp");
    c.check(lampAsObject.downcastToLight() != null, "a light's downcast to a light");
    c.check(lampAsObject.downcastToCamera() == null, "a light is no camera");
    c.check(camera.downcastToLight() == null, "a camera is no light");
    c.check(path.downcastToPath() != null && lamp.downcastToPath() == null, "path downcasts");
    // Without a name the engine names them.
    LightObject unnamedLamp = peer.getPelmoViewer().createLightTS();
    PathObject unnamedPath = peer.getPelmoViewer().createPathTS();
    c.check(unnamedLamp.getNameTS().startsWith("object_"), "a light named by the engine: "
        + unnamedLamp.getNameTS());
    c.check(!unnamedPath.getNameTS().equals(unnamedLamp.getNameTS()), "each name its own");
    c.check(unnamedPath.downcastToPath() != null, "the unnamed path is a path");
    peer.getPelmoViewer().destroyObjectTS(unnamedLamp);
    peer.getPelmoViewer().destroyObjectTS(unnamedPath);
    AnimatedObject walker = peer.getPelmoViewer().createAnimatedObjectTS("walker");
    c.check(walker.downcastToAnimated() != null, "a character's downcast to a character");
    c.check(camera.downcastToAnimated() == null, "a camera is no character");
    // The string is checked before the vector.
    c.throwsWith(NullPointerException.class, "null std::string", "getBonePositionTS(null, null)",
        () -> walker.getBonePositionTS(null, null));
    LightObjectVector lights = new LightObjectVector();
    scene.listLightsTS(lights);
    c.equal(1L, lights.size(), "the scene lists its light");

    Vect3Vector points = new Vect3Vector();
    points.add(new Vect3(0, 0, 0));
    points.add(new Vect3(1, 2, 3));
    path.setPointsTS(points);
    Vect3Vector back = new Vect3Vector();
    path.getPointsTS(back);
    c.equal(2L, back.size(), "the path keeps its points");
    c.check(back.get(1).equals(new Vect3(1, 2, 3)), "point by point");

    c.throwsWith(NullPointerException.class, "Pelmo::CollisionInfo & reference is null",
        "addCollisionInfoTS(1, null)", () -> scene.addCollisionInfoTS(1, null));
    c.throwsWith(Exception.class, null, "loadSceneTS of a missing file",
        () -> scene.loadSceneTS("no-such-scene.xml"));
    c.check(scene.searchLightTS("lamp") != null, "a failed load leaves the scene as it was");
    scene.saveSceneTS("saved-scene.xml");  // the variant without a root saves the whole scene
    c.check(new java.io.File("saved-scene.xml").length() > 0, "saveSceneTS wrote the file");
  }

  public static void main(String[] args) {
    // The window system's threads would keep a failed run alive: every end exits.
    try {
      run(args);
    } catch (Throwable t) {
      t.printStackTrace();
      System.exit(1);
    }
  }

  static void run(String[] args) throws Exception {
    String outDir = args.length > 0 ? args[0] : ".";
    peer = new Pelmo4DCanvasPeer();
    c.check(!peer.isInited(), "a new peer is not initialised");
    EventQueue.invokeAndWait(() -> {
      frame = new Frame("Pelmo4D canvas");
      canvas = new Pelmo4DCanvas(peer);
      canvas.setSize(320, 240);
      frame.add(canvas);
      frame.pack();
      frame.setVisible(true);
    });
    for (int i = 0; i < 50 && !peer.isInited(); ++i) {
      Thread.sleep(100);
      frame(0.0f);
    }
    c.check(peer.isInited(), "the first paint with a window initialises the viewer");
    if (!peer.isInited()) c.finish();

    final Contacts contacts = new Contacts();
    final SceneObject[] made = new SceneObject[3];
    final PelmoScene[] shown = new PelmoScene[1];
    EventQueue.invokeAndWait(() -> {
      PelmoViewer viewer = peer.getPelmoViewer();
      viewer.setBackgroundColorTS(new Color3(0.2f, 0.3f, 0.6f));
      PelmoScene scene = viewer.createSceneTS("drop");
      viewer.showSceneTS(scene);
      SceneObject ground = scene.createObjectTS("ground", scene.getRootTS());
      ground.setPhysicalShapeTS(SceneObject.PhysicalShape.PLANE);
      ground.enablePhysicsTS();
      SceneObject box = scene.createObjectTS("box", scene.getRootTS());
      box.loadMeshTS("media/meshes/TestBox.mesh");
      box.setPhysicalShapeTS(SceneObject.PhysicalShape.BOX);
      box.setPhysicalBoxDataTS(1, 1, 1);
      box.setPhysicalMassTS(1);
      box.setTranslationTS(0, 3, 0);
      box.enablePhysicsTS();
      scene.addCollisionListenerTS(contacts);
      CameraObject camera = scene.createCameraTS("eye", NavigationController.NavigationMode.NONE,
          scene.getRootTS());
      camera.setTranslationTS(0, 1.5f, 6);
      camera.lookAtTS(box);
      viewer.useCameraTS(camera);
      made[0] = box;
      made[2] = scene.createObjectTS("probe", scene.getRootTS());
      shown[0] = scene;
      made[1] = camera;
    });
    c.check(!contacts.swigCMemOwn, "registering the listener hands it to the scene");

    // Downcasts: a camera is a camera, a plain object is none.
    c.check(made[0].downcastToCamera() == null, "a plain object is no camera");
    final CameraObject camera = made[1].downcastToCamera();
    c.check(camera != null, "a camera's downcast is the camera");
    // Thread-safe calls from another thread wait for a paint: names are read on the paint thread.
    final String[] name = new String[1];
    EventQueue.invokeAndWait(() -> name[0] = camera.getNameTS());
    c.equal("eye", name[0], "the downcast handle is the same object");

    EventQueue.invokeAndWait(() -> objectConventions(made[2], camera));
    EventQueue.invokeAndWait(() -> sceneContent(shown[0], camera));

    for (int i = 0; i < 100; ++i) frame(0.04f);
    c.check(!contacts.pairs.isEmpty(), "the listener heard the box land");
    c.check(contacts.pairs.contains("ground+box") || contacts.pairs.contains("box+ground"),
        "the contact names the box and the ground: " + contacts.pairs);
    c.check(Math.abs(contacts.lowest) < 0.1f, "the contact lies on the ground: " + contacts.lowest);
    final Vect3 at = new Vect3();
    EventQueue.invokeAndWait(() -> made[0].getTranslationTS(at));
    c.check(Math.abs(at.getY() - 0.5f) < 0.05f, "the box rests on the ground: " + at.getY());

    final File shot = new File(outDir, "canvas.png");
    EventQueue.invokeAndWait(() -> peer.getPelmoViewer().saveRenderToFileTS(
        shot.getPath().replaceAll("\\.png$", ""), "png"));
    BufferedImage image = ImageIO.read(shot);
    c.check(image != null, "the screenshot was written: " + shot);
    if (image != null) {
      int first = image.getRGB(0, 0);
      int differing = 0;
      for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
          if (image.getRGB(x, y) != first) ++differing;
      double fraction = differing / (double) (image.getWidth() * image.getHeight());
      c.check(fraction > 0.01, "the screenshot shows more than the background: " + fraction);
      c.equal(320, image.getWidth(), "the frame has the canvas's width");
    }

    EventQueue.invokeAndWait(() -> {
      peer.delete();  // shuts the viewer down on the thread that rendered
      frame.dispose();
    });
    c.finish();
  }
}
