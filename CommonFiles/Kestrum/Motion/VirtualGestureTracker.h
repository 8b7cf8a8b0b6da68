#pragma once
// Follows the end effectors of one of the virtual human's inverse-kinematics chains while the
// human performs a gesture, records their paths against the global time, and compares the
// performed path with the gesture's ideal one through the timed-path distance. Timed-motion
// events switch its recording (the event flag) on and off.
#include "CopyPolicy.h"

#include <memory>
#include <string>
#include <vector>

#include "Body/DataKinematicEventTarget.h"
#include "Foundation/SimTimePath.h"

class BoneIKChain;
class SimPath;

namespace GestureRecognition {

class VirtualCamera;
class VirtualGesture;

class VirtualGestureTracker : public DataKinematicEventTarget {
 public:
  // The ideal paths are the gesture's paths in the scene, one point per simulation time step
  // (key poses about one second apart); one empty real path per chain effector. The gesture must
  // have one poi per effector ("0706").
  VirtualGestureTracker(VirtualCamera* camera, VirtualGesture* gesture, BoneIKChain* chain);
  // Copies share the paths with their source; the last of them deletes the paths.
  VANTOR_DEFAULT_COPY_AND_MOVE(VirtualGestureTracker);
  ~VirtualGestureTracker() override = default;

  void Start() { m_bActive = true; }
  void Stop() { m_bActive = false; }
  // Recording on (Start) or off (Stop).
  void SetEventFlag(bool on) override { m_bActive = on; }
  // While active: records the global time and the position of every effector.
  void Update();
  // Per-point distances of the first effector's performed path from the first poi's ideal path,
  // both starting at time 0 (and mapped onto 0..1 when normalize is set); times receives a time
  // for each distance.
  std::vector<double> GetPathDeviation(const SimTimePath::DistType& type, const bool& normalize,
                                       std::vector<double>& times);

  VirtualGesture* GetGesture() { return m_gesture; }
  BoneIKChain* GetIKChain() { return m_chain; }
  const std::string& GetUserModelStr() const { return m_userModel; }
  void SetUserModelStr(const std::string& text) { m_userModel = text; }
  const std::vector<SimPath*>& GetIdealPathsVector() const { return m_vIdealPaths; }
  const std::vector<SimPath*>& GetRealPathsVector() const { return m_vRealPaths; }
  bool IsActive() const { return m_bActive; }

 private:
  // Deletes the paths of both lists when the last tracker sharing them goes.
  struct PathOwner {
    std::vector<SimPath*> paths;
    ~PathOwner();
  };

  VirtualGesture* m_gesture;
  BoneIKChain* m_chain;
  bool m_bActive;
  std::string m_userModel;
  std::vector<double> m_vIdealTimes;
  std::vector<double> m_vRealTimes;
  std::vector<SimPath*> m_vRealPaths;
  std::vector<SimPath*> m_vIdealPaths;
  std::shared_ptr<PathOwner> m_pathOwner;
};

}  // namespace GestureRecognition
