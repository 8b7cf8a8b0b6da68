// The scene file of SceneModel: reading a scene file with the graphics file beside it, and
// writing a scene back in the file's fixed line layout.
#include <fstream>
#include <iostream>
#include <sstream>

#include <osg/Group>
#include <osg/Matrixd>
#include <osg/Node>
#include <osg/Quat>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/NodeUnderConstruction.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimReadFiles.h"
#include "Foundation/SimXml.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectGeometry.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModel.h"
#include "Scene/SceneModelRule.h"
#include "Scene/SceneModelRuleCondition.h"
#include "Scene/SceneModelRuleResult.h"
#include "Scene/StaticObject.h"

namespace {

// Numbers in the stream's default notation (six significant digits), tuples joined by ",".
std::string tuple(const double* values, unsigned n) {
  std::ostringstream out;
  for (unsigned i = 0; i < n; ++i) out << (i ? "," : "") << values[i];
  return out.str();
}

std::string number(double value) { return tuple(&value, 1); }

// An axis-angle rotation (radians) as written: degrees first, then the axis.
std::string rotation(const double* axisAngle) {
  const double degrees[4] = {SimMath::ToDeg(axisAngle[0]), axisAngle[1], axisAngle[2],
                             axisAngle[3]};
  return tuple(degrees, 4);
}

// One attribute as written: a blank, the name, "=", the value in double quotes.
std::string attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + value + "\"";
}

// Texts of the scene (names, ids) are escaped; numbers and fixed words need no escaping.
std::string text(const char* name, const std::string& value) {
  return attribute(name, SimXml::EscapeXmlText(value));
}

const char* flag(bool value) { return value ? "true" : "false"; }

// Rotational dofs store radians and the file holds degrees.
double toFile(ObjectDof* dof, double value) {
  return dof && dof->GetType() == ObjectDof::DT_Rotational ? SimMath::ToDeg(value) : value;
}

template <class T>
void failOnDuplicateNames(const std::vector<T*>& items, const char* message) {
  for (std::size_t i = 0; i < items.size(); ++i)
    for (std::size_t j = i + 1; j < items.size(); ++j)
      if (items[i]->GetName() == items[j]->GetName()) KestrumObject::SimLogError(message);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

bool SceneModel::ParseXML(const std::string& path) {
  Clear();
  SimLog("Parsing scene model file \"" + path + "\"...\n");

  const std::size_t slash = path.rfind('/');
  m_xmlFileName = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);

  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, path, 0);
  if (!root) SimLogError("0303");

  m_name = SimXml::GetElementAttribute(root, "name");
  m_osgFileName = SimXml::GetElementAttribute(root, "osgSceneFile");
  if (m_osgFileName.empty()) return false;

  const std::size_t dot = m_osgFileName.rfind('.');
  const std::string extension =
      dot == std::string::npos ? "" : SimXml::ConvertToLowercase(m_osgFileName.substr(dot));
  m_osgLoadedGraphics = nullptr;
  if (extension != ".obj" && extension != ".osg")
    SimLogError(
        "0746: Invalid graphics file extension!\nThe supported graphics files are: *.obj, *.osg.");

  // The file search keeps the graphics file and the files it names (materials, images) among the
  // files the library read.
  osg::ref_ptr<osg::Node> loaded = osgDB::readNodeFile(
      folder + m_osgFileName,
      SimReadFiles::NotingOptions(osgDB::Registry::instance()->getOptions()).get());
  if (!loaded) SimLogError("747: Could not load graphics file:\n" + folder + m_osgFileName + "\"");
  if (osg::Group* group = loaded->asGroup()) {
    m_osgLoadedGraphics = group;
  } else {
    m_osgLoadedGraphics = new osg::Group;
    m_osgLoadedGraphics->addChild(loaded.get());
  }
  if (extension == ".obj")
    m_osgLoadedGraphics = OSGShapeCreator::GroupNodesWithSameNames(m_osgLoadedGraphics.get(), true);

  // Each list is walked once: looking every element up by its index walked the list from its
  // start each time.
  xercesc::DOMElement* objects = SimXml::GetSubElement(root, "compoundObjects", 0);
  for (xercesc::DOMElement* element : SimXml::GetSubElements(objects, "compoundObject")) {
    // Owned here until the scene holds it (adding fails on a repeated name).
    NodeUnderConstruction<StaticObject> object(
        parseCompoundObjectElement(element, m_osgLoadedGraphics.get()));
    if (MoveableObject* moveable = object->AsMoveableObject()) {
      moveable->AssignBodyToGeoms();
      AddMoveableObject(moveable);
      object.Release();
      moveable->Update();
    } else {
      AddStaticObject(object.Get());
      object.Release()->Update();
    }
  }
  failOnDuplicateNames(GetPoiSetList(), "0337: duplicate PoiSet name.");

  if (xercesc::DOMElement* chains = SimXml::GetSubElement(root, "dofChains", 0)) {
    for (xercesc::DOMElement* element : SimXml::GetSubElements(chains, "dofChain"))
      parseDofChainElement(element);
    failOnDuplicateNames(GetDofChainList(), "0453: duplicate DofChain found!");
  }

  if (xercesc::DOMElement* rules = SimXml::GetSubElement(root, "rules", 0)) {
    for (xercesc::DOMElement* element : SimXml::GetSubElements(rules, "rule"))
      parseRuleElement(element);
  }

  SimLog("Parsing scene model file completed successfully!\n");
  return true;
}

