// The core's IK chain beside KDL's solvers on the default human built from Data/, on two of its
// right-arm chains a reach task names (one effector at the right palm): "LowerTorso_RightWrist_1ef"
// (lower torso to the wrist, the bundled reach scenario's chain) and
// "RightShoulder_RightWrist_1ef" (shoulder to wrist: the arm alone). Each has 1000 reachable
// targets: the palm's place in random joint angles inside the limits. Every random number (the
// targets, the chain's restarts, KDL's restarts) comes from the library's one generator
// (SimRandom), seeded once as a host seeds it, so every run draws the same. KDL's chain is made
// from the core's IK tree (each joint's axis and place, the tree's base frame), and both models
// must give the same palm for every target's angles, else the benchmark stops. Every solve starts
// from the human's rest pose and has a budget of 10000 steps. Rows:
//   Chain/Default                the chain as a task drives it: ComputeIK(10000, 0.001), stopping
//                                at 1 mm, with its random restarts on (the solver's default);
//   Chain/NoRandomRestart        the same with the random restarts off;
//   KDL/NewtonRaphsonJL          KDL's joint-limited Newton-Raphson solver over its weighted
//                                velocity solver, weighted for the position only and stopping at
//                                1 mm (IKBenchmarkSupport.h); at most 10000 iterations;
//   KDL/NewtonRaphsonJLRestarts  the same, restarted from random angles inside the limits after
//                                every 500 iterations without success, within the same 10000;
//   KDL/LevenbergMarquardt       KDL's Levenberg-Marquardt solver weighted for the position only
//                                (eps 1 mm, at most 10000 iterations). It knows no joint limits:
//                                its answers outside them are counted.
// Each row reports the median and 95th-percentile solve time, the fraction of answers within
// 1 mm and 1 cm of their target ("success_1mm", "success_1cm", by the row's own model),
// "outside_limits" (answers with an angle outside its limits) and, for the chain, the mean steps.
// The library's log goes to a temporary folder (BenchmarkFolder.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <kdl/chain.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainiksolverpos_lma.hpp>
#include <kdl/chainiksolverpos_nr_jl.hpp>
#include <kdl/chainiksolvervel_wdls.hpp>

#include "BenchmarkFolder.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimRandom.h"
#include "Human/Model/HumanModel.h"
#include "IKBenchmarkSupport.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/IK/IKJacobian.h"
#include "Motion/IK/IKNode.h"
#include "Motion/IK/IKTree.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"

namespace {

const char* const kChainNames[] = {"LowerTorso_RightWrist_1ef", "RightShoulder_RightWrist_1ef"};
const int kTargets = 1000;
const double kOneMillimetre = 0.001;
const double kOneCentimetre = 0.01;
const unsigned kMaxSteps = 10000;
const unsigned kStepsPerKdlStart = 500;
const unsigned kSeed = 20261214;

// Uniform in [low, high] from the library's generator.
double uniform(double low, double high) {
  return low + (high - low) * SimRandom::Draw() / static_cast<double>(SimRandom::kMaximum);
}

using Clock = std::chrono::steady_clock;

benchsupport::IKTally newTally() {
  return benchsupport::IKTally({{"success_1mm", kOneMillimetre}, {"success_1cm", kOneCentimetre}});
}

// One chain of the default human, its targets and KDL's model of the chain.
struct ReachArm {
  BoneIKChain* chain = nullptr;
  // The tree's joints from the root to the effector; KDL's joint k is path[k].
  std::vector<IKNode*> path;
  std::vector<double> lower, upper;               // limits by KDL joint
  std::vector<double> rest;                       // the rest pose's angles by KDL joint
  std::vector<std::vector<double>> targetAngles;  // by KDL joint
  std::vector<KDL::Vector> targets;
  KDL::Chain kdl;
  double mismatch = 0;  // largest distance between the two models' palms over the targets

  bool Build(HumanModel& human, const std::string& name) {
    chain = human.GetIKManager()->GetChain(name);
    if (!chain) return false;
    chain->Reset(false);  // the rest pose; sets the tree's base frame
    IKTree* tree = chain->GetIKTree();
    for (IKNode* n = tree->GetEffector(0)->GetRealParent(); n; n = n->GetRealParent())
      path.insert(path.begin(), n);
    for (IKNode* n : path) {
      lower.push_back(n->GetMinTheta());
      upper.push_back(n->GetMaxTheta());
    }
    kdl = kdlChain(*tree);

    // The targets: the palm where the tree puts it for random angles inside the limits, and the
    // same place by KDL's model.
    for (IKNode* n : path) rest.push_back(n->GetTheta());
    KDL::ChainFkSolverPos_recursive fk(kdl);
    for (int t = 0; t < kTargets; ++t) {
      std::vector<double> angles;
      for (std::size_t k = 0; k < path.size(); ++k) {
        angles.push_back(uniform(lower[k], upper[k]));
        path[k]->SetTheta(angles.back());
      }
      tree->Compute();
      const osg::Vec3d& palm = tree->GetEffector(0)->GetWorldPosition();
      targets.emplace_back(palm.x(), palm.y(), palm.z());
      targetAngles.push_back(angles);
      KDL::Frame kdlPalm;
      fk.JntToCart(ToKdl(angles), kdlPalm);
      mismatch = std::max(mismatch, (kdlPalm.p - targets.back()).Norm());
    }
    for (std::size_t k = 0; k < path.size(); ++k) path[k]->SetTheta(rest[k]);
    tree->Compute();
    return true;
  }

