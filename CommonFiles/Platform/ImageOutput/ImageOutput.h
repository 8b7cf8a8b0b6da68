#pragma once
// Image windows and image files through OpenCV's window and file modules, which are loaded only
// when first used: they bring in some hundred further libraries (the file formats' and the window
// toolkit's), whose loading would otherwise lengthen the start of every program that links the
// simulation core, also of those that never write an image nor open a window. The two modules
// are reached through a small module of ours built beside this layer (vantor_image_output), which
// is loaded from the folder it was built into.
//
// Thread-safe: the module is loaded once, by the first call of any thread. Raises nothing: a call
// whose module does not load says so on the standard error output once, and does nothing (the
// writing returns false, the window calls return what OpenCV returns for no key).
#include <string>

#include <opencv2/core.hpp>

namespace platform {

// cv::WINDOW_AUTOSIZE: the window takes the size of its image.
const int kWindowAutoSize = 1;

// cv::imwrite: true when the file is written.
bool WriteImage(const std::string& path, const cv::Mat& image);
// cv::namedWindow, cv::imshow, cv::destroyWindow and cv::waitKey (-1 without the module).
void NamedWindow(const std::string& name, int flags);
void ShowImage(const std::string& name, const cv::Mat& image);
void DestroyWindow(const std::string& name);
int WaitKey(int milliseconds);

// Whether the module is loaded in this process (loaded by the first call above).
bool ImageOutputLoaded();

}  // namespace platform