StaticObject* SceneModel::parseCompoundObjectElement(xercesc::DOMElement* element,
                                                     osg::Node* graphics) {
  return StaticObject::CreateFromXml(element, graphics);
}

ObjectDofChain* SceneModel::parseDofChainElement(xercesc::DOMElement* element) {
  return ObjectDofChain::CreateFromXml(element, m_vStaticObjects, m_vMoveableObjects);
}

void SceneModel::parseRuleElement(xercesc::DOMElement* element) {
  NodeUnderConstruction<SceneModelRule> rule(
      SceneModelRule::CreateFromXml(element, m_vStaticObjects, m_vMoveableObjects));
  AddRule(rule.Get());
  rule.Release();
}

// ---------------------------------------------------------------------------------------------
// Writing

bool SceneModel::SaveXML(const std::string& path) {
  KestrumNode::CleanUp();
  std::cout << "Saving " << path << "... ";

  std::ofstream out(path.c_str(), std::ios::out | std::ios::trunc);
  if (!out) {
    std::cout << "\n";
    SimLogWarning("0771: cannot write the scene model file \"" + path + "\".");
    return false;
  }

  unsigned indent = 1;
  const std::string t1 = SimXml::AddTabs(indent);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";
  out << "<scene" << text("name", m_name) << text("osgSceneFile", m_osgFileName) << ">\n";
  out << t1 << "<compoundObjects>\n";
  out << t1 << "<!-- STATIC OBJECTS: -->\n";
  for (StaticObject* object : m_vStaticObjects) WriteCompoundObject(object, indent, out);
  out << t1 << "<!-- MOVEABLE OBJECTS: -->\n";
  for (MoveableObject* object : m_vMoveableObjects) WriteCompoundObject(object, indent, out);
  out << t1 << "</compoundObjects>\n";
  out << t1 << "<!-- DOF CHAINS -->\n";
  out << t1 << "<dofChains>\n";
  for (ObjectDofChain* chain : GetDofChainList()) WriteDofChain(chain, indent, out);
  out << t1 << "</dofChains>\n";
  out << t1 << "<!-- RULES -->\n";
  out << t1 << "<rules>\n";
  for (SceneModelRule* rule : m_vRules) WriteRule(rule, indent, out);
  out << t1 << "</rules>\n";
  out << "</scene>\n";

  out.close();
  if (out.fail()) {
    std::cout << "\n";
    SimLogWarning("0771: cannot write the scene model file \"" + path + "\".");
    return false;
  }
  std::cout << "Done!\n";
  return true;
}

