/*
 * Joins dofs into a chain from a moveable start object to a static or moveable end object and
 * poses the start object by one value per dof. CreateFromXml sets start and end, inserts the dofs,
 * calls Finalize to attach the joints at the initial pose and then fills the pool of
 * configurations, which a later change of the dofs empties again. walkConfiguration computes poses
 * from the end object back to the start object; applying a configuration, measuring a distance and
 * building paths go through it. SetEnable sees to it that a start object has one current chain at
 * a time.
 */
#include "Scene/ObjectDofChain.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include <ode/ode.h>
#include <osg/Camera>
#include <osg/Quat>
#include <xercesc/dom/DOMElement.hpp>

#include "Camera/Camera.h"
#include "Foundation/NodeMask.h"
#include "Foundation/NodeUnderConstruction.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimOsgText.h"
#include "Foundation/SimPath.h"
#include "Foundation/SimXml.h"
#include "Foundation/ViewContext.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/StaticObject.h"

namespace {

// The poi's position in its object's frame when the set holds it.
bool placeInSet(ObjectPoiSet* set, ObjectPoi* poi, osg::Vec3d& out) {
  // The output is written on success only, so a caller can try several sets with the same
  // variable.
  for (unsigned j = 0; j < set->GetNumPois(); ++j) {
    if (set->GetPoi(j) != poi) continue;
    out = set->GetPoiPosLocal(j);
    return true;
  }
  return false;
}

// Where the poi sits on its object: its position within its set, placed by the set's own
// transform on the object. A poi that no set of the object (nor its parent set) holds has no
// placement of a set: its bare position is taken.
osg::Vec3d poiPositionOnObject(ObjectPoi* poi, StaticObject* object) {
  osg::Vec3d at;
  if (object)
    for (unsigned s = 0; s < object->GetNumPoiSets(); ++s)
      if (placeInSet(object->GetPoiSet(s), poi, at)) return at;
  KestrumNode* parent = poi->GetNodeParent();
  if (parent && parent->GetNodeClassType() == KestrumNode::CT_ObjectPoiSet &&
      placeInSet(static_cast<ObjectPoiSet*>(parent), poi, at))
    return at;
  return SimMath::ToVec3d(poi->GetPosRelPtr());
}

// The configuration's value for dof i; a configuration shorter than the chain counts as 0 there.
double valueAt(ObjectConfiguration* configuration, unsigned i) {
  return i < configuration->GetNumValues() ? configuration->GetValue(i) : 0.0;
}

// The reference position of an object: its initial one, or its current one when it never had a
// position set.
const double* referencePosition(StaticObject* object) {
  return object->GetPosAbsInitPtr() ? object->GetPosAbsInitPtr() : object->GetPosAbsPtr();
}

template <class T>
T* findByName(const std::vector<T*>& objects, const std::string& name) {
  for (T* object : objects)
    if (object->GetName() == name) return object;
  return nullptr;
}

}  // namespace

ObjectDofChain::ObjectDofChain(const std::string& name)
    : KestrumNode(CT_ObjectDofChain),
      m_name(name),
      m_chainStart(nullptr),
      m_chainEnd(nullptr),
      m_bEnabled(false),
      m_bStartEnabled(false) {
  m_osgGraphics = new osg::Group;
  m_osgGraphics->setName("ObjectDofChain");
  m_osgGraphics->setNodeMask(NM_DofChain);
}

