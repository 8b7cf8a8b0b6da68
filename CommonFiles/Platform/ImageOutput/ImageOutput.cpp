#include "ImageOutput/ImageOutput.h"

#include <dlfcn.h>

#include <iostream>
#include <mutex>

namespace platform {

namespace {

struct Module {
  bool (*write)(const char*, const cv::Mat*) = nullptr;
  void (*named)(const char*, int) = nullptr;
  void (*show)(const char*, const cv::Mat*) = nullptr;
  void (*destroy)(const char*) = nullptr;
  int (*waitKey)(int) = nullptr;
  bool loaded = false;
};

template <typename Function>
bool find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

std::once_flag& loadOnce() {
  static std::once_flag once;
  return once;
}

Module& module() {
  static Module loaded;
  std::call_once(loadOnce(), [] {
    void* handle = dlopen(VANTOR_IMAGE_OUTPUT_MODULE, RTLD_NOW | RTLD_LOCAL);
    Module m;
    if (handle && find(handle, "vantor_image_write", m.write) &&
        find(handle, "vantor_window_named", m.named) &&
        find(handle, "vantor_window_show", m.show) &&
        find(handle, "vantor_window_destroy", m.destroy) &&
        find(handle, "vantor_window_wait_key", m.waitKey)) {
      m.loaded = true;
      loaded = m;
      return;
    }
    const char* why = dlerror();
    std::cerr << "The image output module " << VANTOR_IMAGE_OUTPUT_MODULE
              << " does not load: " << (why ? why : "an entry point is missing")
              << "; no image is written or shown.\n";
  });
  return loaded;
}

}  // namespace

bool WriteImage(const std::string& path, const cv::Mat& image) {
  const Module& m = module();
  return m.loaded && m.write(path.c_str(), &image);
}

void NamedWindow(const std::string& name, int flags) {
  const Module& m = module();
  if (m.loaded) m.named(name.c_str(), flags);
}

void ShowImage(const std::string& name, const cv::Mat& image) {
  const Module& m = module();
  if (m.loaded) m.show(name.c_str(), &image);
}

void DestroyWindow(const std::string& name) {
  const Module& m = module();
  if (m.loaded) m.destroy(name.c_str());
}

int WaitKey(int milliseconds) {
  const Module& m = module();
  return m.loaded ? m.waitKey(milliseconds) : -1;
}

bool ImageOutputLoaded() {
  // Loaded only by the calls above: asking does not load it.
  void* handle = dlopen(VANTOR_IMAGE_OUTPUT_MODULE, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

}  // namespace platform
