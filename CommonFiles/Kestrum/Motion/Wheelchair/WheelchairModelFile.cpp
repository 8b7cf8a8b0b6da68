// Reading the wheelchair file: parts, chains, rules, dynamic forces, moves and the planning
// controls, then the relative poses, the part tree and the push radii.
#include <iostream>

#include <ode/ode.h>
#include <osg/Group>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimReadFiles.h"
#include "Foundation/SimXml.h"
#include "Motion/Wheelchair/WheelchairDynamicSpec.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairMove.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModelRule.h"

using XERCES_CPP_NAMESPACE::DOMElement;

namespace {

// The required child element of the root, else the fatal message.
DOMElement* wheelchairSection(DOMElement* root, const char* name, const char* message) {
  DOMElement* element = SimXml::GetSubElement(root, name, 0);
  if (!element) KestrumObject::SimLogError(message);
  return element;
}

// A part body's rotation in the scene graph's order.
osg::Quat wheelchairBodyQuat(MoveableObject* part) {
  const dReal* q = dBodyGetQuaternion(part->GetOdeBody());
  return osg::Quat(q[1], q[2], q[3], q[0]);
}

osg::ref_ptr<osg::Group> wheelchairGraphics(const std::string& path) {
  const std::string extension = path.rfind('.') == std::string::npos
                                    ? ""
                                    : SimXml::ConvertToLowercase(path.substr(path.rfind('.')));
  if (extension != ".obj" && extension != ".osg") return nullptr;
  osg::ref_ptr<osg::Node> node = osgDB::readNodeFile(
      path, SimReadFiles::NotingOptions(osgDB::Registry::instance()->getOptions()).get());
  osg::ref_ptr<osg::Group> group = node ? node->asGroup() : nullptr;
  if (group && extension == ".obj") group = OSGShapeCreator::GroupNodesWithSameNames(group, true);
  return group;
}

}  // namespace

void WheelchairModel::CreateFromXmlFile(const std::string& path) {
  XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
  {
    XERCES_CPP_NAMESPACE::XercesDOMParser parser;
    DOMElement* root = SimXml::GetXmlFileRootElement(parser, path, 0);
    if (!root) KestrumObject::SimLogError("0606");
    m_name = SimXml::GetElementAttribute(root, "name");
    m_operationType = ConvertStrToOperationType(SimXml::GetElementAttribute(root, "operationType"));
    if (m_operationType == OT_Invalid) KestrumObject::SimLogError("0627");
    m_dofType = ConvertStrToDofType(SimXml::GetElementAttribute(root, "dofType"));
    if (m_dofType == DT_Invalid) KestrumObject::SimLogError("0661");
    const std::string graphicsFile = SimXml::GetElementAttribute(root, "graphicsFile");
    osg::ref_ptr<osg::Group> graphics;
    if (!graphicsFile.empty()) {
      const size_t slash = path.rfind('/');
      m_graphicsFile =
          slash == std::string::npos ? graphicsFile : path.substr(0, slash + 1) + graphicsFile;
      graphics = wheelchairGraphics(m_graphicsFile);
    }
    readParts(root, graphics.get());
    readForcesMovesAndControls(root);
  }
  XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
  computeRelativePoses();
  buildPartTree();
  computePushRadii();
}

void WheelchairModel::readParts(DOMElement* root, osg::Group* graphics) {
  const std::string baseName = SimXml::GetElementAttribute(root, "basePart");
  const std::string leftName = SimXml::GetElementAttribute(root, "rearLeftWheel");
  const std::string rightName = SimXml::GetElementAttribute(root, "rearRightWheel");
  DOMElement* objects = wheelchairSection(root, "compoundObjects", "0610");
  const std::vector<DOMElement*> objectElements = SimXml::GetSubElements(objects, "compoundObject");
  for (unsigned i = 0; i < objectElements.size(); ++i) {
    StaticObject* object = StaticObject::CreateFromXml(objectElements[i], graphics);
    MoveableObject* part = dynamic_cast<MoveableObject*>(object);
    if (!part) {
      // Refused: the object read is deleted, also when the fatal message returns.
      KestrumNode::DeleteDetachedTree(object);
      KestrumObject::SimLogError("0607");
    }
    part->AssignBodyToGeoms();
    part->Update();
    osg::Node* nodes[3] = {part->GetOsgGraphics(), part->GetOsgCollision(), part->GetOsgPoi()};
    for (int g = 0; g < 3; ++g) {
      if (g < 2) nodes[g]->setNodeMask(0xFFFFFFFF);
      m_osgGroups[g]->addChild(nodes[g]);
    }
    m_partsByName[part->GetName()] = part;
    m_vParts.push_back(part);
    if (part->GetName() == baseName) {
      if (m_partBase) KestrumObject::SimLogError("0654: Redefinition of the wheelchair basePart.");
      m_partBase = part;
      m_partBaseIdx = i;
    } else if (part->GetName() == leftName) {
      m_rearLeftWheelIdx = i;
    } else if (part->GetName() == rightName) {
      m_rearRightWheelIdx = i;
    }
  }
  const std::vector<StaticObject*> none;
  if (DOMElement* chains = SimXml::GetSubElement(root, "dofChains", 0))
    for (DOMElement* chainElement : SimXml::GetSubElements(chains, "dofChain")) {
      ObjectDofChain* chain = ObjectDofChain::CreateFromXml(chainElement, none, m_vParts);
      if (!chain) KestrumObject::SimLogError("0611");
      // A scene keeps a chain without dofs (the editor saves one), but a chair part turns about
      // its chain's first dof: the chain's start part owns and frees it.
      if (chain->GetNumDof() == 0)
        KestrumObject::SimLogError("0307: the wheelchair's dof chain \"" + chain->GetName() +
                                   "\" has no dof element.");
    }
  if (DOMElement* rules = SimXml::GetSubElement(root, "rules", 0))
    for (DOMElement* ruleElement : SimXml::GetSubElements(rules, "rule"))
      m_vRules.push_back(SceneModelRule::CreateFromXml(ruleElement, none, m_vParts));
}

