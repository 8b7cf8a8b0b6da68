#pragma once
// One walking style turned into poses: time series of leg angles (degrees, sampled over one gait
// cycle) are applied to the legs through the human's gait IK chains, one full-body frame per
// sample time. The cycle finds the frames where each swing starts and ends, the step length of
// each side, the foot point every frame pivots on, the frames of the left and the right step, and
// levels the cycle by the slope its pivots imply.
//
// The cycle owns its frames (a ring through their previous links), its drawing group and, until
// they are built, what it keeps for frames prepared to be built later; chains, analytic chains
// and the mapping set belong to the human. The gait module owns the cycles.
//
// Numbered messages (all fatal): "0601" a null chain, "0602" a null analytic chain, "0260"
// CreateCycleData(0), "0261" an input without samples on both sides of a time, "0262" a frame by
// time from a cycle without frames; editing: "0276" no frame of the own swing with the own foot in
// front (or own swing start not before its end), "0277" none of the other swing with the other
// foot in front, and an even filter window.
#include "CopyPolicy.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/Matrixd>
#include <osg/ref_ptr>

#include "Motion/Walk/GaitData.h"

class BoneIKChain;
class BoneIKChainAnalytic;
class DataConfiguration;
struct MappingSet;

class GaitCycle {
 public:
  // The third vector is not used by the cycle; right = front x up.
  GaitCycle(std::string name, MappingSet* mapping, const double* front, const double* up,
            const double* origin);
  // Working copy for editing: the source's name (the name argument is not used), chains, mapping,
  // vectors, swing data, step lengths and a deep copy of the frames; no samples, no step frames,
  // no analytic chains. The source must have frames.
  GaitCycle(std::string name, GaitCycle* source);
  // Diagnostic: reads the leg angles of a motion-capture file (AMC kind: frame numbers 1 to 5000,
  // each followed by 29 segment lines) and writes them as a tab-separated table to the file
  // `table` (nothing is written when it is empty). The cycle stays empty, without name.
  GaitCycle(std::string table, std::string file);
  // Owns its frames: a copy would delete them twice (the working-copy constructor copies).
  VANTOR_NO_COPY_NO_MOVE(GaitCycle);
  ~GaitCycle();

  const std::string& GetName() const { return m_name; }
  BoneIKChain* GetIKChain_both() const { return m_chainBoth; }
  BoneIKChain* GetIKChain_left() const { return m_chainLeft; }
  BoneIKChain* GetIKChain_right() const { return m_chainRight; }
  BoneIKChainAnalytic* GetIKChainAnalytic(bool left) const {
    return left ? m_analyticLeft : m_analyticRight;
  }
  double* GetVecFront() { return m_front; }
  double* GetVecUp() { return m_up; }
  double* GetVecRight() { return m_right; }
  GaitData* GetCycleData(unsigned index) const { return m_frames[index]; }
  unsigned GetNumCycleData() const { return static_cast<unsigned>(m_frames.size()); }
  unsigned GetNumStepData(GaitData::Side side) const {
    return static_cast<unsigned>(m_stepFrames[side].size());
  }
  GaitData* GetStepFrame(GaitData::Side side, unsigned i) const { return m_stepFrames[side][i]; }
  unsigned GetIdxSwingStart(bool left) const { return m_swingIdx[left ? 0 : 2]; }
  unsigned GetIdxSwingEnd(bool left) const { return m_swingIdx[left ? 1 : 3]; }
  double GetStepLength(GaitData::Side side) const { return m_stepLength[side]; }
  double GetStepLength(bool left) const { return m_stepLength[left ? 0 : 1]; }
  osg::Group* GetOsgRepresentation() const { return m_representation.get(); }

