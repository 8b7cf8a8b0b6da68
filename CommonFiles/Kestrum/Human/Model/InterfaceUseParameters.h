#pragma once
// The virtual user's parameters for operating a desktop interface, as the user-model file's
// "dexterity" element gives them: six values of the human transfer function ("tau", "wN", "wZ",
// "wP", "csi", "rms") followed by the two Fitts'-law coefficients ("A" in seconds, "B" in seconds
// per bit). The user-model reader fills one of these per human; the interface-use simulation
// (mouse paths, events) reads it. A plain value; raises no message.
//
// wZ is the number of Bezier control points of a generated mouse path and is a whole number
// (the reader rounds it); wP is the lateral spread of the control points as a fraction of the
// movement distance.
#include "CopyPolicy.h"

struct InterfaceUseParameters {
  enum HTF { HTF_Tau = 0, HTF_WN = 1, HTF_WZ = 2, HTF_WP = 3, HTF_Csi = 4, HTF_Rms = 5 };
  enum FITTS { FITTS_A = 0, FITTS_B = 1 };
  static constexpr int kNumHTF = 6;
  static constexpr int kNumFitts = 2;

  InterfaceUseParameters() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(InterfaceUseParameters);

  // Entry i (0..5) of the transfer function; indices outside give 0 and are not stored.
  double GetGUIParam_HTF(int i) const { return i >= 0 && i < kNumHTF ? htf[i] : 0.0; }
  void SetGUIParam_HTF(int i, double value) {
    if (i >= 0 && i < kNumHTF) htf[i] = value;
  }
  // Entry i (0 A, 1 B) of Fitts' law; indices outside give 0 and are not stored.
  double GetGUIParam_FITTS(int i) const { return i >= 0 && i < kNumFitts ? fitts[i] : 0.0; }
  void SetGUIParam_FITTS(int i, double value) {
    if (i >= 0 && i < kNumFitts) fitts[i] = value;
  }

  double htf[kNumHTF] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  double fitts[kNumFitts] = {0.0, 0.0};
};
