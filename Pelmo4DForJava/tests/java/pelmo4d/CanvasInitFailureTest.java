package pelmo4d;

import java.awt.EventQueue;
import java.awt.Frame;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import pelmo4dforjava.Pelmo4DCanvas;

/**
 * Needs a display, and a working folder whose renderer configuration cannot be restored: every
 * paint with a window fails to initialise the viewer, writes the reason to the standard error
 * stream and raises nothing in Java, still hands the engine time to the viewer, and the next paint
 * tries again. Once the working renderer configuration (the first argument) is put in place, the
 * next paint starts the viewer in full and calls from another thread run on the paints. The test
 * writes the broken configuration itself, at its start and again at its end.
 */
public final class CanvasInitFailureTest {
  private static final Checks c = new Checks();

  /** The working folder's renderer configuration: a render system that does not exist. */
  private static final String BROKEN = "Render System=No Such Rendering Subsystem\n";

  public static void main(String[] args) {
    final Path config = Paths.get("ogre.cfg");
    try {
      Files.write(config, BROKEN.getBytes(StandardCharsets.US_ASCII));
      run(Paths.get(args[0]));
    } catch (Throwable t) {
      t.printStackTrace();
      System.exit(1);
    } finally {
      try {
        Files.write(config, BROKEN.getBytes(StandardCharsets.US_ASCII));
      } catch (Exception e) {
        e.printStackTrace();
        System.exit(1);
      }
    }
  }

  static void paint(Pelmo4DCanvas canvas, float time, String what) throws Exception {
    canvas.setEngineTime(time);
    final Throwable[] thrown = new Throwable[1];
    EventQueue.invokeAndWait(() -> {
      try {
        canvas.paint(canvas.getGraphics());
      } catch (Throwable t) {
        thrown[0] = t;
      }
    });
    c.equal(null, thrown[0], what + " raises nothing");
  }

  static void run(Path workingConfig) throws Exception {
    final Pelmo4DCanvasPeer peer = new Pelmo4DCanvasPeer();
    final Pelmo4DCanvas[] canvas = new Pelmo4DCanvas[1];
    final Frame[] frame = new Frame[1];
    EventQueue.invokeAndWait(() -> {
      frame[0] = new Frame("Pelmo4D canvas");
      canvas[0] = new Pelmo4DCanvas(peer);
      canvas[0].setSize(200, 100);
      frame[0].add(canvas[0]);
      frame[0].pack();
      frame[0].setVisible(true);
    });
    Thread.sleep(300);  // the window gets mapped
    for (int attempt = 0; attempt < 2; ++attempt) {
      paint(canvas[0], 1.0f + attempt, "paint " + attempt);
      c.check(!peer.isInited(), "the viewer stays uninitialised");
      c.equal(canvas[0].getEngineTime(), peer.getPelmoViewer().getSimulationTime(),
          "the update still reached the viewer");
    }

    Files.copy(workingConfig, Paths.get("ogre.cfg"), StandardCopyOption.REPLACE_EXISTING);
    paint(canvas[0], 3.0f, "the paint after the repair");
    c.check(peer.isInited(), "the next paint starts the viewer");
    final boolean[] gridShown = new boolean[1];
    EventQueue.invokeAndWait(() -> {
      PelmoViewer viewer = peer.getPelmoViewer();
      viewer.showGridTS(true);
      gridShown[0] = viewer.isGridVisible();
      viewer.createSceneTS("stage");
    });
    c.check(gridShown[0], "the started viewer has its grid");
    // A call from another thread runs on a later paint.
    final int[] count = {-1};
    final Thread client = new Thread(() -> count[0] = peer.getPelmoViewer().getSceneCountTS());
    client.start();
    final long end = System.nanoTime() + 10_000_000_000L;
    for (float time = 3.04f; client.isAlive() && System.nanoTime() < end; time += 0.04f) {
      paint(canvas[0], time, "a frame");
    }
    c.check(!client.isAlive(), "the call from another thread returned");
    c.equal(1, count[0], "the call from another thread counts the scene");

    EventQueue.invokeAndWait(() -> {
      peer.delete();
      frame[0].dispose();
    });
    client.join(1000);
    c.finish();
  }
}
