// The engine's Java binding: the package pelmo4d, one proxy class per wrapped engine class and
// the class Pelmo4DForJavaJNI declaring the native methods. The conventions come first, then the
// value types and lists, then the classes that use them. A further engine class joins by adding
// its declaration file here.

%module(directors="1") Pelmo4DForJava

%include "Conventions.i"

// The wrapped classes' headers come first in the generated code, before any list type names them.
%{
#include "core/PelmoViewer.h"
#include "physics/CollisionListener.h"
#include "scene/AnimatedObject.h"
#include "scene/CameraObject.h"
#include "scene/LightObject.h"
#include "scene/PathObject.h"
#include "sound/AudioFile.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
%}

namespace Pelmo {
class SceneObject;
class CameraObject;
class LightObject;
class PathObject;
class AnimatedObject;
class PelmoScene;
class CollisionListener;
}

%include "ValueTypes.i"
%include "Vectors.i"
%include "Sound.i"
%include "Viewer.i"
%include "Scene.i"
%include "SceneObjects.i"
%include "Characters.i"
%include "CollisionListener.i"
// The canvas of package pelmo4dforjava hands its peer's handle to its native paint method.
SWIG_JAVABODY_PROXY(protected, public, Pelmo4DCanvasPeer)
%include "CanvasPeer.i"

// Loading the class loads the native library (its module initialisation follows).
%pragma(java) jniclasscode=%{
  static {
    System.loadLibrary("Pelmo4DForJava");
  }
%}
