#pragma once
// What the virtual user sees: one image per eye (0 left, 1 right), degraded in place by Update
// after the user's vision capabilities: glare from bright areas (with a cataract variant), loss of
// acuity (blur), loss of contrast, one of three colour-vision deficiencies, and blind spots
// (scotomas) from a soft blob mask. The human model owns one and fills the attribute table from
// the user model; a host hands in each eye's rendered view, asks for an update and reads the
// filtered image back.
//
// Images are 8-bit, 3-channel blue-green-red, top row first (cv::Mat, CV_8UC3). The raw byte
// buffers of SetInputData and GetVisionData are the host's layout instead: red-green-blue, bottom
// row first, each row RowStep(width) bytes long (padded to a multiple of four).
//
// The model owns its images. Copies share the image buffers and the blob set with the original
// (the buffers are reference-counted, so either may outlive the other). Eye numbers other than 0
// and 1 are outside the model, except where a member says otherwise. Raises no numbered messages.
#include <memory>

#include <opencv2/core/mat.hpp>

#include "CopyPolicy.h"

class Metaballs;
namespace osg {
class Image;
}

class VisionModel {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(VisionModel);

  // Indices of the attribute table, per eye. Ratios: 1 means unimpaired.
  enum Attribute {
    A_GLARE = 0,
    A_ACUITY = 1,
    A_CONTRAST = 2,
    A_BLIND_SPOT_AREA_MIN = 5,  // distance of blob centres from the centre, in quarters of the
    A_BLIND_SPOT_AREA_MAX = 6,  // scotoma image width
    A_BLIND_SPOT_SIZE_MIN = 7,  // blob radius, in the same unit
    A_BLIND_SPOT_SIZE_MAX = 8,
    A_BLIND_SPOT_OPACITY_MIN = 9,  // blob weight
    A_BLIND_SPOT_OPACITY_MAX = 10,
    A_BLIND_SPOT_COUNT = 11,    // whole number of blobs
    A_SENSITIVITY_SHORT = 12,   // blue cones
    A_SENSITIVITY_MIDDLE = 13,  // green cones
    A_SENSITIVITY_LONG = 14,    // red cones
    NUM_ATTRIBUTES = 15
  };
  // Colour deficiencies of ApplyColorBlindness: long, middle or short cones missing.
  enum Deficiency { D_PROTANOPIA = 0, D_DEUTERANOPIA = 1, D_TRITANOPIA = 2 };

  // Unimpaired attributes, a visual field of 200 x 160 pixels and the images of both eyes.
  VisionModel();

  // (Re)creates the eye's images at its visual-field size: input and output black, the scotoma
  // image white at (width / height x 200) x 200, from the field's sizes before truncation, with
  // the whole mask as its window; centres the eye's offsets on the input.
  void Init(int eye);
  // Releases the eye's images.
  void Clear(int eye);

  // Stores the field size in pixels, then rebuilds the eye (Clear, Init, GenerateScotomas).
  void SetVisualField(int eye, float width, float height);
  // The same with width a + b and height c + d.
  void SetVisualField(int eye, float a, float b, float c, float d);
  // The field size, each extent truncated to whole pixels.
  cv::Size GetVisualField(int eye) const;

  // Copies an image of the input's size and type into the eye's input; false (nothing copied)
  // for any other image.
  bool SetInputImage(int eye, const cv::Mat& image);
  // Converts a scene-graph image into the eye's input (see ConvertOSGImageToOpenCV); the input
  // takes the image's size.
  void SetInputImage(int eye, const osg::Image* image);
  // Reads the host's raw pixels (layout above) into the eye's input. An eye other than 0 and 1 is
  // taken as eye 0; nothing happens when the eye has no input image.
  void SetInputData(int eye, const unsigned char* data);
  // The eye's input in the host's raw layout, in a buffer the model keeps until the next call;
  // null for an eye other than 0 and 1 or an eye without input image.
  unsigned char* GetVisionData(int eye);
  // Bytes per row of the raw layout for an image `width` pixels wide.
  static int RowStep(int width) { return (width * 3 + 3) / 4 * 4; }

  // The eye's input image (after Update, the filtered image); writing to it writes the input.
  cv::Mat GetVisionImage(int eye) const;
  // The eye's scotoma mask (white = unimpaired) as a view of its window: the whole mask until the
  // first GenerateScotomas, then the window that call set. The window is where the host looks;
  // ApplyScotomas reads the whole mask at the eye's offsets (locateROI and adjustROI reach it).
  cv::Mat GetScotomaImage(int eye) const;
  // The top-left corner, in scotoma-image pixels, of the mask window laid over the input.
  const int* GetImageOffset(int eye) const { return m_offset[eye]; }
  // Centres the blob pattern over input pixel (x, y). Update keeps it in modes 2 and 3.
  void SetImageOffset(int eye, int x, int y);

  void SetAttribute(int eye, int attribute, double value) { m_attributes[eye][attribute] = value; }
  double GetAttribute(int eye, int attribute) const { return m_attributes[eye][attribute]; }
  void SetCataract(bool cataract) { m_cataract = cataract; }
  // The simulation mode: 0 and 1 keep the impairment centred on the image.
  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }

  // Filters the eye's input in place: glare and acuity, contrast, colour deficiency (only when
  // exactly one cone sensitivity differs from 1), scotomas (when the blob count is not 0).
  void Update(int eye);
  // Glare around bright areas (none for a glare attribute of 1), then the acuity blur.
  void ApplyGlare(int eye);
  // Compresses every channel towards mid-grey by the contrast attribute.
  void ApplyContrast(int eye);
  // Simulates a dichromat (a Deficiency), weighted by the cone sensitivities. Another type writes
  // "Unknown color deficiency!" to standard error once per pixel and leaves the image.
  void ApplyColorBlindness(int eye, int type);
  // Darkens the input by the scotoma mask window at the eye's offsets.
  void ApplyScotomas(int eye);
  // Draws a new blob mask for the eye from its blind-spot attributes (SimRandom places the blobs),
  // softens it, enlarges it to twice the input's size and sets its window from the offsets.
  void GenerateScotomas(int eye);

  // Converts an RGB, RGBA (alpha dropped) or luminance scene-graph image of bytes into a
  // blue-green-red image, top row first; the target is reallocated unless it has the image's
  // size. Nothing for a null image; another format writes "osgImage2IplImage: Error,
  // unrecognized image depth." to the scene graph's notice stream and leaves the target as it was.
  static void ConvertOSGImageToOpenCV(const osg::Image* image, cv::Mat& target);
  // The same into a new image; an empty image for a null or unconvertible image.
  static cv::Mat convertOSGImageToOpenCV(const osg::Image* image);

 private:
  // The eye's offsets centred on its input.
  void centreOffsets(int eye);

  cv::Mat m_input[2];
  cv::Mat m_output[2];          // raw-layout buffer behind GetVisionData, one byte per element
  cv::Mat m_scotoma[2];         // the whole mask
  cv::Rect m_scotomaWindow[2];  // the part of the mask GetScotomaImage gives
  double m_attributes[2][NUM_ATTRIBUTES];
  float m_visualField[2][2];
  std::shared_ptr<Metaballs> m_blobs;  // of the most recent GenerateScotomas, of either eye
  bool m_cataract;
  int m_mode;
  int m_offset[2][2];
};
