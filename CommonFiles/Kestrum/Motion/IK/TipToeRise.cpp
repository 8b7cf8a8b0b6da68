#include "Motion/IK/TipToeRise.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <osg/Quat>

#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"

namespace {

// The median peak height of a single-leg heel rise (dominant leg, marker below the lateral
// malleolus, 500 healthy adults; Data/README.md).
const double kTipToePublishedRise = 0.093;
// How far ahead of the balls of the feet the lean brings the centre of mass (our choice: about a
// third of the forefoot's length, inside the support the toes give).
const double kTipToeBalanceMargin = 0.02;
// Plantar flexion below this (rad) is none: the ankle cannot lift the heel.
const double kTipToeNoRange = 1e-3;
// The lean is found again this many times for each plantar flexion tried, and the plantar flexion
// is halved towards the highest that fits this many times.
const int kTipToeLeanRounds = 10;
const int kTipToeRiseRounds = 14;
// The centre of mass counts as over its place when it is this close to it (m).
const double kTipToeBalanceTolerance = 0.005;

const char* const kTipToeSides[2] = {"Left", "Right"};

osg::Vec3d tipToePositionOf(const DataJoint* joint) {
  const double* p = joint->GetPosAbs();
  return osg::Vec3d(p[0], p[1], p[2]);
}

// The foot joints of a pose and their starting angles.
struct TipToeFeet {
  DataJoint* ankle[2] = {nullptr, nullptr};
  DataJoint* toe[2] = {nullptr, nullptr};
  double ankleAngle[2] = {0.0, 0.0};
  double toeAngle[2] = {0.0, 0.0};

  bool Find(DataConfiguration* pose) {
    for (int s = 0; s < 2; ++s) {
      ankle[s] = pose->GetJointData(std::string(kTipToeSides[s]) + "Ankle_joint");
      toe[s] = pose->GetJointData(std::string(kTipToeSides[s]) + "Toe_joint");
      if (!ankle[s] || !toe[s] || !ankle[s]->GetDof(0u) || !toe[s]->GetDof(0u)) return false;
      ankleAngle[s] = ankle[s]->GetDof(0u)->GetAngle();
      toeAngle[s] = toe[s]->GetDof(0u)->GetAngle();
    }
    return true;
  }
  osg::Vec3d Balls() const { return (tipToePositionOf(toe[0]) + tipToePositionOf(toe[1])) * 0.5; }
  osg::Vec3d Ankles() const {
    return (tipToePositionOf(ankle[0]) + tipToePositionOf(ankle[1])) * 0.5;
  }
};

void placeTipToePose(DataConfiguration* pose) {
  pose->UpdateLocalTransforms();
  pose->UpdateGlobalTransforms();
}

// One try: the pose on its toes with the ankles flexed by theta and the body leant by alpha.
struct TipToeTry {
  double rise = 0.0;
  bool toesFit = false;
  bool balanced = false;
};

class TipToeRiser {
 public:
  TipToeRiser(DataConfiguration* pose, const TipToeRise::CentreOfMass& centreOfMass, double margin)
      : m_start(new DataConfiguration(pose)),
        m_work(new DataConfiguration(pose)),
        m_centreOfMass(centreOfMass),
        m_margin(margin) {}

  bool Ready() {
    placeTipToePose(m_start.get());
    if (!m_start->GetJointData("LeftAnkle_joint") || !m_feet.Find(m_start.get()) ||
        !m_workFeet.Find(m_work.get()))
      return false;
    m_balls = m_feet.Balls();
    m_ankles = m_feet.Ankles();
    osg::Vec3d forward = m_balls - m_ankles;
    forward.z() = 0.0;
    if (forward.length() < 1e-6) return false;
    forward.normalize();
    m_forward = forward;
    // Plantar flexion is the sense of the ankle angle that lowers the balls below the ankles.
    DataConfiguration probe(m_start.get());
    TipToeFeet probeFeet;
    probeFeet.Find(&probe);
    for (int s = 0; s < 2; ++s)
      probeFeet.ankle[s]->GetDof(0u)->SetAngle(probeFeet.ankleAngle[s] + 0.1);
    placeTipToePose(&probe);
    const double before = m_balls.z() - m_ankles.z();
    const double after = probeFeet.Balls().z() - probeFeet.Ankles().z();
    m_sense = after < before ? 1.0 : -1.0;
    m_mostFlexion = 1e9;
    for (int s = 0; s < 2; ++s) {
      const DataDof* dof = m_feet.ankle[s]->GetDof(0u);
      const double left = m_sense > 0 ? *dof->GetAngleMax() - m_feet.ankleAngle[s]
                                      : m_feet.ankleAngle[s] - dof->GetAngleMin();
      m_mostFlexion = std::min(m_mostFlexion, left);
    }
    return m_mostFlexion >= kTipToeNoRange;
  }