  // A fixed segment to the tree's base frame, then per joint its rotation about its axis (in the
  // frame of its parent) and the step to the next node's place.
  KDL::Chain kdlChain(const IKTree& tree) const {
    const osg::Matrixd& b = tree.GetTreeBaseTransform();  // row vectors: p' = p * b
    const KDL::Frame base(KDL::Rotation(b(0, 0), b(1, 0), b(2, 0), b(0, 1), b(1, 1), b(2, 1),
                                        b(0, 2), b(1, 2), b(2, 2)),
                          KDL::Vector(b(3, 0), b(3, 1), b(3, 2)));
    auto v = [](const osg::Vec3d& p) { return KDL::Vector(p.x(), p.y(), p.z()); };
    KDL::Chain out;
    out.addSegment(KDL::Segment(KDL::Joint(KDL::Joint::None), base));
    for (std::size_t k = 0; k < path.size(); ++k) {
      const IKNode* next = k + 1 < path.size() ? path[k + 1] : tree.GetEffector(0);
      out.addSegment(
          KDL::Segment(KDL::Joint(KDL::Vector::Zero(), v(path[k]->GetAxis()), KDL::Joint::RotAxis),
                       KDL::Frame(v(next->GetRelativePosition()))));
    }
    return out;
  }

  static KDL::JntArray ToKdl(const std::vector<double>& angles) {
    KDL::JntArray q(static_cast<unsigned>(angles.size()));
    for (std::size_t i = 0; i < angles.size(); ++i) q(static_cast<unsigned>(i)) = angles[i];
    return q;
  }

  bool InsideLimits(const KDL::JntArray& q) const {
    return benchsupport::InsideLimits(std::vector<double>(q.data.data(), q.data.data() + q.rows()),
                                      lower, upper);
  }

