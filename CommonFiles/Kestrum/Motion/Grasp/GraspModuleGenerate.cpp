// Grasp generation of GraspModule: surface sampling, pre-grasp poses through the palm chains,
// closing the hand and the net contact.
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>

#include <osg/Geode>
#include <osg/Quat>
#include <osg/ShapeDrawable>

#include "Body/Bone.h"
#include "Body/BoneGroup.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/BonePoi.h"
#include "Body/DataConfiguration.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Grasp/GraspConfiguration.h"
#include "Motion/Grasp/GraspModule.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Scene/ObjectPoi.h"
#include "Scene/StaticObject.h"

const double GraspModule::s_vFingerGeomWeightFactor[GraspModule::NumFingers][3] = {
    {0.0, 0.0, 0.0}, {1.0, 0.3, 0.5}, {1.0, 0.3, 0.5}, {0.5, 0.15, 0.2}, {0.3, 0.1, 0.15}};
const double GraspModule::s_vPalmGeomWeightFactor[GraspModule::NumHands] = {10.0, 10.0};

namespace {

const double kSamplingSpacing = 0.01;
const double kSamplingAngleStep = 0.17453292519943295;
const double kMaxPalmChainDistance = 0.03;
const double kOrientationThreshold = 0.5;
const double kGraspOffsets[2] = {-0.02, 0.05};
const double kPalmAxisLength = 0.1;
const double kApproachStep = 0.1;
const double kDebugBoxSize = 0.003;

// The console's timings: wall-clock seconds since a start.
using GraspClock = std::chrono::steady_clock;
double graspSeconds(GraspClock::time_point since) {
  return std::chrono::duration<double>(GraspClock::now() - since).count();
}

double graspVecLength(const double* v) {
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void graspAddLine(osg::Group* group, const double* from, const double* to,
                  const osg::Vec4& colour) {
  osg::ref_ptr<osg::Geometry> line = new osg::Geometry();
  osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array();
  points->push_back(osg::Vec3(from[0], from[1], from[2]));
  points->push_back(osg::Vec3(to[0], to[1], to[2]));
  line->setVertexArray(points);
  osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array();
  colours->push_back(colour);
  line->setColorArray(colours, osg::Array::BIND_OVERALL);
  line->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, 2));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode();
  geode->addDrawable(line);
  group->addChild(geode);
}

}  // namespace

void GraspModule::getFingerFromContactPoint(const CollisionContactPoint* contact, Hand& hand,
                                            Finger& finger, unsigned& segment) const {
  for (int h = 0; h < NumHands; ++h)
    for (int f = 0; f < NumFingers; ++f) {
      const std::vector<dGeomID>& geoms = m_vFingerGeoms[h][f];
      for (unsigned k = 0; k < geoms.size(); ++k)
        if (geoms[k] && (geoms[k] == contact->m_geom1 || geoms[k] == contact->m_geom2)) {
          hand = Hand(h);
          finger = Finger(f);
          segment = k;
          return;
        }
    }
  hand = NoHand;
  finger = NoFinger;
  segment = std::numeric_limits<unsigned>::max();
}

GraspModule::Hand GraspModule::getPalmFromContactPoint(const CollisionContactPoint* contact) const {
  for (int h = 0; h < NumHands; ++h)
    if (m_palmGeom[h] && (m_palmGeom[h] == contact->m_geom1 || m_palmGeom[h] == contact->m_geom2))
      return Hand(h);
  return NoHand;
}

void GraspModule::estimateNetContactForce(const std::vector<CollisionContactPoint*>& contacts,
                                          CollisionContactPoint& net,
                                          GraspConfiguration* configuration) {
  std::vector<CollisionContactPoint*> merged = groupContactPointsByGeomPair(contacts);
  double weightSum = 0.0;
  double posSum[3] = {0, 0, 0};
  double normalSum[3] = {0, 0, 0};
  for (CollisionContactPoint* point : merged) {
    Hand hand;
    Finger finger;
    unsigned segment;
    double weight = 0.0;
    getFingerFromContactPoint(point, hand, finger, segment);
    bool counted = true;
    if (finger != NoFinger) {
      weight = s_vFingerGeomWeightFactor[finger][segment];
      if (configuration && configuration->GetHand() == hand)
        configuration->SetFingerPartCollidingWithObject(finger, segment, true);
    } else {
      hand = getPalmFromContactPoint(point);
      if (hand == NoHand) {
        counted = false;
      } else {
        weight = s_vPalmGeomWeightFactor[hand];
        if (configuration && configuration->GetHand() == hand)
          configuration->SetPalmCollidingWithObject(true);
      }
    }
    if (counted && weight > 0.0) {
      weightSum += weight;
      const double n = graspVecLength(point->m_normal);
      for (int k = 0; k < 3; ++k) {
        posSum[k] += weight * point->m_pos[k];
        normalSum[k] += weight * (n > 0 ? point->m_normal[k] / n : 0.0);
      }
    }
    delete point;
  }
  for (int k = 0; k < 3; ++k) {
    net.m_pos[k] = weightSum > 0 ? posSum[k] / weightSum : posSum[k];
    net.m_normal[k] = weightSum > 0 ? normalSum[k] / weightSum : normalSum[k];
  }
  net.m_geom1 = nullptr;
  net.m_geom2 = nullptr;
}

