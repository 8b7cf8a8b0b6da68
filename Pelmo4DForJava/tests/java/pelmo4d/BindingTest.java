package pelmo4d;

import java.lang.ref.WeakReference;

/** The binding's conventions that need no display: strings, lists, value types, the director. */
public final class BindingTest {
  private static final Checks c = new Checks();

  public static void main(String[] args) throws Exception {
    nullStrings();
    listIndexes();
    listStorage();
    valueTypes();
    collisionInfo();
    directorUpcalls();
    directorReferences();
    trackKinds();
    c.finish();
  }

  /** The track kinds' upcasts keep the handle; the engine makes no BoneSplineTrack. */
  static void trackKinds() {
    c.check(AnimationTrack.class.isAssignableFrom(BoneSplineTrack.class),
        "a BoneSplineTrack is an AnimationTrack");
    c.equal(0L, Pelmo4DForJavaJNI.SWIGBoneSplineTrackUpcast(0L), "upcast of a zero handle");
    c.equal(48L, Pelmo4DForJavaJNI.SWIGClipTrackUpcast(48L), "a clip track's upcast");
    c.equal(48L, Pelmo4DForJavaJNI.SWIGBoneSplineTrackUpcast(48L), "a spline track's upcast");
    Pelmo4DForJavaJNI.delete_BoneSplineTrack(0L);  // nothing to delete
  }

  static void nullStrings() {
    final String npe = "null std::string";
    c.throwsWith(NullPointerException.class, npe, "Vect3.fromString(null)",
        () -> new Vect3().fromString(null));
    c.throwsWith(NullPointerException.class, npe, "new Color3(null)", () -> new Color3(null));
    c.throwsWith(NullPointerException.class, npe, "StringVector.add(null)",
        () -> new StringVector().add(null));
    // The null test of a list's string element comes before its index test.
    c.throwsWith(NullPointerException.class, npe, "StringVector.set(5, null)",
        () -> new StringVector().set(5, null));
    c.throwsWith(NullPointerException.class, "Pelmo::Vect3 const & reference is null",
        "Vect3.equals(null)", () -> new Vect3().equals(null));
    c.throwsWith(NullPointerException.class, "Pelmo::Vect3 & reference is null",
        "Rotation.toEAR(null)", () -> new Rotation().toEAR(null));
    c.throwsWith(NullPointerException.class, "Pelmo::BBox const & reference is null",
        "BBox.combine(null)", () -> new BBox().combine(null));
    c.throwsWith(NullPointerException.class,
        "std::vector< Pelmo::Vect3 >::value_type const & reference is null",
        "Vect3Vector.add(null)", () -> new Vect3Vector().add(null));
  }

  /** One row per list type: make a list of three default elements, read and write an element. */
  interface ListCase {
    long size();
    void get(int i);
    void set(int i);
  }

  static void listIndexes() {
    final StringVector strings = new StringVector(3);
    final FloatVector floats = new FloatVector(3);
    final Vect3Vector vectors = new Vect3Vector(3);
    final SceneObjectVector objects = new SceneObjectVector(3);
    final CameraObjectVector cameras = new CameraObjectVector(3);
    ListCase[] cases = {
      new ListCase() {
        public long size() { return strings.size(); }
        public void get(int i) { strings.get(i); }
        public void set(int i) { strings.set(i, "x"); }
      },
      new ListCase() {
        public long size() { return floats.size(); }
        public void get(int i) { floats.get(i); }
        public void set(int i) { floats.set(i, 1.0f); }
      },
      new ListCase() {
        public long size() { return vectors.size(); }
        public void get(int i) { vectors.get(i); }
        public void set(int i) { vectors.set(i, new Vect3(1, 2, 3)); }
      },
      new ListCase() {
        public long size() { return objects.size(); }
        public void get(int i) { objects.get(i); }
        public void set(int i) { objects.set(i, null); }
      },
      new ListCase() {
        public long size() { return cameras.size(); }
        public void get(int i) { cameras.get(i); }
        public void set(int i) { cameras.set(i, null); }
      },
    };
    final String range = "vector index out of range";
    for (int k = 0; k < cases.length; ++k) {
      final ListCase l = cases[k];
      final String row = "list case " + k;
      c.equal(3L, l.size(), row + " size");
      c.throwsWith(IndexOutOfBoundsException.class, range, row + " get(-1)", () -> l.get(-1));
      c.throwsWith(IndexOutOfBoundsException.class, range, row + " get(size)", () -> l.get(3));
      c.throwsWith(IndexOutOfBoundsException.class, range, row + " set(size)", () -> l.set(3));
      try {
        l.get(2);
        l.set(2);
      } catch (Throwable t) {
        c.check(false, row + " last element: " + t);
      }
    }
    c.equal("", strings.get(0), "default string element");
    c.equal(0.0f, floats.get(0), "default float element");
    c.check(objects.get(0) == null, "default pointer element is a zero handle");
    c.equal("x", strings.get(2), "string element written by set");
  }

