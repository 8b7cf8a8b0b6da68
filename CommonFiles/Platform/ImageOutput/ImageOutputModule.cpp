// The module the image output layer loads on first use: OpenCV's window and file calls behind
// plain C entry points, so that they are found by name.
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/highgui.hpp>
#include <opencv2/imgcodecs.hpp>

extern "C" {

__attribute__((visibility("default"))) bool vantor_image_write(const char* path,
                                                               const cv::Mat* image) {
  try {
    return cv::imwrite(path, *image);
  } catch (const cv::Exception&) {
    return false;
  }
}

__attribute__((visibility("default"))) void vantor_window_named(const char* name, int flags) {
  cv::namedWindow(name, flags);
}

__attribute__((visibility("default"))) void vantor_window_show(const char* name,
                                                               const cv::Mat* image) {
  cv::imshow(name, *image);
}

__attribute__((visibility("default"))) void vantor_window_destroy(const char* name) {
  cv::destroyWindow(name);
}

__attribute__((visibility("default"))) int vantor_window_wait_key(int milliseconds) {
  return cv::waitKey(milliseconds);
}
}