DataConfiguration* GraspModule::createPreGraspConfiguration(
    const Hand& hand, const OrientationType& type, const double* point, const double* normal,
    const double& maxDistance, const double* axis, std::vector<CollisionContactPoint*>* contacts) {
  const GraspClock::time_point start = GraspClock::now();
  if (!m_objectToGrasp) return nullptr;
  BoneIKChain* chain = GetHandIKChain(hand, type);
  if (!chain) return nullptr;
  chain->ApplyConfiguration(chain->GetJointManager()->GetDataConfiguration());

  const double n = graspVecLength(normal);
  double behind[3];
  for (int k = 0; k < 3; ++k) behind[k] = point[k] - kPalmAxisLength * normal[k] / n;
  double side[3] = {0, 0, 0};
  if (type == Strict) {
    if (!axis) KestrumObject::SimLogError("0417");
    double c[3];
    SimMath::GetCrossProduct(normal, axis, c);
    osg::Vec3d r = osg::Quat(M_PI / 2, osg::Vec3d(c[0], c[1], c[2])) *
                   osg::Vec3d(normal[0], normal[1], normal[2]);
    r.normalize();
    const double h = hand == Left ? -kPalmAxisLength : kPalmAxisLength;
    for (int k = 0; k < 3; ++k) side[k] = point[k] + h * r[k];
  }

  BoneJoint* root = m_human->GetJointManager()->GetJoint(chain->GetRoot()->GetName());
  BoneGroup* arm = m_human->GetBoneManager()->GetBoneGroup(hand == Left ? BoneGroup::LeftArm
                                                                        : BoneGroup::RightArm);
  BoneGroup* torso = m_human->GetBoneManager()->GetBoneGroup(BoneGroup::Torso);

  DataConfiguration* poses[2] = {nullptr, nullptr};
  for (int k = 0; k < 2; ++k) {
    double target[3];
    for (int i = 0; i < 3; ++i) target[i] = point[i] + kGraspOffsets[k] * normal[i];
    chain->SetTarget(0u, target);
    for (int i = 0; i < 3; ++i) target[i] = behind[i] + kGraspOffsets[k] * normal[i];
    chain->SetTarget(1u, target);
    if (type == Strict) {
      for (int i = 0; i < 3; ++i) target[i] = side[i] + kGraspOffsets[k] * normal[i];
      chain->SetTarget(2u, target);
    }
    chain->ComputeIK(100000, 0.005, false);
    if (chain->GetAvgDistFromTargets() > maxDistance) break;
    applyBelowJoint(chain->GetConfiguration(), root);
    if (arm && torso && arm->IsCollidingWith(torso, m_testFlags, m_contacts)) break;
    poses[k] = new DataConfiguration(chain->GetConfiguration());
  }

  DataConfiguration* result = nullptr;
  if (poses[0] && poses[1]) {
    result = new DataConfiguration(poses[0]);
    for (unsigned s = 0; s * kApproachStep <= 1.0 + 1e-9; ++s) {
      const double t = s * kApproachStep;
      for (unsigned j = 0; j < result->GetNumJoints(); ++j)
        result->GetJointData(j)->SetRelativeRotationFromInterpolation(poses[1]->GetJointData(j),
                                                                      poses[0]->GetJointData(j), t);
      applyBelowJoint(result, root);
      if (isHandCollidingWithObject(hand, nullptr)) {
        if (contacts) isHandCollidingWithObject(hand, contacts);
        break;
      }
    }
  }
  if (result) result->UpdateLocalTransforms();
  std::cout << "grasp config. time: " << graspSeconds(start) << "\n";
  delete poses[0];
  delete poses[1];
  return result;
}

