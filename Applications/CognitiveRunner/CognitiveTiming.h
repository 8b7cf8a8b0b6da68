#pragma once
// The times our cognitive program predicts for the two model kinds, in seconds, from the model's
// timing parameters and stimulus. The equations and default values are the cognitive
// architecture's published ones (sources in NOTES.md):
//
// - every step of a model is one production, taking the default action time (":dat", 50 ms);
// - a shift of visual attention takes ":visual-attention-latency" (85 ms), and encoding the
//   attended object takes T = K (-ln f) e^(k eps) (K = 6 ms, k = 0.4 per degree, f = 0.01, eps
//   the eccentricity in degrees); when encoding outlasts the eye-movement preparation (135 ms)
//   the eyes move (50 ms + 2 ms per degree) and encoding finishes at the fovea;
// - a read word is subvocalised at ":syllable-rate" (150 ms) per syllable of three letters,
//   while the eyes go on to the next word (the voice is one resource, the eyes another);
// - a movement is prepared at ":motor-feature-prep-time" (50 ms) per feature, started after
//   ":motor-initiation-time" and takes ":motor-burst-time" per key stroke; a pointer movement
//   takes max(":min-fitts-time", 0.1 s log2(D / W + 0.5)), D and W in degrees.
//
// Screen pixels become degrees of visual angle at 72 pixels per inch seen from 15 inches. The
// eyes and the pointer start at the top left corner of the screen.
#include "CognitiveModelFile.h"
#include "CopyPolicy.h"

class CognitiveTiming {
 public:
  explicit CognitiveTiming(const CognitiveModelFile& model);
  VANTOR_DEFAULT_COPY_AND_MOVE(CognitiveTiming);

  // The predicted time of the model's task; negative for a model of unknown kind.
  double Predict() const;
  // Reading the words in order, each fixated, encoded and subvocalised.
  double ReadingTime() const;
  // Finding the target, looking at it, pointing at it and clicking.
  double LocatingTime() const;

  // Degrees of visual angle of a distance in pixels.
  static double PixelsToDegrees(double pixels);
  // Time to attend to an object at an eccentricity (degrees) from the gaze; moved is set when
  // the eyes moved to it.
  double AttentionTime(double eccentricity, bool& moved) const;
  // Fitts' law time of a pointer movement over a distance to a target width, both in pixels.
  double PointingTime(double distance, double width) const;

 private:
  double m_dat;
  double m_attentionLatency;
  double m_syllableRate;
  double m_featurePrep;
  double m_initiation;
  double m_burst;
  double m_minFitts;
  CognitiveModelFile m_model;
};