ObjectDofChain::~ObjectDofChain() {
  // Forgets the pointers without deleting anything: dofs and configurations are made child nodes
  // of the chain in connectPersonal.
  m_vDofs.clear();
  m_vConfigurationPool.clear();
  m_osgGraphics = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Structure

void ObjectDofChain::SetChainStart(MoveableObject* object) {
  if (!object) SimLogError("0299");
  m_chainStart = object;
  object->AddDofChain(this);
}

void ObjectDofChain::SetChainEnd(StaticObject* object) {
  if (!object) SimLogError("0300");
  if (m_chainEnd) SimLogError("0301");
  m_chainEnd = object;
}

// An index equal to the number of dofs appends. Pooled configurations hold one value per dof and
// would no longer fit, so they are dropped. The joints are not attached here: Finalize has to
// follow the last insertion.
void ObjectDofChain::InsertDof(ObjectDof* dof, unsigned index) {
  if (index > m_vDofs.size()) SimLogError("0447");
  m_vDofs.insert(m_vDofs.begin() + index, dof);
  dropConfigurationPool();
  m_osgGraphics->addChild(dof->GetOsgGraphics());
}

void ObjectDofChain::RemoveDof(ObjectDof* dof, bool quiet) {
  auto it = std::find(m_vDofs.begin(), m_vDofs.end(), dof);
  if (it == m_vDofs.end()) {
    if (!quiet) SimLogError("0445");
    return;
  }
  m_osgGraphics->removeChild(dof->GetOsgGraphics());
  m_vDofs.erase(it);
  // A chain that goes with its dofs (a node-tree deletion) is neither rebuilt nor left empty.
  if (IsFlaggedRemoved()) {
    m_vConfigurationPool.clear();  // they go with the chain
    return;
  }
  // Links the neighbours of the removed dof to each other and renumbers the rest; with no dof left
  // it warns and returns early.
  Finalize();
  dropConfigurationPool();
  if (m_vDofs.empty())
    SimLogWarning("0446: object-dof-chain " + m_name + " does not have any dof elements!");
}

void ObjectDofChain::dropConfigurationPool() {
  std::vector<ObjectConfiguration*> dropped;
  // The pool is emptied before anything is deleted: should a deletion report back through
  // informRemovalOf, the configuration is no longer found there and the vector of this loop stays
  // unchanged.
  dropped.swap(m_vConfigurationPool);
  for (ObjectConfiguration* configuration : dropped)
    if (!configuration->IsFlaggedRemoved()) KestrumNode::DeleteDetachedTree(configuration);
}

// Can run again after a dof is removed, since attaching replaces the earlier links. The order
// matters: the objects go to their initial pose, the joints are attached, and then anchors and
// axes are set, from which the joints measure their zero.
void ObjectDofChain::Finalize() {
  if (!m_chainStart) SimLogError("0302");
  if (!m_chainEnd) SimLogError("0448");
  // A joint between a body and itself aborts the rigid-body library.
  if (m_chainEnd == m_chainStart)
    SimLogError("0783: dof chain \"" + m_name + "\" ends at its own start object \"" +
                m_chainStart->GetName() + "\".");
  if (m_vDofs.empty())
    SimLogWarning("0449: object-dof-chain " + m_name +
                  " will not finalized correctly because it does not have any dof-elements!");

  // Every joint takes its zero at the scene's initial pose.
  m_chainStart->ResetTransformation();
  // The joints see rigid bodies, not scene objects, so the reset pose has to reach the body as
  // well.
  m_chainStart->CopyTransformationToOdeBody();
  MoveableObject* moveableEnd = m_chainEnd->AsMoveableObject();
  m_chainEnd->ResetTransformation();
  if (moveableEnd) moveableEnd->CopyTransformationToOdeBody();

  const unsigned n = GetNumDof();
  if (n == 0) return;

  // From front to back, because attaching a dof to the next one gives that one its previous body.
  // Three dofs yield two intermediate bodies between start and end.
  m_vDofs[0]->AttachPrev(m_chainStart);
  for (unsigned i = 0; i + 1 < n; ++i) m_vDofs[i]->AttachNext(m_vDofs[i + 1]);
  // The pointer type picks the overload: passed as a StaticObject, a moveable end would be
  // replaced by the fixed world.
  if (moveableEnd)
    m_vDofs[n - 1]->AttachNext(moveableEnd);
  else
    m_vDofs[n - 1]->AttachNext(m_chainEnd);

  for (unsigned j = 0; j < n; ++j) {
    ObjectDof* dof = m_vDofs[j];
    dof->SetIdx(j);
    // Comes after the whole chain is attached, since a hinge's drawing walks back to the start
    // object and uses the next element's pose.
    dof->SetInitialParametersFromCurrent();
    dof->Reset();
    const double* prev = j == 0 ? referencePosition(m_chainStart) : m_vDofs[j - 1]->GetPosInitPtr();
    const double* next =
        j + 1 == n ? referencePosition(m_chainEnd) : m_vDofs[j + 1]->GetPosInitPtr();
    // Offsets point from the neighbour to the dof in the initial pose. With the start at (0,0,0)
    // and dofs at (1,0,0) and (1,0,2), the first dof gets fromPrev (1,0,0) and fromNext (0,0,-2).
    // walkConfiguration uses fromPrev of every dof, but fromNext of the last one only.
    double fromPrev[3], fromNext[3];
    SimMath::GetDiff3D(dof->GetPosInitPtr(), prev, fromPrev);
    SimMath::GetDiff3D(dof->GetPosInitPtr(), next, fromNext);
    dof->SetPositionRelative(fromPrev, fromNext);
  }
}

// ---------------------------------------------------------------------------------------------
// Configurations

ObjectConfiguration* ObjectDofChain::CreateConfiguration() {
  ObjectConfiguration* configuration = new ObjectConfiguration(GetNumDof());
  for (unsigned i = 0; i < GetNumDof(); ++i) configuration->SetValue(i, m_vDofs[i]->GetValue());
  return configuration;
}

// Returns the start object's pose, working back from the end object's current pose; with place
// set, the bodies passed on the way are moved too. Example: end at the origin, hinge at (1,0,0)
// about z, start at (2,0,0), so fromNext is (1,0,0) and fromPrev (-1,0,0). A value of pi/2 takes
// the start's origin to (1,0,0), turns that to (0,1,0) and shifts it to (1,1,0).
osg::Matrixd ObjectDofChain::walkConfiguration(ObjectConfiguration* configuration, bool place) {
  // Each new factor acts on a point before the factors added earlier.
  osg::Matrixd m;
  if (!m_chainEnd) return m;
  const double* endPos = m_chainEnd->GetPosAbsPtr();
  const double* endRot = m_chainEnd->GetRotAbsPtr();
  m.preMultTranslate(osg::Vec3d(endPos[0], endPos[1], endPos[2]));
  m.preMultRotate(osg::Quat(endRot[0], osg::Vec3d(endRot[1], endRot[2], endRot[3])));
  const unsigned n = GetNumDof();
  if (n == 0) return m;
  m.preMultTranslate(SimMath::ToVec3d(m_vDofs[n - 1]->GetPositionRelativeFromNext()));

  for (unsigned k = n; k-- > 0;) {
    ObjectDof* dof = m_vDofs[k];
    const double v = valueAt(configuration, k);
    const osg::Vec3d axis = SimMath::ToVec3d(dof->GetAxisPtr());
    if (dof->GetType() == ObjectDof::DT_Translational)
      m.preMultTranslate(axis * v);
    else
      m.preMultRotate(osg::Quat(v, axis));
    // Steps from the dof to the element before it, so m is now the pose of the dof's previous
    // body: an intermediate body or, for k = 0, the start object's.
    m.preMultTranslate(-SimMath::ToVec3d(dof->GetPositionRelativeFromPrev()));

    dBodyID body = dof->GetOdeBodyPrev();
    if (place && body) {
      const osg::Vec3d p = m.getTrans();
      const osg::Quat q = m.getRotate();
      const dQuaternion wxyz = {q.w(), q.x(), q.y(), q.z()};
      dBodySetPosition(body, p.x(), p.y(), p.z());
      dBodySetQuaternion(body, wxyz);
      // Left-over velocities would carry the body away from the configuration in the next
      // simulation step.
      dBodySetLinearVel(body, 0, 0, 0);
      dBodySetAngularVel(body, 0, 0, 0);
    }
  }
  return m;
}

void ObjectDofChain::ApplyConfiguration(ObjectConfiguration* configuration) {
  walkConfiguration(configuration, true);
  if (m_chainStart) m_chainStart->Update();
}

osg::Matrixd ObjectDofChain::GetConfigurationTransform(ObjectConfiguration* configuration) {
  return walkConfiguration(configuration, false);
}

double ObjectDofChain::GetDistanceFromConfigurationByPoi(ObjectConfiguration* configuration,
                                                         ObjectPoi* poi) {
  // The poi's offset on the start object is applied before m, which gives the point where the
  // configuration would bring the poi. It is compared with the poi's current absolute position;
  // nothing is moved.
  osg::Matrixd m = GetConfigurationTransform(configuration);
  m.preMultTranslate(poiPositionOnObject(poi, m_chainStart));
  double p[3];
  SimMath::Copy3DPoint(m.getTrans(), p);
  return SimMath::GetDistance3D(poi->GetPosAbsPtr(), p);
}

void ObjectDofChain::AddPredefinedConfigurationToPool(ObjectConfiguration* configuration) {
  // Ids stay unique in the pool. The null test has to come first, as the lookup reads the id.
  if (!configuration || GetPredefinedConfigurationFromPool(configuration->GetId()))
    SimLogError("0313");
  m_vConfigurationPool.push_back(configuration);
}

void ObjectDofChain::RemovePredefinedConfigurationFromPool(ObjectConfiguration* configuration,
                                                           bool quiet) {
  auto it = std::find(m_vConfigurationPool.begin(), m_vConfigurationPool.end(), configuration);
  if (it == m_vConfigurationPool.end()) {
    if (!quiet) SimLogError("0450");
    return;
  }
  m_vConfigurationPool.erase(it);
}

ObjectConfiguration* ObjectDofChain::GetPredefinedConfigurationFromPool(const std::string& id) {
  for (ObjectConfiguration* configuration : m_vConfigurationPool)
    if (configuration->GetId() == id) return configuration;
  return nullptr;
}

std::vector<ObjectConfiguration*> ObjectDofChain::CreateLinearInterpolationSet(
    ObjectConfiguration* from, ObjectConfiguration* to, const double& stepT, const double& stepR) {
  const unsigned n = GetNumDof();
  double b = 0;
  for (unsigned i = 0; i < n; ++i) {
    const double step = m_vDofs[i]->GetType() == ObjectDof::DT_Translational ? stepT : stepR;
    // The dof that needs the most steps sets the pace for all. The step sizes have to be above 0.
    // One hinge going from 0 to 1 with stepR 0.25 gives b = 4 and e = 0.2: blends at 0.2, 0.4, 0.6
    // and 0.8, so six configurations with both ends.
    b = std::max(b, std::fabs(valueAt(to, i) - valueAt(from, i)) / step);
  }

  std::vector<ObjectConfiguration*> set;
  set.push_back(new ObjectConfiguration(from));
  const double e = 1.0 / (b + 1.0);
  // The bound just below 1 keeps rounding from adding a blend that nearly equals the end
  // configuration. With equal ends b is 0 and e is 1, so the loop is skipped and the set holds the
  // two end copies.
  for (unsigned k = 1; k * e < 0.999; ++k) {
    const double t = k * e;
    ObjectConfiguration* blend = new ObjectConfiguration(n);
    for (unsigned i = 0; i < n; ++i)
      blend->SetValue(i, (1.0 - t) * valueAt(from, i) + t * valueAt(to, i));
    set.push_back(blend);
  }
  set.push_back(new ObjectConfiguration(to));
  return set;
}

// Path j belongs to poi j, and each configuration adds one point to every path: 3 pois and 10
// configurations give 3 paths of 10 points. The local positions are placed by the start object's
// pose, so the set is taken to sit on that object. The new paths are handed to the caller.
std::vector<SimPath*> ObjectDofChain::CreatePoiSetRawPaths(
    std::vector<ObjectConfiguration*>& configurations, ObjectPoiSet* poiSet) {
  std::vector<SimPath*> paths;
  for (unsigned j = 0; j < poiSet->GetNumPois(); ++j) {
    SimPath* path = new SimPath();
    path->SetName(poiSet->GetPoi(j)->GetName());
    paths.push_back(path);
  }
  for (ObjectConfiguration* configuration : configurations) {
    const osg::Matrixd m = GetConfigurationTransform(configuration);
    for (unsigned j = 0; j < poiSet->GetNumPois(); ++j) {
      osg::Matrixd placed = m;
      placed.preMultTranslate(poiSet->GetPoiPosLocal(j));
      double p[3];
      SimMath::Copy3DPoint(placed.getTrans(), p);
      paths[j]->AddRawPoint(p);
    }
  }
  return paths;
}

// ---------------------------------------------------------------------------------------------
// State

void ObjectDofChain::SetEnable(const bool& enable) {
  if (enable == m_bEnabled) return;
  if (m_chainStart) {
    if (enable) {
      // Two chains must not hold the same object at once: the other one switches its joints off
      // and clears the current chain before this one takes its place.
      ObjectDofChain* current = m_chainStart->GetCurrentDofChain();
      if (current && current != this) current->SetEnable(false);
      m_chainStart->SetCurrentDofChain(this);
    } else if (m_chainStart->GetCurrentDofChain() == this) {
      m_chainStart->SetCurrentDofChain(nullptr);
    }
  }
  m_bEnabled = enable;
  for (ObjectDof* dof : m_vDofs) dof->SetEnable(enable);
}

void ObjectDofChain::Reset() {
  for (ObjectDof* dof : m_vDofs) dof->Reset();
}

void ObjectDofChain::Update() {
  for (ObjectDof* dof : m_vDofs) dof->Update();

  if (!m_osgLabel) return;
  osg::MatrixTransform* label = m_osgLabel->GetMatrixTransform();
  platform::Camera* camera = ViewContext::Current().GetCamera();
  // The label shows when the camera draws dof chains and both ends are known; it then sits midway
  // between start and end object.
  if (camera && camera->GetOSGCamera() && (camera->GetOSGCamera()->getCullMask() & NM_DofChain) &&
      m_chainStart && m_chainEnd) {
    double middle[3];
    SimMath::GetMeanVec3(m_chainStart->GetPosAbsPtr(), m_chainEnd->GetPosAbsPtr(), middle);
    label->setNodeMask(NM_Label);
    label->setMatrix(osg::Matrixd::translate(SimMath::ToVec3d(middle)));
  } else {
    label->setNodeMask(0);
  }
}

void ObjectDofChain::SetVisible(const bool& visible) {
  // The chain's own mask bit instead of all bits, so that a camera's cull mask can still leave
  // chains out.
  m_osgGraphics->setNodeMask(visible ? NM_DofChain : 0u);
}

void ObjectDofChain::CoutState() {
  for (ObjectDof* dof : m_vDofs) {
    if (dof->GetType() == ObjectDof::DT_Rotational)
      std::cout << "r:" << SimMath::ToDeg(dof->GetValue()) << " ";
    else if (dof->GetType() == ObjectDof::DT_Translational)
      std::cout << "t:" << dof->GetValue() << " ";
  }
  std::cout << "\n";
}

// ---------------------------------------------------------------------------------------------
// Scene file

ObjectDofChain* ObjectDofChain::CreateFromXml(xercesc::DOMElement* element,
                                              const std::vector<StaticObject*>& statics,
                                              const std::vector<MoveableObject*>& moveables) {
  const std::string name = SimXml::GetElementAttribute(element, "name");
  const std::string startName = SimXml::GetElementAttribute(element, "start");
  const std::string endName = SimXml::GetElementAttribute(element, "end");
  const bool startEnabled = SimXml::GetElementAttribute(element, "flagStartEnabled") == "true";

  MoveableObject* start = findByName(moveables, startName);
  if (!start) SimLogError("0306");
  StaticObject* staticEnd = findByName(statics, endName);
  MoveableObject* moveableEnd = findByName(moveables, endName);
  // Equal sides mean that the end name was found in both lists or in neither; exactly one match is
  // accepted.
  if ((staticEnd != nullptr) == (moveableEnd != nullptr)) SimLogError("0307");

  // The start object holds the chain once it accepts it; a refused chain (a second chain of the
  // same name, fatal "0452") is deleted here.
  NodeUnderConstruction<ObjectDofChain> refused(new ObjectDofChain(name));
  refused->SetChainStart(start);
  ObjectDofChain* chain = refused.Release();
  chain->SetChainEnd(staticEnd ? staticEnd : moveableEnd);

  xercesc::DOMElement* dofs = SimXml::GetSubElement(element, "dofs", 0);
  const std::vector<xercesc::DOMElement*> dofElements = SimXml::GetSubElements(dofs, "dof");
  const unsigned numDofs = static_cast<unsigned>(dofElements.size());
  // No dofs: the editor keeps a chain whose last dof was removed and saves it so, and such a
  // file must open again (finalising the chain warns that it holds nothing).

  for (unsigned i = 0; i < numDofs; ++i) {
    xercesc::DOMElement* dofElement = dofElements[i];
    const std::string typeText = SimXml::GetElementAttribute(dofElement, "type");
    ObjectDof::DofType type;
    if (typeText == "rotational")
      type = ObjectDof::DT_Rotational;
    else if (typeText == "translational")
      type = ObjectDof::DT_Translational;
    else
      SimLogError("0308");

    double position[3];
    // A slider has no anchor, so posAbs is not read for it and the start object's reference
    // position serves instead.
    if (type == ObjectDof::DT_Rotational)
      SimXml::GetTupleAttribute(dofElement, "posAbs", 3, position);
    else
      SimMath::Copy3DPoint(referencePosition(start), position);
    double axis[3] = {0.0, 0.0, 0.0};
    const std::string axisText = SimXml::GetElementAttribute(dofElement, "axisAbs");
    // The rigid-body library aborts the process on a joint axis it cannot normalise; an axis with
    // a number that is not finite has no direction either.
    const std::vector<std::string> axisPieces = SimXml::SplitPattern(axisText, ",");
    const bool axisFinite =
        std::none_of(axisPieces.begin(), axisPieces.end(),
                     [](const std::string& piece) { return SimXml::IsNotFiniteNumber(piece); });
    if (axisFinite) SimXml::ParseTupleOfDoubles(axisText, 3, axis);
    const double axisLength = axisFinite ? SimMath::GetLength(axis) : 0.0;
    if (!(axisLength > 0) || !std::isfinite(axisLength)) {
      std::ostringstream message;
      message << "0781: dof chain \"" << name << "\": dof " << i << " has the axis \"" << axisText
              << "\", which has no direction.";
      SimLogError(message.str());
    }

    const std::string minText = SimXml::GetElementAttribute(dofElement, "rangeMin");
    const std::string maxText = SimXml::GetElementAttribute(dofElement, "rangeMax");
    // Missing limits become 1 and -1. With both missing the minimum lies above the maximum, which
    // gives the joint no effective stops and leads to the warning below.
    double rangeMin =
        minText.empty() ? 1.0 : SimXml::ParseDoubleOf(dofElement, "rangeMin", minText);
    double rangeMax =
        maxText.empty() ? -1.0 : SimXml::ParseDoubleOf(dofElement, "rangeMax", maxText);
    if (rangeMax < rangeMin)
      SimLogWarning("0735: ObjectDofChain has minValue greater than its maxValue.");
    const double fResist = SimXml::GetDoubleAttribute(dofElement, "fResist");
    double velocSpring = SimXml::GetDoubleAttribute(dofElement, "velocSpring");
    // The file gives degrees, while the joints work in radians; fResist is a force or torque and
    // stays as it is.
    if (type == ObjectDof::DT_Rotational) {
      rangeMin = SimMath::ToRad(rangeMin);
      rangeMax = SimMath::ToRad(rangeMax);
      velocSpring = SimMath::ToRad(velocSpring);
    }

    ObjectDof* dof = new ObjectDof(type);
    dof->SetAxis(axis);
    dof->SetPosition(position);
    dof->SetResistance(fResist, velocSpring);
    dof->SetValidRange(rangeMin, rangeMax);
    chain->InsertDof(dof, chain->GetNumDof());
  }

  // Has to stand between the dofs and the pool, as InsertDof would drop configurations read
  // earlier.
  chain->Finalize();

  if (xercesc::DOMElement* pool = SimXml::GetSubElement(element, "configurationPool", 0)) {
    for (xercesc::DOMElement* configElement : SimXml::GetSubElements(pool, "configuration")) {
      const std::vector<xercesc::DOMElement*> valueElements =
          SimXml::GetSubElements(configElement, "dof");
      if (valueElements.size() != numDofs) SimLogError("0314");
      NodeUnderConstruction<ObjectConfiguration> configuration(new ObjectConfiguration(numDofs));
      configuration->SetId(SimXml::GetElementAttribute(configElement, "id"));
      for (xercesc::DOMElement* valueElement : valueElements) {
        const int idx = SimXml::ParseIntParameter(SimXml::GetElementAttribute(valueElement, "idx"));
        if (idx < 0 || idx >= static_cast<int>(numDofs)) {
          std::ostringstream message;
          message << "0776: dof chain \"" << name << "\": configuration \""
                  << configuration->GetId() << "\" gives a value to dof index " << idx
                  << ", but the chain's dof indices run from 0 to " << numDofs - 1 << ".";
          SimLogError(message.str());
        }
        ObjectDof* dof = chain->GetDof(static_cast<unsigned>(idx));
        const std::string valueText = SimXml::GetElementAttribute(valueElement, "value");
        const bool finite = !SimXml::IsNotFiniteNumber(valueText);
        double value = finite ? SimXml::ParseDoubleOf(valueElement, "value", valueText) : 0.0;
        const bool rotational = dof->GetType() == ObjectDof::DT_Rotational;
        // Converted first, because the dof's limits are in radians: with a range of 0 to 90
        // degrees a value of 100 becomes about 1.745 and is then pulled to just below 1.571.
        if (rotational) value = SimMath::ToRad(value);
        dof->CorrectIfOutOfLimits(value);
        // A number that is not finite reads as 0, which the dof's range may move: the warning
        // says the value the configuration takes.
        if (!finite)
          SimXml::WarnNotFiniteNumber(
              SimXml::PlaceOf(valueElement, "value"), valueText,
              value == 0.0 ? std::string("it reads as 0")
                           : "it reads as 0, which the dof's range makes " +
                                 SimXml::NumberText(rotational ? SimMath::ToDeg(value) : value) +
                                 (rotational ? " degrees" : ""));
        configuration->SetValue(static_cast<unsigned>(idx), value);
      }
      // The pool accepts the configuration before the holder lets go of it, so one refused for a
      // duplicate id ("0313") still belongs to the holder.
      chain->AddPredefinedConfigurationToPool(configuration.Get());
      configuration.Release();
    }
  }

  if (startEnabled) start->SetInitialDofChain(chain);
  // With startEnabled false this call returns at once, m_bEnabled being false already in a new
  // chain, so the dofs have to be switched off one by one below.
  chain->SetEnable(startEnabled);
  // A chain that does not start enabled must not hold its object either: its new joints are
  // switched off, as disabling an enabled chain would.
  if (!startEnabled)
    for (ObjectDof* dof : chain->m_vDofs) dof->SetEnable(false);
  chain->SetStartEnable(startEnabled);
  return chain;
}

// ---------------------------------------------------------------------------------------------
// Node tree

void ObjectDofChain::connectPersonal() {
  SetNodeName(m_name);
  // Dofs and configurations become children of the chain, while the end object, which exists
  // independently of it, is entered as a dependency.
  for (ObjectDof* dof : m_vDofs) dof->SetNodeParent(this);
  for (ObjectConfiguration* configuration : m_vConfigurationPool)
    configuration->SetNodeParent(this);
  if (m_chainEnd) AddDependencyParent(m_chainEnd);
}

void ObjectDofChain::validatePersonal(std::stringstream& errors, std::stringstream&) {
  // A chain without dofs is a warning while loading and finalising, but counts as an error here.
  if (m_vDofs.empty())
    errors << GetNodeClassTypeStr() << " \"" << GetNodeName() << "\" does not contain any DoF!\n";
}

void ObjectDofChain::informRemovalOf(KestrumNode*& node) {
  if (!node) return;
  // Quiet, because the removed node may belong to another chain. A dof of this chain leads to a
  // new Finalize, unless the chain itself is being removed.
  if (ObjectConfiguration* configuration = node->AsObjectConfiguration())
    RemovePredefinedConfigurationFromPool(configuration, true);
  else if (ObjectDof* dof = node->AsObjectDof())
    RemoveDof(dof, true);
}
