#pragma once
// One action of a task rule: when the rule's conditions hold, each of its results acts in list
// order. The type fixes which model objects the result acts on (its elements) and which numbers
// it holds (its parameters: durations in seconds, a state plus 0.5, positions, angles in
// radians); a DisplayMessage result also holds its message. The elements are not owned; each
// becomes a dependency parent of the result, so removing one removes the result and its rule
// drops it.
//
// Reading (CreateFromXml) never ends the process for a name that finds nothing: it sets the
// result's error flags and the scenario reader refuses the scenario with its own message.
//
// Acting (Act) works on the current simulation: its human (motions are queued in the human's
// motion manager and run in later updates; only ApplyPoseInstantly poses the human at once), its
// task manager (states, links, the arrow and the feedback text), its collision-avoidance manager,
// its scene objects, camera and wheelchair. Every act writes one log line that starts with
// "task action ", the quoted type text and ": ". A reach with collision avoidance that finds no
// path fails the current task with the feedback "Cannot find path to target!\n". A reach whose
// second parameter is a distance (m) rises on the toes (TipToeRise) when the arm alone leaves the
// hand farther than that from its target, and notes on the current task that it rose; planning is
// bounded by the IK iterations and the time limits of the collision-free searches. GraspMoveable
// closes the hand (element 0, "LeftHand" or "RightHand") on the moveable (element 1) with the
// human's grasp module; when the hand then holds it (GraspModule::HoldsObject), the closing pose
// is queued and the moveable is linked to the hand as AttachBoneToMoveable links it; otherwise
// nothing is queued or linked and the current task fails with the feedback "The hand cannot hold
// the <moveable>". A verb that
// moves a hand the user's walking aid holds (WalkingAid: the cane's hand; both hands on a walker
// while walking, or both at once) moves nothing and fails the current task with the aid's
// reason as its feedback; a pose that places a walker user stands the body back by the walker's
// depth.
//
// Numbered messages: fatal "0361" (SetElement with a null element), "0444" (SetMessage on a
// result that shows no message), "0486" (writing a result of a type that cannot be saved),
// "0683" (starting a tracker of an element that has none); and those of the modules a verb calls
// (for example "0326" when a chain's effector has no point of its name in the set).
#include <cstdint>
#include <fstream>
#include <string>

#include <xercesc/util/XercesDefs.hpp>

#include "Scene/SceneModelRuleEntry.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class DataConfiguration;
class TaskRule;
class TaskError;

class TaskRuleResult : public SceneModelRuleEntry {
 public:
  enum Type : std::int32_t {
    Type_DisplayMessage = 0,
    Type_SetTaskState = 1,
    Type_SetRuleState = 2,
    Type_MoveEndEffectorsToPoiSet = 3,
    Type_ApplyPoseInstantly = 4,
    Type_ApplyPose = 5,
    Type_FollowPoiSetPath = 6,
    Type_PerformGesture = 7,
    Type_AttachBoneToMoveable = 8,
    Type_DeAttachBoneFromMoveable = 9,
    Type_DeAttachAllMoveables = 10,
    Type_ReportFailure_CannotReach = 11,
    Type_ReportFailure_CannotPull = 12,
    Type_ReportFailure_CannotPush = 13,
    Type_TranslateBody_EndEffectorToPoiSet = 14,
    Type_SetCameraTransform = 15,
    Type_ApplySceneObjectConfiguration = 16,
    Type_SetHumanoid_AttachToWorld = 17,
    Type_DiscardAnyPendingMotionActions = 18,
    Type_WalkToTarget = 19,
    Type_DisableObjectDofChain = 20,
    Type_SetTrackerEnabled = 21,
    Type_WheelchairSetStart = 22,
    Type_WheelchairSetGoal = 23,
    Type_SetGaitTarget = 24,
    Type_GraspMoveable = 25,
    NumTypes = 26
  };
  // The texts stored in scenario files, indexed by Type.
  static const std::string s_vTypeToStr[NumTypes];
  // The type of the equal text; 26 (no type, NumTypes) for any other text.
  static Type ConverStrToType(const std::string& text);

  // No rule yet ("?_" + the type's text), elements null, parameters 0, message "ERROR".
  explicit TaskRuleResult(const Type& type);
  // A copy would hold the elements without being their dependant: their removal would not reach it.
  VANTOR_NO_COPY_NO_MOVE(TaskRuleResult);

  const Type& GetType() const { return m_type; }
  // A null element is the fatal error "0361".
  void SetElement(unsigned i, KestrumNode* element);
  // Parameter i, to read or to write (a slot beyond the type's count reads 0 and keeps nothing).
  double& GetParam(const unsigned& i) { return paramAt(i); }
  // Only a DisplayMessage result holds a message; any other is the fatal error "0444".
  void SetMessage(const std::string& message);
  const std::string& GetResultMessage() const { return m_message; }

  // A SetTaskState result that sets Succeeded (Failed).
  bool IsATaskSuccessStateResult();
  bool IsATaskFailureStateResult();

  // Reads a result element of a scenario file for the rule being built: the objects it names are
  // looked up in the current simulation, and whatever is missing or wrong is added to errors. Null
  // for an unknown type or a TranslateBody text without its "->"; otherwise the result, also when
  // errors were added (the caller discards it then). Logs the outcome.
  static TaskRuleResult* CreateFromXml(XERCES_CPP_NAMESPACE::DOMElement* element, TaskRule* rule,
                                       TaskError& errors);
  // A type that cannot be written to a file (TranslateBody_EndEffectorToPoiSet, which is for
  // debugging only) is the fatal error "0486"; writers ask before they open their file.
  void CheckCanBeSaved() const;
  // One self-closing result element at the given indentation, after CheckCanBeSaved.
  void SaveToXml(std::ofstream& out, unsigned tabs);

  // Performs the result when its rule applies its results, and logs what it did.
  virtual void Act();

  // Renews the name from the index (the scenario reader sets the index itself).
  using SceneModelRuleEntry::updateName;

 protected:
  std::string typeText() const override;

 private:
  // The numbers of elements and parameters the result's type holds.
  void getArraySizes(unsigned& elements, unsigned& params);
  template <class T>
  T* element(unsigned i) {
    return static_cast<T*>(GetElement(i));
  }
  // The verbs: each appends its description to the log text (the motion verbs that log in the
  // middle write the text themselves and leave it empty).
  void actMoveEndEffectorsToPoiSet(std::string& text);
  // Queues the avoidance path from start to goal; false when the search found none.
  bool queueCollisionFreePath(DataConfiguration* start, DataConfiguration* goal);
  void actApplyPose(std::string& text);
  void actApplyPoseInstantly(std::string& text);
  void actFollowPoiSetPath(std::string& text);
  void actPerformGesture(std::string& text);
  void actStateVerb(std::string& text);
  void actLinkVerb(std::string& text);
  void actGraspMoveable(std::string& text);
  void actReportFailure();
  void actSceneVerb(std::string& text);
  void actWheelchairVerb();
  void actSetTrackerEnabled();
  // Why the user's walking aid keeps the hands this verb moves from acting (a reach, a path to
  // follow, a gesture, a bone to attach); empty when they are free or the verb moves no hand.
  std::string walkingAidRefusal();

  Type m_type;
  std::string m_message;
};
