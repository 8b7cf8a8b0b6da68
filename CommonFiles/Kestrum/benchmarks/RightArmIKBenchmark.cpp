// Solving the right-arm chain ("RightShoulder_RightWrist_1ef": ball shoulder, hinge elbow,
// universal wrist, one effector at the hand's centre) of a human built in code, for 1000
// reachable targets: the hand's place in random joint angles inside the limits, drawn once with a
// fixed seed. Each solve starts from the rest pose and runs ComputeIK(10000, 0.001): at most
// 10000 steps, stopping at 1 mm. Three runs side by side:
//   Chain/Default            the solver as the chain uses it (stall re-randomisation on, seeded);
//   Chain/NoRandomRestart    the same with the re-randomisation off;
//   KDL/LevenbergMarquardt   KDL's Levenberg-Marquardt position solver on the same kinematic chain
//                            (no joint limits; eps 1e-5, at most 500 iterations).
// Each reports the median and 95th-percentile solve time, the success rate at 1 mm and the mean
// iteration count as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <kdl/chain.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainiksolverpos_lma.hpp>
#include <osg/Vec3d>

#include "Body/Bone.h"
#include "Body/BoneGeometry.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/Cal3DBoneInfo.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/OrientedBoundingBox.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainDescription.h"
#include "Motion/IK/IKJacobian.h"