  static void listStorage() {
    StringVector strings = new StringVector();
    c.equal(0L, strings.capacity(), "a new list holds no storage");
    strings.reserve(100);
    c.check(strings.capacity() >= 100, "reserve(100) gives room for 100");
    c.equal(0L, strings.size(), "reserve keeps the size");
    strings.add("a");
    strings.add("b");
    long capacity = strings.capacity();
    strings.clear();
    c.check(strings.isEmpty(), "clear empties the list");
    c.equal(capacity, strings.capacity(), "clear keeps the capacity");

    // An element handle of a Vect3 list is the element itself.
    Vect3Vector points = new Vect3Vector();
    Vect3 p = new Vect3(1, 2, 3);
    points.add(p);
    p.set(9, 9, 9);
    c.equal(1.0f, points.get(0).getX(), "add copies the vector in");
    points.get(0).set(4, 5, 6);
    c.equal(5.0f, points.get(0).getY(), "writing through get's handle changes the element");

    SceneObjectVector objects = new SceneObjectVector();
    objects.add(null);
    c.equal(1L, objects.size(), "a null pointer is appended");
    c.check(objects.get(0) == null, "and read back as a zero handle");
  }

  static void valueTypes() throws Exception {
    Vect3 v = new Vect3(1, 2, 3);
    c.throwsWith(Exception.class, null, "Vect3.fromString on bad text",
        () -> v.fromString("no vector here"));
    c.check(v.equals(new Vect3(1, 2, 3)), "a failed fromString keeps the vector");
    v.fromString("<4,5,6>");
    c.check(v.equals(new Vect3(4, 5, 6)), "fromString reads <4,5,6>");
    v.minus(new Vect3(1, 1, 1));
    c.equal("<3,4,5>", v.toString(), "minus changes its own vector");

    c.throwsWith(Exception.class, null, "Color3.fromString on bad text",
        () -> new Color3().fromString("#zz0000"));
    // The text constructor fails on the same texts; its exception reaches Java converted.
    c.throwsWith(Exception.class, null, "new Color3(bad text)", () -> new Color3("mauve"));
    c.equal("#ff0000", new Color3("red").toString(), "Color3 from a name");

    BBox box = new BBox(new Vect3(0, 0, 0), new Vect3(1, 1, 1));
    box.getLower().set(-1, -2, -3);
    c.check(box.toString().startsWith("BBox[<-1,-2,-3>"), "getLower's handle is the box's corner");
    c.check(new BBox().isNull(), "a default box is null");
  }

  static void collisionInfo() {
    c.equal(0, CollisionInfo.getMODE_DEFAULT(), "MODE_DEFAULT");
    c.equal(12288, CollisionInfo.getMODE_APPROX1(), "MODE_APPROX1");
    c.equal(4, CollisionInfo.getMODE_BOUNCE(), "MODE_BOUNCE");
    c.equal(1, UserInputHandler.getMOUSE_LMB(), "MOUSE_LMB");
    c.equal(4, UserInputHandler.getMOUSE_RMB(), "MOUSE_RMB");
    CollisionInfo info = new CollisionInfo(CollisionInfo.getMODE_BOUNCE(), 0.5f);
    info.setBounce_vel(0.25f);
    c.equal(4, info.getModes(), "modes from the constructor");
    c.equal(0.5f, info.getMu(), "mu from the constructor");
    c.equal(0.25f, info.getBounce_vel(), "bounce_vel written and read");
  }

