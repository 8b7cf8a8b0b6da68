package pelmo4dforjava;

import java.awt.Canvas;
import java.awt.Graphics;
import pelmo4d.Pelmo4DCanvasPeer;

/**
 * An AWT canvas that shows the engine. Each paint draws one engine frame at the canvas's current
 * size and engine time into the canvas's native window, on the painting thread, which becomes the
 * engine's render thread at the first paint. The program chooses the frame rate by how often it
 * repaints and the engine time with {@link #setEngineTime}. The peer stays the program's: it
 * deletes it, on the painting thread, once the canvas is no longer painted.
 */
public class Pelmo4DCanvas extends Canvas {
  private static final long serialVersionUID = 1L;

  private final transient Pelmo4DCanvasPeer peer;
  private volatile float engineTime;

  public Pelmo4DCanvas(Pelmo4DCanvasPeer peer) {
    this.peer = peer;
    setIgnoreRepaint(false);
  }

  public Pelmo4DCanvasPeer getPeer4D() {
    return peer;
  }

  /** The engine time, in seconds, that the next paints draw. */
  public void setEngineTime(float seconds) {
    engineTime = seconds;
  }

  public float getEngineTime() {
    return engineTime;
  }

  @Override
  public void paint(Graphics g) {
    nativePaint(Pelmo4DCanvasPeer.getCPtr(peer), getWidth(), getHeight(), engineTime);
  }

  /** The engine draws every pixel: no clearing before a paint. */
  @Override
  public void update(Graphics g) {
    paint(g);
  }

  private native void nativePaint(long peer, int width, int height, float time);
}