void(GraspModule::TEST)(StaticObject* object, ObjectPoi* poi, osg::Group* debug,
                        std::vector<GraspConfiguration*>& result) {
  for (GraspConfiguration* old : result) delete old;
  result.clear();
  const Hand hand = Left;
  m_objectToGrasp = object;
  DataConfiguration* open = CreateOpenedClosedHandConfiguration(hand, false, nullptr);

  std::vector<double*> points, normals;
  GraspClock::time_point clock = GraspClock::now();
  const double* radius = poi->GetAttribute(ObjectPoi::A_Radius);
  object->GetSurfacePointsNearPos(poi->GetPosAbsPtr(), radius ? radius[0] : 0.0, kSamplingSpacing,
                                  kSamplingAngleStep, points, normals);
  std::cout << "surface points: " << points.size() << " (" << graspSeconds(clock) << " sec).\n";
  if (debug && KestrumObject::m_bShowExtraDebugElements) {
    for (double* p : points) {
      osg::ref_ptr<osg::Geode> box = new osg::Geode();
      osg::ref_ptr<osg::ShapeDrawable> shape =
          new osg::ShapeDrawable(new osg::Box(osg::Vec3(p[0], p[1], p[2]), kDebugBoxSize));
      shape->setColor(osg::Vec4(0, 1, 0, 1));
      box->addDrawable(shape);
      debug->addChild(box);
    }
  }
  double axis[3] = {0, 0, 0};
  const double measure = object->GetSurfaceOrientation(points, axis, nullptr, nullptr);
  const OrientationType type = measure > kOrientationThreshold ? Strict : Loose;
  std::cout << "Orientation selected: " << (type == Strict ? "Strict" : "Loose") << "\n";

  clock = GraspClock::now();
  CollisionContactPoint net;
  BonePoi* palm = findPoi(hand == Left ? BonePoi::LeftPalm : BonePoi::RightPalm);
  std::vector<CollisionContactPoint*> contacts;
  std::vector<GraspConfiguration*> created;
  const int passes = type == Strict ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    double passAxis[3];
    for (int k = 0; k < 3; ++k) passAxis[k] = pass == 0 ? axis[k] : -axis[k];
    for (unsigned i = 0; i < points.size(); ++i) {
      applyToSkeleton(open);
      DataConfiguration* pre = createPreGraspConfiguration(
          hand, type, points[i], normals[i], kMaxPalmChainDistance, passAxis, &contacts);
      if (!pre) continue;
      applyToSkeleton(pre);
      DataConfiguration* closed = CreateOpenedClosedHandConfiguration(hand, true, &contacts);
      applyToSkeleton(closed);
      GraspConfiguration* configuration = new GraspConfiguration(hand, type, currentPose());
      created.push_back(configuration);
      estimateNetContactForce(contacts, net, configuration);
      double p[3], lookAt[3], up[3], cross[3];
      palm->GetPosAbs(p);
      palm->GetLookAtAbs(lookAt);
      palm->GetUpVectorAbs(up);
      SimMath::GetCrossProduct(lookAt, up, cross);
      configuration->SetAngleWithLowerArmAxis(cross);
      if (type == Strict)
        configuration->SetAngleWithObjectPrimaryAxis(SimMath::GetAngleBetweenVectors(up, passAxis) /
                                                     M_PI * 180.0);
      if (KestrumObject::m_bShowExtraDebugElements) {
        const double pu[3] = {p[0] + up[0], p[1] + up[1], p[2] + up[2]};
        const double* s = points[i];
        const double sn[3] = {s[0] + normals[i][0], s[1] + normals[i][1], s[2] + normals[i][2]};
        graspAddLine(configuration->GetOsgTmp(), p, pu, osg::Vec4(1, 0.5, 0, 1));
        graspAddLine(configuration->GetOsgTmp(), s, sn, osg::Vec4(0, 1, 0, 1));
      }
      delete closed;
      delete pre;
      for (CollisionContactPoint* c : contacts) delete c;
      contacts.clear();
    }
  }
  std::cout << "Grasp configurations created: " << created.size() << "(" << graspSeconds(clock)
            << " sec)\n";
  for (double* p : points) delete[] p;
  for (double* n : normals) delete[] n;
  delete open;
  result = created;
}