void WheelchairModel::readForcesMovesAndControls(DOMElement* root) {
  DOMElement* forces = wheelchairSection(root, "dynamicSpecs", "0613");
  for (DOMElement* forceElement : SimXml::GetSubElements(forces, "dynamicSpec")) {
    WheelchairDynamicSpec* force = WheelchairDynamicSpec::CreateFromXml(forceElement, m_vParts);
    if (!force) KestrumObject::SimLogError("0614");
    m_vForces.emplace_back(force);
  }
  std::vector<WheelchairDynamicSpec*> forceList;
  for (auto& force : m_vForces) forceList.push_back(force.get());
  DOMElement* moves = wheelchairSection(root, "moves", "0620");
  for (DOMElement* moveElement : SimXml::GetSubElements(moves, "move")) {
    WheelchairMove* move = WheelchairMove::CreateFromXml(moveElement, forceList);
    if (!move) KestrumObject::SimLogError("0621");
    m_vMoves.emplace_back(move);
  }
  DOMElement* planning = wheelchairSection(root, "motionPlanning", "0628");
  if (DOMElement* controls = SimXml::GetSubElement(planning, "controls", 0))
    for (DOMElement* control : SimXml::GetSubElements(controls, "control")) {
      WheelchairMove* move = GetMove(SimXml::GetElementAttribute(control, "move"));
      if (!move) KestrumObject::SimLogError("0629");
      m_vPlanningControlMoves.push_back(move);
    }
}

void WheelchairModel::buildPartTree() {
  for (MoveableObject* part : m_vParts) {
    std::unique_ptr<PartInfo> info(new PartInfo);
    info->part = part;
    if (part->GetNumDofChains() > 1) KestrumObject::SimLogError("0662");
    if (part->GetNumDofChains() == 1) {
      info->chain = part->GetDofChain(0u);
      const double* axis = info->chain->GetDof(0)->GetAxisPtr();
      info->axis = osg::Vec3d(axis[0], axis[1], axis[2]);
    }
    m_partInfos[part] = std::move(info);
  }
  // A part hangs from the other end of its chain (the chain starts at the part it moves).
  for (MoveableObject* part : m_vParts) {
    PartInfo* info = m_partInfos[part].get();
    if (!info->chain) continue;
    MoveableObject* parent = dynamic_cast<MoveableObject*>(info->chain->GetChainEnd());
    if (!parent) KestrumObject::SimLogError("0663");
    auto found = m_partInfos.find(parent);
    if (found == m_partInfos.end()) KestrumObject::SimLogError("0664");
    info->parent = found->second.get();
    info->parent->children.push_back(info);
    const double* at = part->GetPosAbsInitPtr();
    const double* parentAt = parent->GetPosAbsInitPtr();
    // Offset, axis and the part's own rotation in the parent's loaded frame, so that a part
    // loaded turned keeps its turn when the tree places it.
    const osg::Quat parentInverse = wheelchairBodyQuat(parent).inverse();
    info->offset =
        parentInverse * osg::Vec3d(at[0] - parentAt[0], at[1] - parentAt[1], at[2] - parentAt[2]);
    info->localAxis = parentInverse * info->axis;
    info->rest = wheelchairBodyQuat(part) * parentInverse;
  }
  std::ostringstream out;
  if (m_partBase) m_partInfos[m_partBase]->Print(out, 0);
  m_partTreeText = out.str();
  std::cout << m_partTreeText << "\n";
}

void WheelchairModel::computePushRadii() {
  if (!m_partBase) return;
  const struct {
    const char* set;
    const char* poi;
    unsigned wheel;
    double* radius;
  } sides[] = {
      {"PoiSet_RearLeftWheel_Grasp", "Poi_RearLeftWheel_Grasp", m_rearLeftWheelIdx,
       &m_pushRadiusLeft},
      {"PoiSet_RearRightWheel_Grasp", "Poi_RearRightWheel_Grasp", m_rearRightWheelIdx,
       &m_pushRadiusRight},
  };
  for (const auto& side : sides) {
    ObjectPoiSet* set = m_partBase->GetPoiSet(side.set);
    ObjectPoi* poi = set ? set->GetPoi(side.poi) : nullptr;
    if (poi) *side.radius = poi->GetPosAbsPtr()[2] - m_vParts[side.wheel]->GetPosAbsPtr()[2];
  }
}