namespace {

const int kTargets = 1000;
const double kTolerance = 0.001;
const unsigned kMaxSteps = 10000;

const osg::Vec3d kRoot(0, 0, 1.2), kShoulder(-0.18, 0, 1.45), kElbow(-0.18, 0, 1.15),
    kWrist(-0.18, 0, 0.90), kHandOffset(0, 0, -0.07);

// DoF limits (radians): shoulder about x, y, z; elbow about y; wrist about x, y.
const double kLimits[6][2] = {{-0.8, 1.5}, {-1.0, 2.5}, {-1.2, 1.2},
                              {0.0, 2.5},  {-0.3, 0.5}, {-1.0, 1.0}};

Cal3DBoneInfo* makeInfo(int joint, int bone, const osg::Vec3d& centre, const osg::Vec3d& size) {
  Cal3DBoneInfo* info = new Cal3DBoneInfo();
  info->m_jointId = joint;
  info->m_boneId = bone;
  info->m_collisionBox = new OrientedBoundingBox();
  for (int i = 0; i < 3; ++i) {
    info->m_pos[i] = centre[i];
    info->m_collisionBox->GetPosPtr()[i] = centre[i];
    info->m_collisionBox->GetSizePtr()[i] = size[i];
  }
  return info;
}

Bone* makeBone(Bone::BID id, Cal3DBoneInfo* info) {
  Bone* bone = new Bone(id, info, BoneGeometry::ShapeBox, 1.0);
  bone->SetPosAbsFromBB();
  bone->SetPosAbsInit();
  return bone;
}

BoneJoint* makeJoint(const char* name, Bone* parent, Bone* child, BoneJoint::Type type,
                     Cal3DBoneInfo* info, const osg::Vec3d& at, const std::vector<int>& axes,
                     int firstLimit) {
  BoneJoint* joint = new BoneJoint(name, parent, child, type, info, nullptr);
  joint->SetPosAnchorInit(at.ptr());
  for (unsigned i = 0; i < axes.size(); ++i) {
    double axis[3] = {0, 0, 0};
    axis[axes[i]] = 1.0;
    joint->SetAxis(i, axis);
    joint->SetAngleMin(i, kLimits[firstLimit + i][0]);
    joint->SetAngleMax(i, kLimits[firstLimit + i][1]);
  }
  return joint;
}

// The right arm of the default human's proportions, its joints in a joint manager, and the
// chain over it. Lives for the whole program (the rigid-body world is process-wide).
struct RightArm {
  RightArm() {
    KestrumObject::Initialize();
    KestrumObject::SetSimulationLevel(1);
    infos.emplace_back(makeInfo(53, 0, kRoot, {0.3, 0.2, 0.5}));
    infos.emplace_back(makeInfo(BoneJoint::RightShoulder_joint, Bone::RightUpperArm,
                                (kShoulder + kElbow) / 2, {0.08, 0.08, 0.3}));
    infos.emplace_back(makeInfo(BoneJoint::RightElbow_joint, Bone::RightLowerArm,
                                (kElbow + kWrist) / 2, {0.06, 0.06, 0.25}));
    infos.emplace_back(makeInfo(BoneJoint::RightWrist_joint, Bone::RightHand, kWrist + kHandOffset,
                                {0.05, 0.02, 0.14}));
    root = makeBone(Bone::RootBone, infos[0].get());
    Bone* upper = makeBone(Bone::RightUpperArm, infos[1].get());
    Bone* lower = makeBone(Bone::RightLowerArm, infos[2].get());
    Bone* hand = makeBone(Bone::RightHand, infos[3].get());
    joints = new BoneJointManager(nullptr);
    joints->AddJoint(makeJoint("RightShoulder_joint", root, upper, BoneJoint::Ball, infos[1].get(),
                               kShoulder, {0, 1, 2}, 0));
    joints->AddJoint(makeJoint("RightElbow_joint", upper, lower, BoneJoint::Hinge, infos[2].get(),
                               kElbow, {1}, 3));
    joints->AddJoint(makeJoint("RightWrist_joint", lower, hand, BoneJoint::Universal,
                               infos[3].get(), kWrist, {0, 1}, 4));
    joints->PassTreeInfoToLocalData();
    root->ApplyConfigurationRecursive(nullptr, nullptr);

    BoneIKChainDescription d;
    d.name = "RightShoulder_RightWrist_1ef";
    d.rootJoint = "RightShoulder_joint";
    BoneIKChainDescription::Effector e;
    e.name = "RightHand";
    e.parentJoint = "RightWrist_joint";
    e.offset = {{kHandOffset.x(), kHandOffset.y(), kHandOffset.z()}};
    d.effectors.push_back(e);
    chain = BoneIKChain::CreateFromDescription(d, nullptr, joints);
    rest.reset(new DataConfiguration(joints->GetDataConfiguration()));

    // The targets: the effector's place in random poses within the limits.
    std::mt19937 random(20261214);
    std::unique_ptr<DataConfiguration> pose(new DataConfiguration(rest.get()));
    const char* names[3] = {"RightShoulder_joint", "RightElbow_joint", "RightWrist_joint"};
    for (int n = 0; n < kTargets; ++n) {
      std::vector<double> angles;
      for (const auto& limit : kLimits)
        angles.push_back(std::uniform_real_distribution<double>(limit[0], limit[1])(random));
      int k = 0;
      for (const char* name : names) {
        DataJoint* joint = pose->GetJointData(name);
        joint->SetUseEuler(true);
        for (unsigned i = 0; i < joint->GetNumDofEuler(); ++i)
          joint->GetDof(i)->SetAngle(angles[k++]);
      }
      chain->ApplyConfiguration(pose.get());
      double p[3];
      chain->GetEffector(0u)->GetEffectorPosAbs(p);
      targets.emplace_back(p[0], p[1], p[2]);
      targetAngles.push_back(angles);
    }
  }

  std::vector<std::unique_ptr<Cal3DBoneInfo>> infos;
  Bone* root = nullptr;
  BoneJointManager* joints = nullptr;
  BoneIKChain* chain = nullptr;
  std::unique_ptr<DataConfiguration> rest;
  std::vector<osg::Vec3d> targets;
  std::vector<std::vector<double>> targetAngles;
};

RightArm& arm() {
  static RightArm* instance = new RightArm();
  return *instance;
}

struct Tally {
  std::vector<double> micros;
  int reached = 0;
  double iterations = 0;

