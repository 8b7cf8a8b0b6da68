package pelmo4d;

/** Collects failed expectations of a test program; finish() exits with status 1 if any failed. */
final class Checks {
  interface Body {
    void run() throws Exception;
  }

  private int failures;

  void check(boolean condition, String what) {
    if (!condition) {
      ++failures;
      System.err.println("FAILED: " + what);
    }
  }

  void equal(Object expected, Object actual, String what) {
    check(expected == null ? actual == null : expected.equals(actual),
        what + ": expected <" + expected + "> but was <" + actual + ">");
  }

  /** The body must throw exactly the type with the message (null: any message). */
  void throwsWith(Class<? extends Throwable> type, String message, String what, Body body) {
    try {
      body.run();
      check(false, what + ": nothing thrown, expected " + type.getName());
    } catch (Throwable t) {
      equal(type, t.getClass(), what + " (type)");
      if (message != null) equal(message, t.getMessage(), what + " (message)");
    }
  }

  void finish() {
    if (failures > 0) {
      System.err.println(failures + " check(s) failed");
      System.exit(1);
    }
    System.out.println("all checks passed");
    System.exit(0);
  }
}