  // Stores the chains and locks every non-sagittal DoF of them ("0601" for a null chain).
  void SetLegIKChains(BoneIKChain* both, BoneIKChain* left, BoneIKChain* right);
  // Stores the analytic leg chains ("0602" for a null one).
  void SetLegIKChains(BoneIKChainAnalytic* left, BoneIKChainAnalytic* right);
  // The input samples in the order added.
  unsigned GetNumInputData() const { return static_cast<unsigned>(m_inputTimes.size()); }
  double GetInputTime(unsigned i) const { return m_inputTimes[i]; }
  double GetInputValue(unsigned i) const { return m_inputValues[i]; }
  void SetSwingTimes(double leftStart, double leftEnd, double rightStart, double rightEnd);
  // One input sample: time as a fraction of the cycle, value in degrees.
  void AddData(double time, std::string name, double value);
  // numData comma-separated values of one input from a text file, timed from `delay` on; false
  // when the file cannot be opened, holds fewer values or a value that is not a finite number
  // (warning "0891"; the values before it are kept).
  bool AddDataFromFile(std::string file, std::string name, unsigned numData, double delay);
  // Builds the frames and everything derived from them ("0260" for 0, "0261") from the human's
  // current pose, through the both-legs chain.
  void CreateCycleData(unsigned numSamples);
  // The same frames, built later: the inputs are checked and sampled now ("0260", "0261"); the
  // frames, made when BuildPendingCycleData is first called, are those CreateCycleData would make
  // now, from this pose of the human (copied) and the both-legs chain placed at `root` (its
  // GetRootMatrixFromBones now). They are made on a copy of the chain, so neither the chains nor
  // the human change then. A chain not built from a description builds at once.
  void PrepareCycleData(unsigned numSamples, DataConfiguration* humanPose,
                        const osg::Matrixd& root);
  bool IsCycleDataPending() const { return m_pending != nullptr; }
  // Builds the frames PrepareCycleData set aside; nothing when none are pending.
  void BuildPendingCycleData();

  // The frame whose cycle time is nearest ("0262" without frames).
  GaitData* GetCycleData(double time) const;
  unsigned GetNearestCycleDataIdx(DataConfiguration* pose);
  // The pose at a phase in [0, 1) of one side's step, into `out`.
  void GetStepData(const GaitData::Side& side, const double& phase, GaitData* out) const;
  // First frame after a pivot change onto the toes of that side; all bits set when none.
  unsigned GetPivotStart(bool left) const;
  // c within the cyclic region [a, b] (indices modulo the number of frames).
  bool IsIdxInsideRegion(unsigned a, unsigned b, unsigned c) const;
  void GetPivotProgressVector(unsigned first, unsigned last, double* out) const;
  double GetStepElevation(bool left) const;
  // Slope angle implied by the pivots, radians, positive when they climb.
  double FindDeclination_simplistic() const;
  osg::ref_ptr<osg::Group> CreateDrawing() const;

  // Editing (GaitCycleEditing.cpp). Frame i of k is blended toward the target at (i + 1)/(k + 1).
  static void CorrectDiscontinuity(std::vector<GaitData*>& frames, GaitData* target);
  // Every frame takes the limits of the joints it shares with `limits`; step lengths re-measured.
  void ApplyLimitsToData(DataConfiguration* limits);
  // Scales one side's step in the frames, the change rising from the passing point to the heel
  // strike and falling back by the other foot's passing; the stored step lengths stay. Factor 1
  // does nothing.
  void ChangeStepLength(const GaitData::Side& side, double factor);
  // The same change (factor capped at 1) on new copies of one step's frames, which the caller
  // owns; first and last receive the cycle range the copies stand for. The cycle's frames of that
  // range are still smoothed.
  std::deque<GaitData*> GenerateSmallerStepData(bool left, double factor, unsigned& first,
                                                unsigned& last);
  // Random offsets of magnitude minimum..maximum (absolute values), random sign, on the angles of
  // frames first..last, clamped into the limits; uses the library's generator (SimRandom).
  void AddNoise(std::vector<GaitData::GaitAngle>& angles, int first, int last, double minimum,
                double maximum);
  // A bell of the amplitude over frames first..last added to the angles, clamped.
  void AddGaussianPulse(std::vector<GaitData::GaitAngle>& angles, int first, int last,
                        double amplitude);
  // Moving median (type 0) or average (type 1) of the angles over frames first..last with an odd
  // window ("0277" for an even one); ranges may wrap past the last frame.
  void ApplyFilter(std::vector<GaitData::GaitAngle>& angles, int first, int last, unsigned type,
                   unsigned window);
  // Blends an outside pose into the cycle: frames start.. toward their own pose, frames ..start
  // back from it.
  void InjectDataToCycle_dataMix(GaitData* data, unsigned start, unsigned count, unsigned n);
  // The same, blending toward the pose frame start - n had before.
  void InjectDataToCycle_firstLastInterpolation(GaitData* data, unsigned start, unsigned count,
                                                unsigned n);