void SceneModel::WriteCompoundObject(StaticObject* object, unsigned& indent, std::ostream& out) {
  if (!object) SimLogError("0500");
  const std::string t1 = SimXml::AddTabs(indent + 1), t2 = SimXml::AddTabs(indent + 2),
                    t3 = SimXml::AddTabs(indent + 3), t4 = SimXml::AddTabs(indent + 4);
  MoveableObject* moveable = object->AsMoveableObject();

  out << t1 << "<compoundObject" << text("name", object->GetName())
      << attribute("type", moveable ? "moveable" : "static")
      << text("osgNode", object->GetOsgGraphics()->getName())
      << attribute("color", tuple(object->GetColourPtr(), 4))
      << attribute("posAbs", tuple(object->GetPosAbsPtr(), 3))
      << attribute("rotAbs", rotation(object->GetRotAbsPtr()));
  if (moveable) out << attribute("mass", number(moveable->GetMass()));
  out << " >\n";

  out << t2 << "<objects>\n";
  for (unsigned i = 0; i < object->GetNumGeometries(); ++i)
    out << t3 << object->GetGeometry(i)->GetXmlStr() << "\n";
  out << t2 << "</objects>\n";

  if (object->GetNumPoiSets() > 0) {
    out << t2 << "<poiSets>\n";
    for (unsigned s = 0; s < object->GetNumPoiSets(); ++s) {
      ObjectPoiSet* set = object->GetPoiSet(s);
      out << t3 << "<poiSet" << text("name", set->GetName()) << " >\n";
      // The set's placement, as one translation and one rotation (nothing for the identity), so
      // that the pois keep their place when the saved scene is read again.
      const osg::Matrixd& local = set->GetLocalTransform();
      double translate[3], rotate[4];
      SimMath::Copy3DPoint(local.getTrans(), translate);
      osg::Vec3d axis;
      local.getRotate().getRotate(rotate[0], axis);
      SimMath::Copy3DPoint(axis, rotate + 1);
      const bool moved = translate[0] != 0 || translate[1] != 0 || translate[2] != 0;
      const bool turned = rotate[0] != 0;
      if (moved || turned) {
        out << t4 << "<transform";
        if (moved) out << attribute("translate", tuple(translate, 3));
        if (turned) out << attribute("rotate", rotation(rotate));
        out << " />\n";
      }
      for (unsigned p = 0; p < set->GetNumPois(); ++p) {
        ObjectPoi* poi = set->GetPoi(p);
        out << t4 << "<poi" << text("name", poi->GetName())
            << attribute("posRel", tuple(poi->GetPosRelPtr(), 3));
        // The grasp attributes and the radius go with the poi, as the reader takes them.
        std::string attributes;
        for (int k = 0; k < 5; ++k) {
          const auto which = static_cast<ObjectPoi::Attribute>(k);
          if (const double* values = poi->GetAttribute(which))
            attributes += t4 + "\t<attribute" +
                          attribute(ObjectPoi::s_vAttributeNames[k],
                                    tuple(values, ObjectPoi::s_vAttributeSize[which])) +
                          " />\n";
        }
        if (attributes.empty())
          out << " />\n";
        else
          out << ">\n" << attributes << t4 << "</poi>\n";
      }
      out << t3 << "</poiSet>\n";
    }
    out << t2 << "</poiSets>\n";
  }
  out << t1 << "</compoundObject>\n";
}

void SceneModel::WriteDofChain(ObjectDofChain* chain, unsigned& indent, std::ostream& out) {
  if (!chain) return;
  const std::string t1 = SimXml::AddTabs(indent + 1), t2 = SimXml::AddTabs(indent + 2),
                    t3 = SimXml::AddTabs(indent + 3), t4 = SimXml::AddTabs(indent + 4);

  out << t1 << "<dofChain" << text("name", chain->GetName())
      << text("start", chain->GetChainStart() ? chain->GetChainStart()->GetName() : "")
      << text("end", chain->GetChainEnd() ? chain->GetChainEnd()->GetName() : "")
      << attribute("flagStartEnabled", flag(chain->IsStartEnabled())) << " >\n";

  out << t2 << "<dofs>\n";
  for (unsigned i = 0; i < chain->GetNumDof(); ++i) {
    ObjectDof* dof = chain->GetDof(i);
    const bool rotational = dof->GetType() == ObjectDof::DT_Rotational;
    out << t3 << "<dof" << attribute("type", rotational ? "rotational" : "translational")
        << attribute("posAbs", tuple(dof->GetPosInitPtr(), 3))
        << attribute("axisAbs", tuple(dof->GetAxisPtr(), 3))
        << attribute("rangeMin", number(toFile(dof, dof->GetParam_rangeMin())))
        << attribute("rangeMax", number(toFile(dof, dof->GetParam_rangeMax())))
        << attribute("fResist", number(dof->GetParam_fResist()))
        << attribute("velocSpring", number(toFile(dof, dof->GetParam_velocMotor()))) << " />\n";
  }
  out << t2 << "</dofs>\n";

  if (chain->GetNumPredefinedConfigurationsFromPool() > 0) {
    out << t2 << "<configurationPool>\n";
    for (unsigned c = 0; c < chain->GetNumPredefinedConfigurationsFromPool(); ++c) {
      ObjectConfiguration* configuration = chain->GetPredefinedConfigurationFromPool(c);
      out << t3 << "<configuration" << text("id", configuration->GetId()) << " >\n";
      for (unsigned k = 0; k < configuration->GetNumValues(); ++k) {
        ObjectDof* dof = k < chain->GetNumDof() ? chain->GetDof(k) : nullptr;
        out << t4 << "<dof" << attribute("idx", std::to_string(k))
            << attribute("value", number(toFile(dof, configuration->GetValue(k)))) << " />\n";
      }
      out << t3 << "</configuration>\n";
    }
    out << t2 << "</configurationPool>\n";
  }
  out << t1 << "</dofChain>\n";
}

