package pelmo4d;

import java.awt.EventQueue;
import java.awt.Frame;
import pelmo4dforjava.Pelmo4DCanvas;

/**
 * Needs a display, and a working folder whose renderer configuration cannot be restored: every
 * paint with a window fails to initialise the viewer, writes the reason to the standard error
 * stream and raises nothing in Java, still hands the engine time to the viewer, and the next paint
 * tries again.
 */
public final class CanvasInitFailureTest {
  private static final Checks c = new Checks();

  public static void main(String[] args) {
    try {
      run();
    } catch (Throwable t) {
      t.printStackTrace();
      System.exit(1);
    }
  }

  static void run() throws Exception {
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
      canvas[0].setEngineTime(1.0f + attempt);
      final Throwable[] thrown = new Throwable[1];
      EventQueue.invokeAndWait(() -> {
        try {
          canvas[0].paint(canvas[0].getGraphics());
        } catch (Throwable t) {
          thrown[0] = t;
        }
      });
      c.equal(null, thrown[0], "paint " + attempt + " raises nothing");
      c.check(!peer.isInited(), "the viewer stays uninitialised");
      c.equal(canvas[0].getEngineTime(), peer.getPelmoViewer().getSimulationTime(),
          "the update still reached the viewer");
    }
    EventQueue.invokeAndWait(() -> {
      peer.delete();  // a viewer that never started is released as well
      frame[0].dispose();
    });
    c.finish();
  }
}
