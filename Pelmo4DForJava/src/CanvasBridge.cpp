// The native paint method of the Java canvas pelmo4dforjava.Pelmo4DCanvas: finds the canvas's
// native window through the AWT native interface and lets the canvas peer draw one engine frame
// into it, while the drawing surface is locked.

#include <jawt.h>
#include <jawt_md.h>
#include <jni.h>

#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "Pelmo4DCanvasPeer.h"

namespace {

const char* const kFunction = "Java_pelmo4dforjava_Pelmo4DCanvas_nativePaint";

void warn(const char* text) { std::cerr << kFunction << text << std::flush; }

void throwJava(JNIEnv* env, const char* type, const std::string& text) {
  jclass javaClass = env->FindClass(type);
  if (javaClass != nullptr) env->ThrowNew(javaClass, text.c_str());
}

}  // namespace

extern "C" JNIEXPORT void JNICALL Java_pelmo4dforjava_Pelmo4DCanvas_nativePaint(
    JNIEnv* env, jobject canvas, jlong peerHandle, jint width, jint height, jfloat time) {
  // A handle is the peer's address, as the generated wrappers hand it out.
  auto* peer = reinterpret_cast<Pelmo4DCanvasPeer*>(static_cast<std::uintptr_t>(peerHandle));
  if (peer == nullptr) {
    throwJava(env, "java/lang/NullPointerException", "Pelmo4DCanvasPeer is null");
    return;
  }
  JAWT awt;
  awt.version = JAWT_VERSION_1_4;
  if (JAWT_GetAWT(env, &awt) == JNI_FALSE) {
    warn(": Warning! Unrecognized AWT version.\n");
    return;
  }
  JAWT_DrawingSurface* surface = awt.GetDrawingSurface(env, canvas);
  if (surface == nullptr) {
    warn(": Warning! Can't get the DrawingSurface reference.\n");
    return;
  }
  const jint lock = surface->Lock(surface);
  if ((lock & JAWT_LOCK_ERROR) != 0) {
    warn("Warning! Can't lock the drawing surface.\n");
    awt.FreeDrawingSurface(surface);
    return;
  }
  JAWT_DrawingSurfaceInfo* info = surface->GetDrawingSurfaceInfo(surface);
  if (info == nullptr) {
    warn(": Warning! Can't get DrawingSurfaceInfo.\n");
    surface->Unlock(surface);
    awt.FreeDrawingSurface(surface);
    return;
  }
  const auto* x11 = static_cast<const JAWT_X11DrawingSurfaceInfo*>(info->platformInfo);
  const std::string handle = std::to_string(static_cast<unsigned long>(x11->drawable));
  // AWT sends its window changes (a new size, a new parent) on its own X connection and may hold
  // them back for a while: the engine, which reads the window on another connection, sees them
  // once they reached the server.
  if (x11->display != nullptr) XSync(x11->display, False);
  // A failed start of the viewer is only written to the standard error stream (the peer's
  // paint). Anything else the engine throws would otherwise unwind through the Java frames and
  // end the virtual machine: it becomes a Java exception once the surface is released.
  std::string failure;
  bool painted = false;
  try {
    peer->paint(handle, width, height, time);
    painted = true;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown native exception";
  }
  surface->FreeDrawingSurfaceInfo(info);
  surface->Unlock(surface);
  awt.FreeDrawingSurface(surface);
  if (!painted && !env->ExceptionCheck()) throwJava(env, "java/lang/Exception", failure);
}