  void Report(benchmark::State& state) {
    std::sort(micros.begin(), micros.end());
    const size_t n = micros.size();
    state.counters["median_us"] = micros[n / 2];
    state.counters["p95_us"] = micros[std::min(n - 1, (n * 95) / 100)];
    state.counters["success_1mm"] = static_cast<double>(reached) / static_cast<double>(n);
    state.counters["mean_iterations"] = iterations / static_cast<double>(n);
  }
};

double elapsedMicros(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

void solveWithChain(benchmark::State& state, bool randomRestart) {
  RightArm& a = arm();
  for (auto _ : state) {
    Tally tally;
    a.chain->GetJacobian()->SetRandomSeed(1);
    a.chain->GetJacobian()->SetRandomize(randomRestart);
    for (const osg::Vec3d& target : a.targets) {
      const unsigned long before = a.chain->GetJacobian()->GetNumSteps();
      const auto start = std::chrono::steady_clock::now();
      a.chain->ApplyConfiguration(a.rest.get());
      a.chain->SetTarget(0u, target.ptr());
      const double d = a.chain->ComputeIK(kMaxSteps, kTolerance, false);
      tally.micros.push_back(elapsedMicros(start));
      tally.reached += d <= kTolerance ? 1 : 0;
      tally.iterations += static_cast<double>(a.chain->GetJacobian()->GetNumSteps() - before);
    }
    tally.Report(state);
  }
}

void BM_Chain_Default(benchmark::State& state) { solveWithChain(state, true); }
void BM_Chain_NoRandomRestart(benchmark::State& state) { solveWithChain(state, false); }

// The same arm as a KDL chain: a fixed segment to the shoulder, rotations about x, y, z, the
// upper arm, the elbow about y, the forearm, the wrist about x and y, and the hand offset.
KDL::Chain kdlArm() {
  using KDL::Frame;
  using KDL::Joint;
  using KDL::Segment;
  using KDL::Vector;
  auto v = [](const osg::Vec3d& p) { return Vector(p.x(), p.y(), p.z()); };
  KDL::Chain chain;
  chain.addSegment(Segment(Joint(Joint::None), Frame(v(kShoulder))));
  chain.addSegment(Segment(Joint(Joint::RotX), Frame::Identity()));
  chain.addSegment(Segment(Joint(Joint::RotY), Frame::Identity()));
  chain.addSegment(Segment(Joint(Joint::RotZ), Frame(v(kElbow - kShoulder))));
  chain.addSegment(Segment(Joint(Joint::RotY), Frame(v(kWrist - kElbow))));
  chain.addSegment(Segment(Joint(Joint::RotX), Frame::Identity()));
  chain.addSegment(Segment(Joint(Joint::RotY), Frame(v(kHandOffset))));
  return chain;
}

void BM_KDL_LevenbergMarquardt(benchmark::State& state) {
  RightArm& a = arm();
  const KDL::Chain chain = kdlArm();
  Eigen::Matrix<double, 6, 1> weights;
  weights << 1, 1, 1, 0, 0, 0;  // position only
  KDL::ChainIkSolverPos_LMA solver(chain, weights, 1e-5, 500);
  KDL::ChainFkSolverPos_recursive fk(chain);
  // Both solvers see the same kinematics: KDL's hand at the first target's angles is that target.
  KDL::JntArray check(chain.getNrOfJoints());
  for (unsigned i = 0; i < 6; ++i) check(i) = a.targetAngles[0][i];
  KDL::Frame at;
  fk.JntToCart(check, at);
  const double mismatch =
      (at.p - KDL::Vector(a.targets[0].x(), a.targets[0].y(), a.targets[0].z())).Norm();
  for (auto _ : state) {
    Tally tally;
    for (const osg::Vec3d& target : a.targets) {
      KDL::JntArray q0(chain.getNrOfJoints()), q(chain.getNrOfJoints());
      const KDL::Frame goal(KDL::Vector(target.x(), target.y(), target.z()));
      const auto start = std::chrono::steady_clock::now();
      solver.CartToJnt(q0, goal, q);
      tally.micros.push_back(elapsedMicros(start));
      KDL::Frame reached;
      fk.JntToCart(q, reached);
      tally.reached += (reached.p - goal.p).Norm() <= kTolerance ? 1 : 0;
      tally.iterations += solver.lastNrOfIter;
    }
    tally.Report(state);
  }
  state.counters["model_mismatch_m"] = mismatch;
}

}  // namespace

BENCHMARK(BM_Chain_Default)->Name("Chain/Default")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chain_NoRandomRestart)
    ->Name("Chain/NoRandomRestart")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KDL_LevenbergMarquardt)
    ->Name("KDL/LevenbergMarquardt")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
