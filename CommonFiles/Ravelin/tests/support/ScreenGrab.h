#pragma once
// The whole default X screen as a BGR image (empty without a display). Xlib stays in its source.
#include <opencv2/core.hpp>

namespace ravelintest {

cv::Mat GrabScreen();

}  // namespace ravelintest
