// The collision listener that a Java class implements. The native director calls up into Java on
// the thread that runs the scene's physics step, attaching it to the Java runtime for the call
// when it is not attached yet (and detaching only then). A Java exception raised by the listener
// is reported on the standard error stream and cleared before the engine goes on: the physics
// step may call again, and the Java runtime must not be called with an exception pending.

%{
#include "DirectorOverrides.h"
#include "physics/CollisionListener.h"
%}

// The director's connect and ownership wrappers leave a listener that is no director alone; a
// connect sets the Java object before it looks up the Java class and method (see
// FinishGeneratedSources.cmake). The generator's runtime keeps the per-method overridden flags as
// swig_override and the selfIsWeak flag of the Java object's reference as weak_global_.

%feature("director") Pelmo::CollisionListener;
%feature("director:except") Pelmo::CollisionListener::collisionDetected {
  if (jenv->ExceptionCheck()) {
    std::fprintf(stderr, "Pelmo::CollisionListener::collisionDetected: the Java listener threw\n");
    jenv->ExceptionDescribe();
    jenv->ExceptionClear();
  }
}

%{
#include <cstdio>
%}

namespace Pelmo {

class CollisionListener {
 public:
  CollisionListener();
  virtual ~CollisionListener();
  virtual void collisionDetected(SceneObject* first, SceneObject* second,
                                 const Vect3& position) = 0;
};

}  // namespace Pelmo