  // The angles of the chain's pose (its answer) inside their limits.
  bool ChainPoseInsideLimits() const {
    for (unsigned j = 0; j < chain->GetNumNodes(); ++j) {
      BoneIKChainNode* node = chain->GetNode(j);
      if (node->IsEffector()) continue;
      DataJoint* joint = node->GetDataConfiguration()->GetJointData(0u);
      for (unsigned i = 0; i < node->GetNumSubNodes(); ++i) {
        const IKNode* dof = node->GetSubNode(i);
        const double angle = joint->GetDof(i)->GetAngle();
        if (angle < dof->GetMinTheta() - 1e-9 || angle > dof->GetMaxTheta() + 1e-9) return false;
      }
    }
    return true;
  }
};

void solveWithChain(benchmark::State& state, ReachArm& a, bool randomRestart) {
  IKJacobian* solver = a.chain->GetJacobian();
  double steps = 0;
  for (auto _ : state) {
    benchsupport::IKTally tally = newTally();
    solver->SetRandomSeed(static_cast<unsigned>(SimRandom::Draw()));
    solver->SetRandomize(randomRestart);
    const unsigned long before = solver->GetNumSteps();
    for (const KDL::Vector& target : a.targets) {
      const auto start = Clock::now();
      a.chain->Reset(false);
      a.chain->SetTarget(0u, target.data);
      const double d = a.chain->ComputeIK(kMaxSteps, kOneMillimetre, false);
      tally.Add(start, d, a.ChainPoseInsideLimits());
    }
    steps = static_cast<double>(solver->GetNumSteps() - before) / kTargets;
    tally.Report(state);
  }
  state.counters["mean_steps"] = steps;
  state.counters["model_mismatch"] = a.mismatch;
}

// Runs a KDL solver over every target from the rest angles; solve(q0, goal, q) solves for the
// goal frame (the target's position, no rotation).
template <typename Solve>
void solveWithKdl(benchmark::State& state, const ReachArm& a, const Solve& solve) {
  KDL::ChainFkSolverPos_recursive fk(a.kdl);
  for (auto _ : state) {
    benchsupport::IKTally tally = newTally();
    for (const KDL::Vector& target : a.targets) {
      const KDL::Frame goal(target);
      KDL::JntArray q(a.kdl.getNrOfJoints());
      const auto start = Clock::now();
      solve(ReachArm::ToKdl(a.rest), goal, q);
      KDL::Frame reached;
      fk.JntToCart(q, reached);
      tally.Add(start, (reached.p - goal.p).Norm(), a.InsideLimits(q));
    }
    tally.Report(state);
  }
  state.counters["model_mismatch"] = a.mismatch;
}

// KDL's joint-limited Newton-Raphson solver for the position alone, stopping at 1 mm; with
// restarts, each try gets kStepsPerKdlStart iterations and the next starts from random angles
// inside the limits, until the budget of kMaxSteps is spent.
void newtonRaphson(benchmark::State& state, const ReachArm& a, bool restarts) {
  benchsupport::PositionGoalFk fk(a.kdl, kOneMillimetre);
  KDL::ChainIkSolverVel_wdls velocity(a.kdl);
  benchsupport::WeighPositionOnly(velocity);
  const unsigned perStart = restarts ? kStepsPerKdlStart : kMaxSteps;
  KDL::ChainIkSolverPos_NR_JL solver(a.kdl, ReachArm::ToKdl(a.lower), ReachArm::ToKdl(a.upper), fk,
                                     velocity, perStart, 1e-12);
  solveWithKdl(state, a, [&](const KDL::JntArray& rest, const KDL::Frame& goal, KDL::JntArray& q) {
    fk.SetGoal(goal);
    KDL::JntArray from = rest;
    for (unsigned spent = 0; spent < kMaxSteps; spent += perStart) {
      if (solver.CartToJnt(from, goal, q) >= 0) return;
      for (unsigned k = 0; k < from.rows(); ++k) from(k) = uniform(a.lower[k], a.upper[k]);
    }
  });
}

void levenbergMarquardt(benchmark::State& state, const ReachArm& a) {
  Eigen::Matrix<double, 6, 1> weights;
  weights << 1, 1, 1, 0, 0, 0;  // position only: its error norm is the palm's distance
  KDL::ChainIkSolverPos_LMA solver(a.kdl, weights, kOneMillimetre, kMaxSteps);
  solveWithKdl(state, a, [&](const KDL::JntArray& rest, const KDL::Frame& goal, KDL::JntArray& q) {
    solver.CartToJnt(rest, goal, q);
  });
}

// The five rows of one chain, named "<chain>/<row>".
void registerRows(ReachArm& a, const std::string& chain) {
  auto row = [&](const char* name, auto run) {
    benchmark::RegisterBenchmark((chain + "/" + name).c_str(), run)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  };
  ReachArm* arm = &a;
  row("Chain/Default", [arm](benchmark::State& s) { solveWithChain(s, *arm, true); });
  row("Chain/NoRandomRestart", [arm](benchmark::State& s) { solveWithChain(s, *arm, false); });
  row("KDL/NewtonRaphsonJL", [arm](benchmark::State& s) { newtonRaphson(s, *arm, false); });
  row("KDL/NewtonRaphsonJLRestarts", [arm](benchmark::State& s) { newtonRaphson(s, *arm, true); });
  row("KDL/LevenbergMarquardt", [arm](benchmark::State& s) { levenbergMarquardt(s, *arm); });
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::TemporaryRunFolder folder("kestrum-ik-benchmark", argc, argv);
  // "--seed N" starts the library's generator from N instead of kSeed, as the host's option does.
  unsigned seed = kSeed;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--seed") {
      seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
      for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  SimRandom::Seed(seed);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The library as a host starts it: the default human from the files of Data/, at level 1.
  // Building the human reports its files and steps on standard output: kept out of the table.
  std::streambuf* console = std::cout.rdbuf(nullptr);
  CVantorLibrary& library = CVantorLibrary::Instance();
  library.Init(0);
  Simulation* simulation = library.GetSimulation();
  KestrumObject::SetSimulationLevel(1);
  const bool human = simulation->CreateHumanModel();
  std::vector<std::unique_ptr<ReachArm>> arms;
  for (const char* name : kChainNames) {
    arms.push_back(std::make_unique<ReachArm>());
    if (!human || !arms.back()->Build(*simulation->GetHumanModel(), name)) {
      std::cout.rdbuf(console);
      std::cerr << "the default human or its chain " << name << " could not be built\n";
      return 1;
    }
    // Both models must place the palm alike for every target, or the rows compare other arms.
    if (arms.back()->mismatch > 1e-9) {
      std::cout.rdbuf(console);
      std::cerr << name << ": the chain and KDL's model of it disagree by " << arms.back()->mismatch
                << " m\n";
      return 1;
    }
    registerRows(*arms.back(), name);
  }
  std::cout.rdbuf(console);
  std::cout.clear();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
