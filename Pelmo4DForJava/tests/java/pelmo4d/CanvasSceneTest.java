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

  /** Where the lamp shines from: 4 in front of the centre of the resting box's front face. */
  static final float[] LAMP = {0.0f, 0.5f, 4.5f};

  /**
   * The front face of the box at rest as its only light, the lamp, draws it: the material's
   * diffuse colour (0.2, 0.4, 0.9) times the cosine of the light at the face's corners (no
   * ambient light, no attenuation), as 8-bit channels.
   */
  static int[] litFront() {
    double cosine = 4.0 / Math.sqrt(0.5 * 0.5 + 0.5 * 0.5 + 4.0 * 4.0);
    double[] diffuse = {0.2, 0.4, 0.9};
    int[] rgb = new int[3];
    for (int i = 0; i < 3; ++i) rgb[i] = (int) Math.round(diffuse[i] * cosine * 255.0);
    return rgb;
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
    // A light is made switched off; this one shines on the front face of the box at rest.
    lamp.setTranslationTS(LAMP[0], LAMP[1], LAMP[2]);
    lamp.setEnabledTS(true);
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

    // Stopping an object's animations from the binding also ends its move and turn animators.
    final SceneObject probe = made[2];
    EventQueue.invokeAndWait(() -> {
      probe.translateToTS(new Vect3(10, 0, 0), 5.0f, false);
      probe.rotateToTS(new Rotation(0, 2, 0), 5.0f, false);
    });
    for (int i = 0; i < 5; ++i) frame(0.04f);
    final Vect3[] stoppedAt = {new Vect3(), new Vect3()};
    final Rotation[] stoppedTurn = {new Rotation(), new Rotation()};
    for (int i = 0; i < 2; ++i) {
      final int k = i;
      EventQueue.invokeAndWait(() -> {
        probe.getTranslationTS(stoppedAt[k]);
        probe.getRotationTS(stoppedTurn[k]);
        if (k == 0) probe.stopAllAnimationsTS();
      });
      for (int j = 0; j < 5; ++j) frame(0.04f);
    }
    c.check(stoppedAt[0].getX() > 0.0f, "the probe moved: " + stoppedAt[0].getX());
    c.check(stoppedAt[1].equals(stoppedAt[0]), "the probe stays where it was stopped: "
        + stoppedAt[0].getX() + " then " + stoppedAt[1].getX());
    c.check(!stoppedTurn[0].toString().equals(new Rotation(0, 0, 0).toString()),
        "the probe turned: " + stoppedTurn[0]);
    c.equal(stoppedTurn[0].toString(), stoppedTurn[1].toString(), "the probe stops turning");

    BufferedImage image = screenshot(outDir, "canvas");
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

    // Aimed at the box at rest, the camera sees its lit front face in the middle of the frame.
    EventQueue.invokeAndWait(() -> camera.lookAtTS(made[0]));
    frame(0.04f);
    expectCentre(screenshot(outDir, "lit"), 320, litFront(), "the box lit by the lamp");
    final LightObject[] lamp = new LightObject[1];
    EventQueue.invokeAndWait(() -> {
      lamp[0] = shown[0].searchLightTS("lamp");
      lamp[0].setEnabledTS(false);
    });
    frame(0.04f);
    expectCentre(screenshot(outDir, "unlit"), 320, new int[] {0, 0, 0}, "the box without light");
    EventQueue.invokeAndWait(() -> lamp[0].setEnabledTS(true));
    // The lamp as a narrow spot, drawn once as it was made, then aimed at the box with lookAtTS.
    EventQueue.invokeAndWait(() -> {
      lamp[0].setTypeTS(LightObject.LightType.SPOT);
      lamp[0].setSpotAngleTS(0.5f);
      lamp[0].setTranslationTS(2.0f, 2.0f, 4.5f);
    });
    frame(0.04f);
    EventQueue.invokeAndWait(() -> lamp[0].lookAtTS(made[0]));
    frame(0.04f);
    BufferedImage spot = screenshot(outDir, "spot");
    if (spot != null) {
      int centre = spot.getRGB(spot.getWidth() / 2, spot.getHeight() / 2);
      int[] got = {(centre >> 16) & 0xff, (centre >> 8) & 0xff, centre & 0xff};
      c.check(got[2] > litFront()[2] / 2 && got[1] < got[2] && got[0] < got[1],
          "the box lit by the spot aimed at it: " + java.util.Arrays.toString(got));
    }
    EventQueue.invokeAndWait(() -> {
      lamp[0].setTypeTS(LightObject.LightType.POINT);
      lamp[0].setTranslationTS(LAMP[0], LAMP[1], LAMP[2]);
    });

    // The canvas changes its size twice, then moves to another frame (a new native window).
    for (int[] size : new int[][] {{400, 300}, {240, 180}}) {
      EventQueue.invokeAndWait(() -> {
        canvas.setSize(size[0], size[1]);
        frame.pack();
      });
      paintFrames();
      expectCentre(screenshot(outDir, "resized" + size[0]), size[0], litFront(),
          "after resizing to " + size[0]);
    }
    final Frame[] other = new Frame[1];
    EventQueue.invokeAndWait(() -> {
      frame.remove(canvas);
      other[0] = new Frame("Pelmo4D canvas, moved");
      other[0].add(canvas);
      other[0].pack();
      other[0].setVisible(true);
    });
    paintFrames();
    // A new window starts with the renderer's default background; the program sets its own again.
    BufferedImage moved = screenshot(outDir, "moved");
    if (moved != null) expectPixel(moved, 0, 0, new int[] {0, 0, 0}, "in the other frame: corner");
    EventQueue.invokeAndWait(
        () -> peer.getPelmoViewer().setBackgroundColorTS(new Color3(0.2f, 0.3f, 0.6f)));
    frame(0.04f);
    expectCentre(screenshot(outDir, "moved-background"), 240, litFront(), "in the other frame");

    EventQueue.invokeAndWait(() -> {
      peer.delete();  // shuts the viewer down on the thread that rendered
      other[0].dispose();
      frame.dispose();
    });
    c.finish();
  }

  /** Saves the frame on the paint thread and reads it back (null when it was not written). */
  static BufferedImage screenshot(String outDir, String name) throws Exception {
    final File shot = new File(outDir, name + ".png");
    shot.delete();
    EventQueue.invokeAndWait(() -> peer.getPelmoViewer().saveRenderToFileTS(
        shot.getPath().replaceAll("\\.png$", ""), "png"));
    BufferedImage image = shot.exists() ? ImageIO.read(shot) : null;
    c.check(image != null, "the screenshot was written: " + shot);
    return image;
  }

  /** A few frames, so that the window system has followed the canvas's new layout. */
  static void paintFrames() throws Exception {
    for (int i = 0; i < 10; ++i) {
      Thread.sleep(20);
      frame(0.04f);
    }
  }

  /**
   * The frame has the width, its middle pixel the colour and its corner the background colour
   * (0.2, 0.3, 0.6), each channel within 8.
   */
  static void expectCentre(BufferedImage image, int width, int[] rgb, String what) {
    if (image == null) return;
    c.equal(width, image.getWidth(), what + ": width");
    expectPixel(image, image.getWidth() / 2, image.getHeight() / 2, rgb, what + ": middle");
    expectPixel(image, 0, 0, new int[] {51, 77, 153}, what + ": corner");
  }

  static void expectPixel(BufferedImage image, int x, int y, int[] rgb, String what) {
    int pixel = image.getRGB(x, y);
    int[] got = {(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff};
    boolean near = true;
    for (int i = 0; i < 3; ++i) near &= Math.abs(got[i] - rgb[i]) <= 8;
    c.check(near, what + " pixel " + java.util.Arrays.toString(got) + ", expected "
        + java.util.Arrays.toString(rgb));
  }
}
