#include "Simulation/WheelchairUser.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <ode/ode.h>

#include "Body/Bone.h"
#include "Body/BoneManager.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimPath.h"
#include "Foundation/SimRandom.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Wheelchair/WheelchairGoal.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairPlanner.h"
#include "Scene/MoveableObject.h"
#include "Scene/SceneModel.h"
#include "Simulation/Simulation.h"

namespace WheelchairUser {

const char* const kChairFile = "Data/Wheelchairs/Wheelchair.xml";
// The drive to the bundled kitchen's shelf takes 12 to 262 expansions, by the seed, and a search
// that finds nothing some 4 ms of CPU an expansion (see the README): the step bound leaves room
// for drives eight times as hard and stops a hopeless search within some 8 s; the time bound
// only catches a search far slower than these.
const unsigned kDriveSearchSteps = 2000;
const double kDriveSearchSeconds = 60.0;
// A vertical change of level of more than a quarter of an inch, which accessible routes allow
// only beveled or ramped.
const double kLevelChange = 0.0064;

namespace {

WheelchairPlanner* plannerOf(const Simulation& simulation) {
  WheelchairModel* chair = const_cast<Simulation&>(simulation).GetWheelchairModel();
  return chair ? chair->GetPlanner() : nullptr;
}

// The chair at rest where it is: a drive's last state still moves.
void stopChair(WheelchairModel* chair) {
  for (unsigned i = 0; i < chair->GetNumParts(); ++i) {
    const dBodyID body = chair->GetPart(i)->GetOdeBody();
    dBodySetLinearVel(body, 0, 0, 0);
    dBodySetAngularVel(body, 0, 0, 0);
  }
}

std::string pointText(const double* p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f)", p[0], p[1]);
  return text;
}

}  // namespace

bool ProvideChair(Simulation& simulation) {
  HumanModel* human = simulation.GetHumanModel();
  WheelchairModel* chair = simulation.GetWheelchairModel();
  const bool seated = human && human->GetPerson().UsesWheelchair();
  if (seated && !chair && simulation.GetSceneModel()) {
    simulation.LoadWheelchairModel(kChairFile);
    simulation.GetWheelchairModel()->SetLoadedForUser(true);
    return true;
  }
  if (!seated && chair && chair->IsLoadedForUser()) simulation.RemoveWheelchairModel();
  return false;
}

bool IsSeated(const Simulation& simulation) {
  Simulation& sim = const_cast<Simulation&>(simulation);
  return sim.GetHumanModel() && sim.GetWheelchairModel() &&
         sim.GetWheelchairModel()->GetHumanModel() == sim.GetHumanModel();
}

void KeepSeatedAfterPose(Simulation& simulation, const double* rootBefore) {
  WheelchairModel* chair = simulation.GetWheelchairModel();
  Bone* root = simulation.GetHumanModel()->GetBoneManager()->GetBoneRoot();
  const double* at = root->GetPosAbs();
  if (std::hypot(at[0] - rootBefore[0], at[1] - rootBefore[1]) > 1e-6) {
    StopDrive(simulation);
    double p[3] = {at[0], at[1], 0};
    const double* wxyz = root->GetQuatAbsWXYZ();
    double q[4] = {wxyz[0], wxyz[1], wxyz[2], wxyz[3]};
    chair->ConvertTransformBaseToValid(p, q, false);
    chair->SetTransform(p, q);
    stopChair(chair);
    chair->Update();
  }
  chair->SeatHumanAgain();
}

bool IsDriving(const Simulation& simulation) {
  WheelchairPlanner* planner = plannerOf(simulation);
  return planner && planner->IsPlayingSolution();
}

void StopDrive(Simulation& simulation) {
  if (!IsDriving(simulation)) return;
  plannerOf(simulation)->PlaySolutionHalt();
  stopChair(simulation.GetWheelchairModel());
}

std::string DriveTo(Simulation& simulation, const double* target) {
  const std::string cannot = "The wheelchair cannot get to " + pointText(target) + ": ";
  WheelchairModel* chair = simulation.GetWheelchairModel();
  WheelchairPlanner* planner = plannerOf(simulation);
  SceneModel* scene = simulation.GetSceneModel();
  if (!planner || !scene) return cannot + "there is no floor to drive on";
  StopDrive(simulation);
  planner->ResetStatus();
  double goal[3] = {target[0], target[1], target[2]};
  planner->GetGoal()->SetPos(goal);
  double start[3], normal[3], startFloor = 0, goalFloor = 0;
  chair->GetPosAbs(start);
  if (scene->GetFloorHeightAt(start[0], start[1], start[2] + 1.0, startFloor, normal) &&
      scene->GetFloorHeightAt(goal[0], goal[1], goal[2] + 1.0, goalFloor, normal) &&
      std::fabs(goalFloor - startFloor) > kLevelChange)
    return cannot + "a step";
  if (!planner->PrepareForSolving(0)) {
    const unsigned status = planner->GetStatus();
    planner->ResetStatus();
    if (status & WheelchairPlanner::S_NoPath) return cannot + "no room to turn";
    return "The wheelchair cannot set off from " + pointText(start) + ": no room to turn";
  }
  // The floor path ends in the free floor cell nearest the point: when even that lies outside
  // the goal's disc, no motion gets there.
  if (const SimPath* path = planner->GetPath()) {
    const double* end = path->GetRawPoint(path->GetNumRawPoints() - 1);
    if (std::hypot(end[0] - goal[0], end[1] - goal[1]) > planner->GetGoal()->GetToleranceRadius()) {
      planner->ResetStatus();
      return cannot + "no room to turn";
    }
  }
  const unsigned seed = static_cast<unsigned>(SimRandom::Draw());
  const bool solved = planner->SolveSeeded(seed, kDriveSearchSteps, kDriveSearchSeconds);
  const bool reached = solved && !planner->IsSolutionApproximate();
  planner->ResetStatus();
  KestrumObject::SimLog("Wheelchair drive to " + pointText(target) + ": " +
                        std::to_string(planner->GetSearchSteps()) + " search steps, " +
                        (reached ? "a motion found" : "none found") + "\n");
  if (!reached) {
    if (planner->WasStoppedAtTimeBound()) return cannot + "no way found within the planner's time";
    return cannot + "no room to turn";
  }
  planner->PlaySolutionStartAt(KestrumObject::GetGlobalTime());
  return std::string();
}

void AdvanceDrive(Simulation& simulation) {
  WheelchairPlanner* planner = plannerOf(simulation);
  if (!planner || !planner->IsPlayingSolution()) return;
  planner->PlaySolutionUntil(KestrumObject::GetGlobalTime());
  if (!planner->IsPlayingSolution()) stopChair(simulation.GetWheelchairModel());
}

}  // namespace WheelchairUser
