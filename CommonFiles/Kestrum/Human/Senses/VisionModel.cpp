// The vision model's images and buffers: construction, visual field, raw host buffers and
// scene-graph image conversion. The filters are in VisionModelFilters.cpp.
#include "Human/Senses/VisionModel.h"

#include <osg/Image>
#include <osg/Notify>

#include "Human/Senses/Metaballs.h"

VisionModel::VisionModel() : m_cataract(false), m_mode(0) {
  for (int eye = 0; eye < 2; ++eye) {
    for (int a = 0; a < NUM_ATTRIBUTES; ++a) m_attributes[eye][a] = 0.0;
    for (int a : {A_GLARE, A_ACUITY, A_CONTRAST, A_SENSITIVITY_SHORT, A_SENSITIVITY_MIDDLE,
                  A_SENSITIVITY_LONG})
      m_attributes[eye][a] = 1.0;
    m_visualField[eye][0] = 200.0f;
    m_visualField[eye][1] = 160.0f;
    m_offset[eye][0] = m_offset[eye][1] = 0;
  }
  Init(0);
  Init(1);
}

void VisionModel::Init(int eye) {
  const cv::Size field = GetVisualField(eye);
  m_input[eye] = cv::Mat::zeros(field, CV_8UC3);
  m_output[eye] = cv::Mat::zeros(field.height, RowStep(field.width), CV_8UC1);
  // The mask has the proportions of the field as given, before its extents become whole pixels.
  const double width = m_visualField[eye][0];
  const double height = m_visualField[eye][1];
  const int scotomaWidth = height > 0 ? static_cast<int>(width / height * 200) : 0;
  m_scotoma[eye] = cv::Mat(200, scotomaWidth, CV_8UC3, cv::Scalar::all(255));
  m_scotomaWindow[eye] = cv::Rect(0, 0, scotomaWidth, 200);
  centreOffsets(eye);
}

void VisionModel::Clear(int eye) {
  m_input[eye].release();
  m_output[eye].release();
  m_scotoma[eye].release();
  m_scotomaWindow[eye] = cv::Rect();
}

void VisionModel::SetVisualField(int eye, float width, float height) {
  m_visualField[eye][0] = width;
  m_visualField[eye][1] = height;
  Clear(eye);
  Init(eye);
  GenerateScotomas(eye);
}

void VisionModel::SetVisualField(int eye, float a, float b, float c, float d) {
  SetVisualField(eye, a + b, c + d);
}

cv::Size VisionModel::GetVisualField(int eye) const {
  return cv::Size(static_cast<int>(m_visualField[eye][0]), static_cast<int>(m_visualField[eye][1]));
}

bool VisionModel::SetInputImage(int eye, const cv::Mat& image) {
  if (image.size() != m_input[eye].size() || image.type() != m_input[eye].type()) return false;
  image.copyTo(m_input[eye]);
  return true;
}

void VisionModel::SetInputImage(int eye, const osg::Image* image) {
  ConvertOSGImageToOpenCV(image, m_input[eye]);
}

void VisionModel::SetInputData(int eye, const unsigned char* data) {
  if (eye != 0 && eye != 1) eye = 0;
  cv::Mat& input = m_input[eye];
  if (input.empty() || !data) return;
  const int step = RowStep(input.cols);
  for (int row = 0; row < input.rows; ++row) {
    const unsigned char* source = data + static_cast<size_t>(input.rows - 1 - row) * step;
    unsigned char* target = input.ptr<unsigned char>(row);
    for (int x = 0; x < input.cols; ++x) {
      target[3 * x] = source[3 * x + 2];
      target[3 * x + 1] = source[3 * x + 1];
      target[3 * x + 2] = source[3 * x];
    }
  }
}

unsigned char* VisionModel::GetVisionData(int eye) {
  if (eye != 0 && eye != 1) return nullptr;
  const cv::Mat& input = m_input[eye];
  if (input.empty()) return nullptr;
  // The input may have taken another size than the field (a scene-graph image): the buffer
  // follows the input.
  const int step = RowStep(input.cols);
  if (m_output[eye].rows != input.rows || m_output[eye].cols != step)
    m_output[eye] = cv::Mat::zeros(input.rows, step, CV_8UC1);
  for (int row = 0; row < input.rows; ++row) {
    const unsigned char* source = input.ptr<unsigned char>(row);
    unsigned char* target = m_output[eye].ptr<unsigned char>(input.rows - 1 - row);
    for (int x = 0; x < input.cols; ++x) {
      target[3 * x] = source[3 * x + 2];
      target[3 * x + 1] = source[3 * x + 1];
      target[3 * x + 2] = source[3 * x];
    }
  }
  return m_output[eye].data;
}

cv::Mat VisionModel::GetVisionImage(int eye) const { return m_input[eye]; }

cv::Mat VisionModel::GetScotomaImage(int eye) const {
  const cv::Mat& mask = m_scotoma[eye];
  return mask.empty() ? mask : mask(m_scotomaWindow[eye]);
}

void VisionModel::SetImageOffset(int eye, int x, int y) {
  m_offset[eye][0] = m_scotoma[eye].cols / 2 - x;
  m_offset[eye][1] = m_scotoma[eye].rows / 2 - y;
}

void VisionModel::centreOffsets(int eye) {
  m_offset[eye][0] = m_input[eye].cols / 2;
  m_offset[eye][1] = m_input[eye].rows / 2;
}

void VisionModel::ConvertOSGImageToOpenCV(const osg::Image* image, cv::Mat& target) {
  if (!image) return;
  const GLenum format = image->getPixelFormat();
  int bytesPerPixel = 0;
  if (format == GL_RGB) bytesPerPixel = 3;
  if (format == GL_RGBA) bytesPerPixel = 4;
  if (format == GL_LUMINANCE) bytesPerPixel = 1;
  // Only bytes are pixels this conversion understands; other data types would be misread.
  if (bytesPerPixel == 0 || image->getDataType() != GL_UNSIGNED_BYTE || !image->data()) {
    osg::notify(osg::NOTICE) << "osgImage2IplImage: Error, unrecognized image depth." << std::endl;
    return;
  }
  const int width = image->s();
  const int height = image->t();
  if (target.rows != height || target.cols != width || target.type() != CV_8UC3)
    target.create(height, width, CV_8UC3);
  for (int row = 0; row < height; ++row) {
    const unsigned char* source = image->data(0, height - 1 - row);
    unsigned char* out = target.ptr<unsigned char>(row);
    for (int x = 0; x < width; ++x, source += bytesPerPixel, out += 3) {
      if (bytesPerPixel == 1) {
        out[0] = out[1] = out[2] = source[0];
      } else {
        out[0] = source[2];
        out[1] = source[1];
        out[2] = source[0];
      }
    }
  }
}

cv::Mat VisionModel::convertOSGImageToOpenCV(const osg::Image* image) {
  cv::Mat converted;
  ConvertOSGImageToOpenCV(image, converted);
  return converted;
}
