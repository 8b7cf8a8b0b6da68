// The motion verbs of a task rule result: they compute target poses of the virtual human and
// queue them as timed motions in its motion manager (ApplyPoseInstantly poses it at once). Every
// first target starts one time step after now; durations are the result's parameters.
#include <algorithm>
#include <deque>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/MatrixTransform>

#include "Body/Bone.h"
#include "Body/BoneGeometry.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataKinematic.h"
#include "Body/DataKinematicEvent.h"
#include "Body/DataKinematicSequence.h"
#include "Body/DataPredefined.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimPath.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/LookAtModule.h"
#include "Human/Model/MotionManager.h"
#include "Human/Model/WalkingAid.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Motion/IK/TipToeRise.h"
#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "Motion/VirtualGestureTracker.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/VirtualCamera.h"
#include "Scene/VirtualGesture.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRuleResult.h"
#include "Simulation/WheelchairUser.h"

namespace {

using GestureRecognition::VirtualCamera;
using GestureRecognition::VirtualGesture;
using GestureRecognition::VirtualGestureTracker;

// Node mask of the planning drawings in the temporary group.
const unsigned kPlanningDrawingMask = 0x10000;

std::string quotedMotionName(const std::string& name) { return "\"" + name + "\""; }

std::string motionNumber(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The speed profile of a reaching motion at this simulation level: constant when kinematic, a
// narrow bell through the motors; other levels choose none.
void setReachVelocity(DataKinematic* target) {
  const int level = KestrumObject::GetSimulationLevel();
  if (level == 1) target->SetPreferredVelocityType(DataKinematic::VelocityConstant);
  if (level == 2) target->SetPreferredVelocityType(DataKinematic::VelocityBellNarrow);
}

// A timed target alone in an unnamed sequence without delays.
DataKinematicSequence* singleTargetSequence(DataKinematic* target, const char* id = "") {
  return new DataKinematicSequence(id, target, 0.0, 0.0);
}

// The look-at module stops looking; its target marker is hidden.
void stopLooking(HumanModel* human) {
  if (LookAtModule* look = human->GetLookAtModule()) look->SetTarget(nullptr);
}

void lookAt(HumanModel* human, const double* point) {
  if (LookAtModule* look = human->GetLookAtModule()) look->SetTarget(point);
}

// With extra debug elements: a small sphere at every raw point of the paths.
void drawRawPoints(const std::vector<SimPath*>& paths, osg::Group* group) {
  if (!KestrumObject::GetShowExtraDebugElements()) return;
  for (SimPath* path : paths)
    for (unsigned i = 0; i < path->GetNumRawPoints(); ++i) {
      const double* p = path->GetRawPoint(i);
      group->addChild(OSGShapeCreator::CreateOSGSphere("", osg::Vec3d(p[0], p[1], p[2]), 0.005,
                                                       osg::Vec4d(1, 1, 0, 1))
                          .get());
    }
}

// A deep copy of the human's pose as it stands, placed where its root bone is.
std::unique_ptr<DataConfiguration> standingPose(HumanModel* human) {
  std::unique_ptr<DataConfiguration> pose(
      new DataConfiguration(human->GetJointManager()->GetDataConfiguration()));
  Bone* root = human->GetBoneManager()->GetBoneRoot();
  const double* p = root->GetPosAbs();
  pose->SetPosAbs(osg::Vec3d(p[0], p[1], p[2]));
  pose->SetQuatAbs(root->GetQuatAbs());
  pose->SetIgnoreGlobalTransform(false);
  return pose;
}

// The centre of mass of the human in a pose, without placing the human: each body keeps its place
// in its parent joint's frame (the root body in the base's), as the human stands in `standing`.
class PoseCentreOfMass {
 public:
  PoseCentreOfMass(HumanModel* human, DataConfiguration* standing) {
    standing->UpdateLocalTransforms();
    standing->UpdateGlobalTransforms();
    BoneManager* bones = human->GetBoneManager();
    for (int id = 0; id < Bone::NumBones; ++id) {
      Bone* bone = bones->GetBone(static_cast<Bone::BID>(id));
      if (!bone || !bone->GetOdeBody()) continue;
      dMass mass;
      dBodyGetMass(bone->GetOdeBody(), &mass);
      const dReal* p = dBodyGetPosition(bone->GetOdeBody());
      Part part;
      part.joint = bone->GetParent() ? bone->GetParent()->GetData()->GetName() : std::string();
      part.mass = mass.mass;
      const osg::Matrixd frame = frameOf(standing, part.joint);
      part.place = osg::Vec3d(p[0], p[1], p[2]) * osg::Matrixd::inverse(frame);
      if (!part.joint.empty() && !standing->GetJointData(part.joint)) continue;
      m_parts.push_back(part);
      m_mass += part.mass;
    }
  }
  osg::Vec3d operator()(DataConfiguration* pose) const {
    osg::Vec3d sum;
    for (const Part& part : m_parts) sum += part.place * frameOf(pose, part.joint) * part.mass;
    return m_mass > 0.0 ? sum / m_mass : sum;
  }

 private:
  struct Part {
    std::string joint;
    double mass = 0.0;
    osg::Vec3d place;
  };
  static osg::Matrixd frameOf(DataConfiguration* pose, const std::string& joint) {
    if (!joint.empty())
      if (DataJoint* data = pose->GetJointData(joint)) return data->GetGlobalTransform();
    return osg::Matrixd::rotate(pose->GetQuatAbs()) * osg::Matrixd::translate(pose->GetPosAbs());
  }
  std::vector<Part> m_parts;
  double m_mass = 0.0;
};

// The root matrix of the chain with the body in `raised` rather than in `standing`, where it
// stands now: the frame the chain's root hangs from moves with the joint of its parent body (the
// base for the root body).
osg::Matrixd raisedRootMatrix(HumanModel* human, BoneIKChain* chain, DataConfiguration* standing,
                              DataConfiguration* raised) {
  std::string frame;
  if (BoneJoint* root = human->GetJointManager()->GetJoint(chain->GetRoot()->GetName()))
    if (Bone* parent = root->GetBoneParent())
      if (BoneJoint* above = parent->GetParent()) frame = above->GetData()->GetName();
  const auto frameOf = [&frame](DataConfiguration* pose) {
    if (!frame.empty())
      if (DataJoint* joint = pose->GetJointData(frame)) return joint->GetGlobalTransform();
    return osg::Matrixd::rotate(pose->GetQuatAbs()) * osg::Matrixd::translate(pose->GetPosAbs());
  };
  return chain->GetRootMatrixFromBones() * osg::Matrixd::inverse(frameOf(standing)) *
         frameOf(raised);
}

bool isFootJoint(const std::string& name) {
  const auto endsWith = [&name](const std::string& end) {
    return name.size() >= end.size() &&
           name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  return endsWith("Ankle_joint") || endsWith("Toe_joint");
}

// The rise onto the toes, queued beside the arm's motion over the same time: the feet and the
// body's base go from the standing pose to the raised one in short motions one after another, as
// a motion places the base only at its first step.
void queueRise(HumanModel* human, DataConfiguration* standing, DataConfiguration* raised,
               double start, double duration) {
  const double step = KestrumObject::GetGlobalTimeStep();
  const unsigned steps = std::max(1u, std::min(10u, static_cast<unsigned>(duration / step)));
  for (unsigned k = 1; k <= steps; ++k) {
    const double f = static_cast<double>(k) / steps;
    DataConfiguration pose(raised);
    for (unsigned j = 0; j < pose.GetNumJoints(); ++j) {
      DataJoint* joint = pose.GetJointData(j);
      DataJoint* from = standing->GetJointData(joint->GetName());
      if (!from || !isFootJoint(joint->GetName())) {
        joint->SetHumanModelIgnore(true);
        continue;
      }
      joint->SetHumanModelIgnore(false);
      for (unsigned d = 0; d < joint->GetNumDofEuler(); ++d) {
        DataDof* dof = joint->GetDof(d);
        DataDof* first = from->GetDof(d);
        if (dof && first)
          dof->SetAngle(first->GetAngle() + f * (dof->GetAngle() - first->GetAngle()));
      }
    }
    pose.SetPosAbs(standing->GetPosAbs() * (1.0 - f) + raised->GetPosAbs() * f);
    osg::Quat turn;
    turn.slerp(f, standing->GetQuatAbs(), raised->GetQuatAbs());
    pose.SetQuatAbs(turn);
    pose.SetIgnoreGlobalTransform(false);
    pose.UpdateLocalTransforms();
    auto* target = new DataKinematic(&pose, start + (k - 1) * duration / steps, duration / steps);
    human->GetMotionManager()->AddKinematicSequence(singleTargetSequence(target));
  }
}

template <class T>
void deleteAll(std::vector<T*>& items) {
  for (T* item : items) delete item;
  items.clear();
}

}  // namespace

void TaskRuleResult::actMoveEndEffectorsToPoiSet(std::string& text) {
  HumanModel* human = m_simulationPtr->GetHumanModel();
  BoneIKChain* chain = element<BoneIKChain>(0);
  ObjectPoiSet* set = element<ObjectPoiSet>(1);
  DataConfiguration* current = human->GetJointManager()->GetDataConfiguration();
  human->GetBoneManager()->SetGeometryMode(BoneGeometry::ModeDetached);
  text += "moving ik-chain " + quotedMotionName(chain->GetName()) + " to poiset " +
          quotedMotionName(set->GetName());

  chain->ApplyConfiguration(current);
  chain->MoveTargetsToEndEffectors();
  DataConfiguration* start = new DataConfiguration(chain->GetConfiguration());
  const bool avoid = KestrumObject::GetParam(KestrumObject::SP_CollisionAvoidance) > 0.5;
  CollisionAvoidanceManager* planner = m_simulationPtr->GetCollisionManager();
  if (avoid) {
    std::cout << "\tA:";
    planner->MakeCollisionFreeData(start, 1000, 1.0, 0.1, 2.0);
    human->ApplyConfiguration(start);
  }

  chain->ApplyConfiguration(current);
  chain->SetTarget(set);
  if (set->GetNumPois() > 0) {
    ObjectPoi* first = set->GetPoi(0u);
    const double* target = first->GetPosAbsPtr();
    // A set may hold points no effector aims at: then no arrow, but the gaze still follows.
    if (BoneIKChainNode* node = chain->GetNode(first->GetName())) {
      double from[3];
      node->GetEffectorPosAbs(from);
      m_simulationPtr->GetTaskManager()->SetTaskArrow(from, target);
    }
    lookAt(human, target);
  }
  double bestDistance = chain->ComputeIK(100000, 0.0001, false);
  // Whether to rise is the hand's own question: the distance of the effector that aims at the
  // set's first point (the palm), not the mean over the chain's effectors, which a palm's
  // look-at effector would take part in.
  BoneIKChainNode* hand =
      set->GetNumPois() > 0 ? chain->GetNode(set->GetPoi(0u)->GetName()) : nullptr;
  auto handDistance = [hand, set](double whole) {
    if (!hand) return whole;
    double at[3];
    hand->GetEffectorPosAbs(at);
    return SimMath::GetDistance3D(at, set->GetPoi(0u)->GetPosAbsPtr());
  };

  // An arm that falls short of a reach that may rise on the toes reaches again from the toes,
  // when the user's ankles, toes and balance let the body rise and the hand comes nearer. A user
  // who gets about with an aid does not rise: the cane, the walker or the chair is what keeps
  // their balance. Only the kinematic level places the body: through the motors the base is never
  // placed, so there the reach stays flat-footed.
  std::unique_ptr<DataConfiguration> standing, raised;
  const double toes = GetParam(1);
  const double flatHand = handDistance(bestDistance);
  if (toes > 0.0 && flatHand > toes && KestrumObject::GetSimulationLevel() == 1 &&
      human->GetPerson().GetMobilityAid() == UserModelPerson::MobilityAid::None) {
    standing = standingPose(human);
    raised.reset(new DataConfiguration(standing.get()));
    const PoseCentreOfMass centreOfMass(human, standing.get());
    const TipToeRise rise([&centreOfMass](DataConfiguration* pose) { return centreOfMass(pose); },
                          TipToeRise::PublishedRise(), TipToeRise::BalanceMargin());
    double onToes = bestDistance;
    double onToesHand = flatHand;
    // The flat reach as the arm found it, to go back to where the rise does not help.
    const std::unique_ptr<DataConfiguration> flat(new DataConfiguration(chain->GetConfiguration()));
    if (rise.Raise(raised.get()) > 0.0) {
      // The chain reaches from the raised body's frame; the human itself is not moved, so that a
      // user whom the rise does not help goes on exactly as before.
      raised->UpdateLocalTransforms();
      raised->UpdateGlobalTransforms();
      const osg::Matrixd root = raisedRootMatrix(human, chain, standing.get(), raised.get());
      chain->SetFixedRootMatrix(&root);
      chain->ApplyConfiguration(raised.get());
      chain->SetTarget(set);
      onToes = chain->ComputeIK(100000, 0.0001, false);
      onToesHand = handDistance(onToes);
      chain->SetFixedRootMatrix(nullptr);
    }
    if (onToesHand < flatHand) {
      bestDistance = onToes;
      if (Task* task = m_simulationPtr->GetTaskManager()->GetCurrentTask())
        task->SetRoseOnToes(true);
    } else {
      // Nothing gained: the reach stays flat-footed, as the arm first found it.
      raised.reset();
      chain->ApplyConfiguration(flat.get());
      chain->SetTarget(set);
    }
  }
  const double reachStart = m_globalTime + GetGlobalTimeStep();

  if (!avoid) {
    auto* target = new DataKinematic(chain->GetConfiguration(), m_globalTime + GetGlobalTimeStep(),
                                     GetParam(0));
    setReachVelocity(target);
    human->GetMotionManager()->AddKinematicSequence(
        singleTargetSequence(target, "MoveEndEffectorsToPoiSet"));
    if (raised) queueRise(human, standing.get(), raised.get(), reachStart, GetParam(0));
  } else {
    DataConfiguration* goal = new DataConfiguration(chain->GetConfiguration());
    std::cout << "\tB:";
    planner->MakeCollisionFreeData(goal, 5000, 1.0, bestDistance, 2.0);
    for (DataConfiguration* pose : {start, goal}) {
      osg::ref_ptr<osg::MatrixTransform> drawing = pose->CreateDrawing(
          pose == start ? osg::Vec4d(0, 1, 0, 1) : osg::Vec4d(1, 0, 0, 1), 0.01);
      drawing->setNodeMask(kPlanningDrawingMask);
      m_simulationPtr->GetOsgTmp()->addChild(drawing.get());
    }
    if (!queueCollisionFreePath(start, goal)) {
      TaskManager* manager = m_simulationPtr->GetTaskManager();
      manager->SetCurrentFeedback("Cannot find path to target!\n");
      if (Task* task = manager->GetCurrentTask()) task->SetCurrentState(Task::Failed);
    } else if (raised) {
      queueRise(human, standing.get(), raised.get(), reachStart, GetParam(0));
    }
    delete goal;
  }
  delete start;
  human->GetBoneManager()->SetGeometryMode(BoneGeometry::ModeAttached);
}

bool TaskRuleResult::queueCollisionFreePath(DataConfiguration* start, DataConfiguration* goal) {
  CollisionAvoidanceManager* planner = m_simulationPtr->GetCollisionManager();
  std::deque<DataConfiguration*> path = planner->ComputePath_RapidlyExploringTree_2(start, goal);
  planner->OptimizePath_UsingConfigurationGraph(path);
  planner->OptimizePath_UsingExtrapolation(path);
  if (KestrumObject::GetShowExtraDebugElements())
    for (std::size_t i = 0; i < path.size(); ++i) {
      const double f = path.size() > 1 ? static_cast<double>(i) / (path.size() - 1) : 0.0;
      m_simulationPtr->GetOsgTmp()->addChild(
          path[i]->CreateDrawing(osg::Vec4d(f, 0.2, 1.0 - f, 1), 0.01).get());
    }
  const bool found = path.size() > 1;
  if (found) {
    const std::vector<double> shares =
        planner->GetPathTimeDistribution(path, DataConfiguration::DifferenceMetric(0), nullptr);
    double t = m_globalTime + GetGlobalTimeStep();
    for (std::size_t i = 1; i < path.size(); ++i) {
      const double duration = GetParam(0) * shares[i - 1];
      auto* target = new DataKinematic(path[i], t, duration);
      setReachVelocity(target);
      m_simulationPtr->GetHumanModel()->GetMotionManager()->AddKinematicSequence(
          singleTargetSequence(target));
      t += duration;
    }
  }
  for (DataConfiguration* pose : path) delete pose;
  return found;
}

void TaskRuleResult::actApplyPoseInstantly(std::string& text) {
  HumanModel* human = m_simulationPtr->GetHumanModel();
  DataPredefined* pose = element<DataPredefined>(0);
  stopLooking(human);
  text += " applying pose " + quotedMotionName(pose->GetName()) + " (dt=0sec)";
  const double* root = human->GetBoneManager()->GetBoneRoot()->GetPosAbs();
  const double rootBefore[3] = {root[0], root[1], root[2]};
  const double back = WalkingAid(human->GetPerson().GetMobilityAid()).GetStandBack();
  if (back > 0.0 && !pose->GetIgnoreGlobalTransform()) {
    // The pose places the body at a task's place: a walker user stands inside the frame, whose
    // front is where the body would stand, so the body stands back by the frame's depth (the
    // human faces along its root's local -y axis).
    DataConfiguration placed(static_cast<DataConfiguration*>(pose));
    osg::Vec3d facing = placed.GetQuatAbs() * osg::Vec3d(0.0, -1.0, 0.0);
    facing.z() = 0.0;
    if (facing.normalize() > 0.0) placed.SetPosAbs(placed.GetPosAbs() - facing * back);
    human->ApplyConfiguration(&placed);
  } else {
    human->ApplyConfiguration(pose);
  }
  // A seated human stays in the chair: a pose's base places the chair, its legs give way to the
  // seat's.
  if (WheelchairUser::IsSeated(*m_simulationPtr))
    WheelchairUser::KeepSeatedAfterPose(*m_simulationPtr, rootBefore);
  human->Update();
}

void TaskRuleResult::actApplyPose(std::string& text) {
  HumanModel* human = m_simulationPtr->GetHumanModel();
  DataPredefined* pose = element<DataPredefined>(0);
  m_simulationPtr->GetTaskManager()->SetTaskArrow(nullptr, nullptr);
  stopLooking(human);
  text += " applying pose " + quotedMotionName(pose->GetName()) +
          " (dt=" + motionNumber(GetParam(0)) + "sec)";
  DataConfiguration* current = human->GetJointManager()->GetDataConfiguration();
  auto* target = new DataKinematic(pose, m_globalTime + GetGlobalTimeStep(), GetParam(0));
  target->SetIgnoreGlobalTransform(true);
  target->SetIgnoredAnglesFrom(current);
  target->SetCommonLimitsFrom(current);
  target->FixOutOfLimits();
  target->SetPreferredVelocityType(DataKinematic::VelocityBellNarrow);
  human->GetMotionManager()->AddKinematicSequence(singleTargetSequence(target));
}

void TaskRuleResult::actFollowPoiSetPath(std::string& text) {
  HumanModel* human = m_simulationPtr->GetHumanModel();
  BoneIKChain* chain = element<BoneIKChain>(0);
  ObjectPoiSet* set = element<ObjectPoiSet>(1);
  ObjectDofChain* dofs = element<ObjectDofChain>(2);
  ObjectConfiguration* goal = element<ObjectConfiguration>(3);
  text += " ik-chain " + quotedMotionName(chain->GetName()) + " to follow poiset " +
          quotedMotionName(set->GetName()) + ", until configuration \"" + dofs->GetName() + "->" +
          goal->GetNodeName() + "\"\n";
  SimLog(text);
  text.clear();

  ObjectConfiguration* start = dofs->CreateConfiguration();
  std::vector<ObjectConfiguration*> configurations =
      dofs->CreateLinearInterpolationSet(start, goal, 0.001, 0.008726646259971648);
  std::cout << configurations.size() << "\n";
  std::vector<SimPath*> paths = dofs->CreatePoiSetRawPaths(configurations, set);
  if (!paths.empty() && paths[0]->GetNumRawPoints() > 0) {
    double* last = paths[0]->GetEndInput();
    m_simulationPtr->GetTaskManager()->SetTaskArrow(paths[0]->GetStartInput(), last);
    lookAt(human, last);
  }
  drawRawPoints(paths, m_simulationPtr->GetOsgTmp());

  chain->ApplyConfiguration(human->GetJointManager()->GetDataConfiguration());
  std::vector<DataConfiguration*> poses = chain->ComputePathConfigurations(paths, false);
  std::vector<DataKinematic*> targets;
  const double share = poses.empty() ? 0.0 : GetParam(0) / poses.size();
  double t = m_globalTime + GetGlobalTimeStep();
  for (DataConfiguration* pose : poses) {
    auto* target = new DataKinematic(pose, t, share);
    target->SetPreferredVelocityType(DataKinematic::VelocityConstant);
    targets.push_back(target);
    t += share;
  }
  human->GetMotionManager()->AddKinematicSequence(new DataKinematicSequence("", targets));

  delete start;
  deleteAll(configurations);
  deleteAll(paths);
  deleteAll(poses);
}

void TaskRuleResult::actPerformGesture(std::string& text) {
  HumanModel* human = m_simulationPtr->GetHumanModel();
  osg::Group* drawings = m_simulationPtr->GetOsgTmp();
  VirtualCamera* camera = element<VirtualCamera>(0);
  VirtualGesture* gesture = element<VirtualGesture>(1);
  BoneIKChain* chain = element<BoneIKChain>(2);
  const double approach = GetParam(0);
  const double duration = GetParam(1);
  text += " ik-chain " + quotedMotionName(chain->GetName()) + " to perform gesture " +
          quotedMotionName(gesture->GetName()) + " in " + motionNumber(duration) + "sec.\n";
  SimLog(text);
  text.clear();

  for (unsigned i = 0; i < camera->GetNumGestures(); ++i)
    camera->GetGesture(i)->GetOsgGraphics()->setNodeMask(0);
  gesture->GetOsgGraphics()->setNodeMask(~0u);

  std::vector<SimPath*> paths = camera->CreatePoiSetRawPaths(gesture, 0.01);
  drawRawPoints(paths, drawings);
  std::vector<DataConfiguration*> poses = chain->ComputePathConfigurations(paths, true);
  if (poses.empty()) {
    // Nothing to perform: a gesture without points gives no path to follow.
    deleteAll(paths);
    return;
  }
  if (KestrumObject::GetShowExtraDebugElements()) {
    drawings->addChild(poses.front()->CreateDrawing(osg::Vec4d(0, 1, 0, 1), 0.01).get());
    drawings->addChild(poses.back()->CreateDrawing(osg::Vec4d(1, 0, 0, 1), 0.01).get());
  }

  MotionManager* motions = human->GetMotionManager();
  double t = m_globalTime + GetGlobalTimeStep();
  auto* first = new DataKinematic(poses[0], t, approach);
  first->SetPreferredVelocityType(DataKinematic::VelocityBellNarrow);
  motions->AddKinematicSequence(singleTargetSequence(first));
  t += approach;

  const double share = duration / poses.size();
  std::vector<DataKinematic*> targets;
  for (std::size_t i = 1; i < poses.size(); ++i) {
    poses[i]->SetIgnoreGlobalTransform(true);
    auto* target = new DataKinematic(poses[i], t, share);
    target->SetPreferredVelocityType(DataKinematic::VelocityConstant);
    targets.push_back(target);
    t += share;
  }
  auto* performing = new DataKinematicSequence("", targets);

  auto* tracker = new VirtualGestureTracker(camera, gesture, chain);
  tracker->SetUserModelStr(human->GetStrUserModel());
  motions->AddTracker(tracker);
  auto* startTracking = new DataKinematicEvent(DataKinematicEvent::SetFlag);
  auto* stopTracking = new DataKinematicEvent(DataKinematicEvent::ClearFlag);
  startTracking->SetData(0, static_cast<DataKinematicEventTarget*>(tracker));
  stopTracking->SetData(0, static_cast<DataKinematicEventTarget*>(tracker));
  performing->AddPreEvent(startTracking);
  performing->AddPostEvent(stopTracking);
  motions->AddKinematicEvent(startTracking);
  motions->AddKinematicEvent(stopTracking);
  motions->AddKinematicSequence(performing);

  deleteAll(paths);
  deleteAll(poses);
}
