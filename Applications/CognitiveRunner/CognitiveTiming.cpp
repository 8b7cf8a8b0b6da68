#include "CognitiveTiming.h"

#include <algorithm>
#include <cmath>

namespace {

// Eye movements and visual encoding.
const double kEncodingFactor = 0.006;    // K, seconds
const double kEncodingExponent = 0.4;    // k, per degree
const double kObjectFrequency = 0.01;    // f, of an object without a known frequency
const double kEyePreparation = 0.135;    // seconds
const double kSaccadeBase = 0.05;        // seconds
const double kSaccadePerDegree = 0.002;  // seconds per degree
const double kPi = 3.141592653589793;
// Viewing geometry.
const double kPixelsPerInch = 72.0;
const double kViewingDistanceInches = 15.0;
// Motor: features prepared for a pointer movement and for a mouse click or key stroke.
const int kPointingFeatures = 4;
const int kStrokeFeatures = 2;
const double kCursorFittsCoefficient = 0.1;  // seconds per bit
// Speech: letters per syllable of subvocalised text.
const double kLettersPerSyllable = 3.0;

}  // namespace

CognitiveTiming::CognitiveTiming(const CognitiveModelFile& model)
    : m_dat(model.GetParameter("dat", 0.05)),
      m_attentionLatency(model.GetParameter("visual-attention-latency", 0.085)),
      m_syllableRate(model.GetParameter("syllable-rate", 0.15)),
      m_featurePrep(model.GetParameter("motor-feature-prep-time", 0.05)),
      m_initiation(model.GetParameter("motor-initiation-time", 0.05)),
      m_burst(model.GetParameter("motor-burst-time", 0.05)),
      m_minFitts(model.GetParameter("min-fitts-time", 0.1)),
      m_model(model) {}

double CognitiveTiming::PixelsToDegrees(double pixels) {
  return std::atan2(pixels / kPixelsPerInch, kViewingDistanceInches) * 180.0 / kPi;
}

double CognitiveTiming::AttentionTime(double eccentricity, bool& moved) const {
  const double encoding =
      kEncodingFactor * -std::log(kObjectFrequency) * std::exp(kEncodingExponent * eccentricity);
  moved = encoding > kEyePreparation;
  if (!moved) return m_attentionLatency + encoding;
  // The eyes land on the object; what is left of the encoding finishes at the fovea.
  const double foveal = kEncodingFactor * -std::log(kObjectFrequency);
  const double left = (1.0 - kEyePreparation / encoding) * foveal;
  return m_attentionLatency + kEyePreparation + kSaccadeBase + kSaccadePerDegree * eccentricity +
         left;
}

double CognitiveTiming::PointingTime(double distance, double width) const {
  if (distance <= 0.0) return m_minFitts;
  const double d = PixelsToDegrees(distance);
  const double w = PixelsToDegrees(std::max(width, 1.0));
  return std::max(m_minFitts, kCursorFittsCoefficient * std::log2(d / w + 0.5));
}

double CognitiveTiming::Predict() const {
  switch (m_model.GetKind()) {
    case CognitiveModelFile::K_Read:
      return ReadingTime();
    case CognitiveModelFile::K_Locate:
      return LocatingTime();
    default:
      return -1.0;
  }
}

double CognitiveTiming::ReadingTime() const {
  double gazeX = 0.0;
  double gazeY = 0.0;
  double eyes = m_dat;  // the production that starts reading
  double voiceFree = eyes;
  for (const CognitiveModelFile::Word& word : m_model.GetWords()) {
    // Find the next word, attend to it, encode it.
    const double eccentricity = PixelsToDegrees(std::hypot(word.x - gazeX, word.y - gazeY));
    bool moved = false;
    eyes += 2.0 * m_dat + AttentionTime(eccentricity, moved);
    if (moved) {
      gazeX = word.x;
      gazeY = word.y;
    }
    // The production that hands the word to the voice waits until the voice is free.
    eyes = std::max(eyes + m_dat, voiceFree);
    const double syllables = std::max(1.0, std::ceil(word.text.size() / kLettersPerSyllable));
    voiceFree = eyes + syllables * m_syllableRate;
  }
  // The last production fires once the last word has been said.
  return std::max(eyes, voiceFree) + m_dat;
}

double CognitiveTiming::LocatingTime() const {
  const CognitiveModelFile::Box& box = m_model.GetTarget();
  const double distance = std::hypot(box.x, box.y);
  bool moved = false;
  // Find the target and attend to it.
  double t = 2.0 * m_dat + AttentionTime(PixelsToDegrees(distance), moved);
  // Move the pointer: the approach width is the box's extent along the line of movement.
  double width = std::min(box.width, box.height);
  if (distance > 0.0) {
    const double cx = std::fabs(box.x) / distance;
    const double cy = std::fabs(box.y) / distance;
    const double across =
        std::min(cx > 0.0 ? box.width / cx : HUGE_VAL, cy > 0.0 ? box.height / cy : HUGE_VAL);
    width = across;
  }
  t += m_dat + kPointingFeatures * m_featurePrep + m_initiation + PointingTime(distance, width);
  // Click: press and release.
  t += m_dat + kStrokeFeatures * m_featurePrep + m_initiation + 2.0 * m_burst;
  return t;
}