  double MostFlexion() const { return m_mostFlexion; }

  // The work pose on its toes with the ankles flexed by theta, leant until balanced.
  TipToeTry Rise(double theta) {
    double alpha = 0.0;
    TipToeTry result;
    for (int round = 0; round <= kTipToeLeanRounds; ++round) {
      result.toesFit = pose(theta, alpha);
      const osg::Vec3d centre = m_centreOfMass(m_work.get());
      const double ahead = (m_balls + m_forward * m_margin - centre) * m_forward;
      const double height = centre.z() - m_balls.z();
      result.balanced = std::fabs(ahead) < kTipToeBalanceTolerance;
      if (round == kTipToeLeanRounds || height <= 0.0) break;
      alpha += std::atan2(ahead, height);
    }
    result.rise = m_workFeet.Ankles().z() - m_ankles.z();
    return result;
  }

  DataConfiguration* Work() const { return m_work.get(); }

 private:
  // Poses the work pose; false when a toe joint cannot bend back as far as it must.
  bool pose(double theta, double alpha) {
    bool fit = true;
    for (int s = 0; s < 2; ++s) {
      m_workFeet.ankle[s]->GetDof(0u)->SetAngle(m_feet.ankleAngle[s] + m_sense * theta);
      DataDof* toe = m_workFeet.toe[s]->GetDof(0u);
      // The toes turn back by the foot's whole turn against the floor: its flexion and the lean.
      const double wanted = m_feet.toeAngle[s] - m_sense * (theta + alpha);
      if (wanted < toe->GetAngleMin() - 1e-9 || wanted > *toe->GetAngleMax() + 1e-9) fit = false;
      toe->SetAngle(wanted);
    }
    const osg::Vec3d up(0.0, 0.0, 1.0);
    m_work->SetQuatAbs(m_start->GetQuatAbs() * osg::Quat(alpha, up ^ m_forward));
    m_work->SetPosAbs(m_start->GetPosAbs());
    placeTipToePose(m_work.get());
    // The balls of the feet stay where they stood.
    m_work->SetPosAbs(m_start->GetPosAbs() + (m_balls - m_workFeet.Balls()));
    m_work->UpdateGlobalTransforms();
    return fit;
  }

  std::unique_ptr<DataConfiguration> m_start;
  std::unique_ptr<DataConfiguration> m_work;
  const TipToeRise::CentreOfMass& m_centreOfMass;
  double m_margin;
  TipToeFeet m_feet;
  TipToeFeet m_workFeet;
  osg::Vec3d m_balls;
  osg::Vec3d m_ankles;
  osg::Vec3d m_forward;
  double m_sense = 1.0;
  double m_mostFlexion = 0.0;
};

}  // namespace

TipToeRise::TipToeRise(CentreOfMass centreOfMass, double mostRise, double balanceMargin)
    : m_centreOfMass(std::move(centreOfMass)),
      m_mostRise(mostRise),
      m_balanceMargin(balanceMargin) {}

double TipToeRise::PublishedRise() { return kTipToePublishedRise; }

double TipToeRise::BalanceMargin() { return kTipToeBalanceMargin; }

double TipToeRise::Raise(DataConfiguration* pose) const {
  if (!pose || m_mostRise <= 0.0) return 0.0;
  TipToeRiser riser(pose, m_centreOfMass, m_balanceMargin);
  if (!riser.Ready()) return 0.0;
  const auto fits = [this](const TipToeTry& t) {
    return t.toesFit && t.balanced && t.rise <= m_mostRise + 1e-6;
  };
  double low = 0.0, high = riser.MostFlexion();
  if (!fits(riser.Rise(high))) {
    for (int round = 0; round < kTipToeRiseRounds; ++round) {
      const double middle = 0.5 * (low + high);
      (fits(riser.Rise(middle)) ? low : high) = middle;
    }
    high = low;
  }
  if (high < kTipToeNoRange) return 0.0;
  const TipToeTry chosen = riser.Rise(high);
  if (!fits(chosen) || chosen.rise <= 0.0) return 0.0;
  pose->CopyAllFrom(riser.Work());
  return chosen.rise;
}