  /** Records the contacts it is told of. */
  static class Recorder extends CollisionListener {
    int calls;
    int disconnects;
    String point;
    boolean objectsNull;

    @Override
    public void collisionDetected(SceneObject first, SceneObject second, Vect3 position) {
      ++calls;
      point = position.toString();
      objectsNull = first == null && second == null;
    }

    @Override
    protected void swigDirectorDisconnect() {
      ++disconnects;
      super.swigDirectorDisconnect();
    }
  }

  static class Thrower extends CollisionListener {
    @Override
    public void collisionDetected(SceneObject first, SceneObject second, Vect3 position) {
      throw new IllegalStateException("listener failure");
    }
  }

  /** A listener class that does not implement the engine's operation. */
  static class Silent extends CollisionListener {}

  // Calls the listener's native collisionDetected, as the engine does, with no objects.
  static void fire(CollisionListener listener, Vect3 point) {
    Pelmo4DForJavaJNI.CollisionListener_collisionDetected(CollisionListener.getCPtr(listener),
        listener, 0, null, 0, null, point == null ? 0 : Vect3.getCPtr(point), point);
  }

  static void directorUpcalls() {
    Recorder recorder = new Recorder();
    fire(recorder, new Vect3(1, 2, 3));
    c.equal(1, recorder.calls, "the native call reaches the Java override");
    c.equal("<1,2,3>", recorder.point, "with a proxy of the contact point");
    c.check(recorder.objectsNull, "and null proxies for null objects");

    c.throwsWith(NullPointerException.class, "Pelmo::Vect3 const & reference is null",
        "a zero contact point", () -> fire(recorder, null));
    c.equal(1, recorder.calls, "a zero contact point does not reach Java");

    c.throwsWith(RuntimeException.class,
        "Attempted to invoke pure virtual method Pelmo::CollisionListener::collisionDetected.",
        "a class without the operation", () -> fire(new Silent(), new Vect3()));

    // A Java failure is reported and cleared: the engine's caller sees no pending exception.
    try {
      fire(new Thrower(), new Vect3());
    } catch (Throwable t) {
      c.check(false, "a listener's exception escaped the upcall: " + t);
    }

    recorder.delete();
    c.equal(1, recorder.disconnects, "deleting the listener disconnects the Java object once");
  }

  // Whether the object is collected once the test drops its references.
  static boolean collectable(WeakReference<?> ref) throws InterruptedException {
    for (int i = 0; i < 20 && ref.get() != null; ++i) {
      System.gc();
      Thread.sleep(20);
    }
    return ref.get() == null;
  }

  static WeakReference<Recorder> owned;
  static WeakReference<Recorder> released;
  static WeakReference<Recorder> second;

  static void makeListeners() {
    Recorder a = new Recorder();  // Java owns it: the native side holds it weakly
    owned = new WeakReference<>(a);
    Recorder b = new Recorder();
    Pelmo4DForJavaJNI.CollisionListener_change_ownership(b, CollisionListener.getCPtr(b), false);
    released = new WeakReference<>(b);
    // A second connect of a connected listener changes nothing: the new object is not kept.
    Recorder other = new Recorder();
    Pelmo4DForJavaJNI.CollisionListener_director_connect(other, CollisionListener.getCPtr(a),
        true, false);
    second = new WeakReference<>(other);
  }

  static void directorReferences() throws InterruptedException {
    makeListeners();
    c.check(collectable(owned), "a listener Java owns is held weakly");
    c.check(!collectable(released), "a listener given to the native side is held strongly");
    c.check(collectable(second), "a second connect does not take the new object");
  }
}