 private:
  // The input values (degrees) at each sample time, one row per time from 0 by 1/numSamples up
  // to 1, one column per input name in first-seen order.
  struct Samples {
    std::vector<std::string> names;
    std::vector<double> times;
    std::vector<std::vector<double>> values;
  };
  // What PrepareCycleData keeps for the frames to come.
  struct PendingFrames {
    Samples samples;
    std::unique_ptr<DataConfiguration> humanPose;
    osg::Matrixd root;
  };
  Samples sampleInputs(unsigned numSamples) const;
  // The frames from the samples: the chain first takes the human's pose, then each sample's
  // mapped angles; everything derived from the frames follows.
  void buildFrames(const Samples& samples, BoneIKChain* chain, DataConfiguration* humanPose);
  unsigned getTimeNearestCycleDataIdx(double time) const;
  // Over the inputs given (the indices of one name's inputs, in input order): the one nearest
  // to time t (the last of equals, none beyond 1 away) and, when asked, the nearest on the other
  // side of t; -1 for none.
  void getTimeNearestDataInputIdx(const std::vector<unsigned>& inputs, double t, int& nearest,
                                  int* other) const;
  // The value at time t interpolated between those two inputs.
  double computeSpecificTimeData(double t, const std::vector<unsigned>& inputs) const;
  void assignPivotBases();
  void assignStepFrames();
  void assignPivotRange(unsigned from, unsigned to, GaitData::PointType pivot);
  void lockLegChain(BoneIKChain* chain);
  void relinkRing();
  unsigned wrap(unsigned i) const { return i % GetNumCycleData(); }
  // The frame at any index taken modulo the number of frames.
  GaitData* frameAt(long index) const;
  std::deque<GaitData*> changeStepLength(bool left, double factor, bool copies, unsigned& first,
                                         unsigned& last);
  // Among frames from..to-1 with that foot in front, the one with the shortest step; -1 if none.
  long shortestStepWithFootInFront(long from, long to, bool left) const;
  void applyFilterToSagittalAngles(int first, int last, unsigned type, unsigned window);
  // The angle's values of frames first - pad .. last + pad.
  std::vector<double> createAngleSequence(GaitData::GaitAngle angle, int first, int last,
                                          unsigned pad) const;
  // Raises the free foot of every frame where it lies below the pivot.
  void correctFloorPenetration();
  void getCycleMinMaxSagittalAngles(double* minima, double* maxima, unsigned first,
                                    unsigned last) const;
  // The longest step among the frames where the left foot is (left) or is not in front; 0 when
  // there is none. Its frame index goes to `index` when given.
  double estimateStep(bool left, unsigned* index) const;
  // Levelling by keyframes: the slope measured at the four swing events, run linearly over the
  // four phases between them and turned into each frame's base rotation.
  void correctDeclination_angleInterpolation();
  // The motion-capture reader's last step: the both-legs chain of the simulation's human takes
  // the human's pose, and a working copy of its pose takes the left-leg angles frame by frame.
  void poseLeftLegFromCapture(const std::vector<std::array<double, 12>>& frames, unsigned count);

  std::string m_name;
  BoneIKChain* m_chainBoth = nullptr;
  BoneIKChain* m_chainLeft = nullptr;
  BoneIKChain* m_chainRight = nullptr;
  BoneIKChainAnalytic* m_analyticLeft = nullptr;
  BoneIKChainAnalytic* m_analyticRight = nullptr;
  MappingSet* m_mapping;
  double m_front[3];
  double m_up[3];
  double m_right[3];
  std::vector<double> m_inputTimes;
  std::vector<std::string> m_inputNames;
  std::vector<double> m_inputValues;
  double m_swingTimes[4] = {0, 0, 0, 0};
  std::vector<GaitData*> m_frames;
  unsigned m_swingIdx[4];
  double m_stepLength[2] = {0, 0};
  std::vector<GaitData*> m_stepFrames[2];
  osg::ref_ptr<osg::Group> m_representation;
  std::unique_ptr<PendingFrames> m_pending;
};