void SceneModel::WriteRule(SceneModelRule* rule, unsigned& indent, std::ostream& out) {
  const std::string t1 = SimXml::AddTabs(indent + 1), t2 = SimXml::AddTabs(indent + 2);
  out << t1 << "<rule" << text("name", rule->GetName())
      << attribute("type",
                   rule->GetType() == SceneModelRule::AppliesOnce ? "AppliesOnce" : "AppliesAlways")
      << ">\n";
  indent += 2;
  out << t2 << "<conditions>\n";
  for (unsigned i = 0; i < rule->GetNumConditions(); ++i)
    WriteRuleCondition(rule->GetCondition(i), indent, out);
  out << t2 << "</conditions>\n";
  out << t2 << "<results>\n";
  for (unsigned i = 0; i < rule->GetNumResults(); ++i)
    WriteRuleResult(rule->GetResult(i), indent, out);
  out << t2 << "</results>\n";
  indent -= 2;
  out << t1 << "</rule>\n";
}

namespace {

// data1, data2 and param1 of an entry that acts on a dof: the dof's chain, its index and the
// parameter (in degrees for a rotational dof when convert is set).
std::string dofAttributes(SceneModel* scene, SceneModelRuleEntry* entry, bool convert) {
  KestrumNode* element = entry->GetElement(0);
  ObjectDof* dof = element ? element->AsObjectDof() : nullptr;
  ObjectDofChain* chain = nullptr;
  for (ObjectDofChain* candidate : scene->GetDofChainList())
    for (unsigned i = 0; dof && !chain && i < candidate->GetNumDof(); ++i)
      if (candidate->GetDof(i) == dof) chain = candidate;
  const double param = entry->GetParam(0);
  return text("data1", chain ? chain->GetName() : "") +
         attribute("data2", dof ? std::to_string(dof->GetIdx()) : "") +
         attribute("param1", number(convert ? toFile(dof, param) : param));
}

std::string chainAttributes(SceneModelRuleEntry* entry) {
  KestrumNode* element = entry->GetElement(0);
  ObjectDofChain* chain = element ? element->AsObjectDofChain() : nullptr;
  return text("data1", chain ? chain->GetName() : "");
}

std::string objectName(KestrumNode* node) {
  if (!node) return "";
  if (MoveableObject* moveable = node->AsMoveableObject()) return moveable->GetName();
  if (StaticObject* object = node->AsStaticObject()) return object->GetName();
  return "";
}

}  // namespace

void SceneModel::WriteRuleCondition(SceneModelRuleCondition* condition, unsigned& indent,
                                    std::ostream& out) {
  const int type = condition->GetType();
  if (type < 0 || type >= SceneModelRuleCondition::NumTypes) SimLogError("0501");
  out << SimXml::AddTabs(indent + 1) << "<condition"
      << attribute("type", SceneModelRuleCondition::s_vTypeToStr[type]);
  switch (type) {
    case SceneModelRuleCondition::DofChainIsActive:
    case SceneModelRuleCondition::DofChainIsNotActive:
      out << chainAttributes(condition);
      break;
    case SceneModelRuleCondition::AlwaysTrue:
      break;
    default:
      out << dofAttributes(this, condition, true);
      break;
  }
  out << " />\n";
}

void SceneModel::WriteRuleResult(SceneModelRuleResult* result, unsigned& indent,
                                 std::ostream& out) {
  const int type = result->GetType();
  if (type < 0 || type >= SceneModelRuleResult::NumTypes) SimLogError("0502");
  out << SimXml::AddTabs(indent + 1) << "<result"
      << attribute("type", SceneModelRuleResult::s_vTypeToStr[type]);
  switch (type) {
    case SceneModelRuleResult::DofChainActivate:
    case SceneModelRuleResult::DofChainDeactivate:
      out << chainAttributes(result);
      break;
    case SceneModelRuleResult::MoveableCannotCollideWithMoveable:
    case SceneModelRuleResult::MoveableCannotCollideWithStatic:
      out << text("data1", objectName(result->GetElement(0)))
          << text("data2", objectName(result->GetElement(1)));
      break;
    default:
      out << dofAttributes(this, result, type != SceneModelRuleResult::DofSetParam_fResist);
      break;
  }
  out << " />\n";
}
