/*
 * Turns the XML data files into strings, numbers and maps for the tests to compare, and copies the
 * core's name tables into vectors. Child, Children, Attr and Text take a null element and answer
 * with null or an empty result, so LoadHumanoid can walk a document without a root and return
 * empty maps; callers therefore check the root first. The element pointers handed out belong to
 * the TiXmlDocument, which must outlive them. ValueFromPattern combines Split with these helpers
 * to follow a path through the elements.
 */
#include "DataFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BonePoi.h"
#include "Motion/IK/BoneIKChain.h"

namespace datatest {

std::string DataPath(const std::string& relative) {
  return std::string(VANTOR_SOURCE_DIR) + "/Data/" + relative;
}

std::unique_ptr<TiXmlDocument> LoadXml(const std::string& path) {
  auto doc = std::make_unique<TiXmlDocument>(path.c_str());
  doc->LoadFile();
  return doc;
}

std::vector<TiXmlElement*> Children(TiXmlElement* parent, const char* name) {
  std::vector<TiXmlElement*> out;
  if (!parent) return out;
  for (TiXmlElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name))
    out.push_back(e);
  return out;
}

TiXmlElement* Child(TiXmlElement* parent, const char* name) {
  return parent ? parent->FirstChildElement(name) : nullptr;
}

std::string Attr(const TiXmlElement* e, const char* name) {
  const char* v = e ? e->Attribute(name) : nullptr;
  // A missing attribute and an empty one both read as "". A caller that must tell them apart asks
  // Attribute itself.
  return v ? v : "";
}

std::string Text(const TiXmlElement* e) {
  const char* t = e ? e->GetText() : nullptr;
  return t ? t : "";
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part, so
// the result has at least one entry. The separator must not be empty, or start would not advance.
std::vector<std::string> Split(const std::string& text, const std::string& sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
}

bool Number(const std::string& text, double& out) {
  const char* begin = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  char* end = nullptr;
  // strtod writes out even when the text holds no number, so a failed call leaves 0 there and not
  // the caller's initial value.
  out = std::strtod(begin, &end);
  if (end == begin) return false;
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  // Anything but white space after the number fails the call: "1.5 " passes, "1.5x" does not.
  return *end == '\0';
}

bool Numbers(const std::string& text, std::vector<double>& out) {
  out.clear();
  // An empty text fails, since Split still yields one empty part. On failure out keeps the parts
  // read before the bad one.
  for (const std::string& part : Split(text, ",")) {
    double v = 0;
    if (!Number(part, v)) return false;
    out.push_back(v);
  }
  return true;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string ValueFromPattern(TiXmlElement* base, const std::string& pattern) {
  const std::string invalid = "INVALID_ELEMENT";
  std::vector<std::string> steps = Split(pattern, "/");
  TiXmlElement* e = base;
  // For "a/b?k=v/c?w" this takes the first a, in it the first b whose k equals v, and returns
  // attribute w of the first c in that b. There is no backtracking: later matching siblings are
  // not tried when a further step fails.
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string& step = steps[i];
    size_t q = step.find('?');
    std::string name = step.substr(0, q);
    if (i + 1 == steps.size()) {
      if (q == std::string::npos) return invalid;
      TiXmlElement* last = Child(e, name.c_str());
      const char* v = last ? last->Attribute(step.substr(q + 1).c_str()) : nullptr;
      // An attribute that is present but empty yields "", not the invalid marker.
      return v ? v : invalid;
    }
    if (q == std::string::npos) {
      e = Child(e, name.c_str());
    } else {
      std::string cond = step.substr(q + 1);
      size_t eq = cond.find('=');
      std::string attr = cond.substr(0, eq), value = cond.substr(eq + 1);
      TiXmlElement* found = nullptr;
      for (TiXmlElement* c : Children(e, name.c_str()))
        if (Attr(c, attr.c_str()) == value) {
          found = c;
          break;
        }
      e = found;
    }
    if (!e) return invalid;
  }
  return invalid;
}

// The name tables are the simulation core's own, so the data set and the core cannot drift apart.
const std::vector<std::string>& BoneNames() {
  // Built once, on the first call; a name's position is its bone id.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int i = 0; i < Bone::NumBones; ++i)
      out.push_back(Bone::ConvertBIDToStr(static_cast<Bone::BID>(i)));
    return out;
  }();
  return names;
}

const std::vector<std::string>& JointNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int i = 0; i < BoneJoint::NumJoints; ++i)
      out.push_back(BoneJoint::ConvertJIDToStr(static_cast<BoneJoint::JID>(i)));
    return out;
  }();
  return names;
}

const std::vector<std::string>& PoiNames() {
  // Table entry 0 is skipped, so position i here holds entry i + 1.
  static const std::vector<std::string> names(std::begin(BonePoi::s_vIdToStr) + 1,
                                              std::end(BonePoi::s_vIdToStr));
  return names;
}

const std::vector<std::string>& ChainNames() {
  static const std::vector<std::string> names(std::begin(BoneIKChain::m_vID2Str),
                                              std::end(BoneIKChain::m_vID2Str));
  return names;
}

int Joint::DofByName(const std::string& movement, bool ignoreCase) const {
  for (size_t i = 0; i < dofs.size(); ++i) {
    const Dof& d = dofs[i];
    // Either direction's name selects the DoF, so the index does not tell the caller which way the
    // movement turns.
    if (ignoreCase ? (Lower(d.moveNeg) == Lower(movement) || Lower(d.movePos) == Lower(movement))
                   : (d.moveNeg == movement || d.movePos == movement))
      return static_cast<int>(i);
  }
  return -1;
}

// The pointer refers into the joints map and lasts as long as that entry. A bone that is no
// joint's child, such as the root, gives null.
const Joint* Humanoid::JointOf(const std::string& childBone) const {
  for (const auto& j : joints)
    if (j.second.bone2 == childBone) return &j.second;
  return nullptr;
}

Humanoid LoadHumanoid() {
  Humanoid h;
  h.doc = LoadXml(DataPath("Humanoid.xml"));
  h.root = h.doc->RootElement();
  TiXmlElement* skeleton = Child(h.root, "skeleton");
  for (TiXmlElement* group : Children(Child(skeleton, "bones"), "boneGroup"))
    for (TiXmlElement* bone : Children(group, "bone"))
      h.boneGeometry[Attr(bone, "name")] = Attr(bone, "geometry");
  for (TiXmlElement* j : Children(Child(skeleton, "joints"), "joint")) {
    Joint joint;
    joint.name = Attr(j, "name");
    joint.bone1 = Attr(j, "bone1");
    joint.bone2 = Attr(j, "bone2");
    for (TiXmlElement* d : Children(j, "dof")) {
      Dof dof;
      // A missing or unreadable angle becomes 0 here; no error is reported.
      Number(Attr(d, "angleMin"), dof.min);
      Number(Attr(d, "angleMax"), dof.max);
      Number(Attr(d, "angleComfort"), dof.comfort);
      Numbers(Attr(d, "axisRel"), dof.axis);
      dof.moveNeg = Attr(d, "moveNeg");
      dof.movePos = Attr(d, "movePos");
      joint.dofs.push_back(dof);
    }
    // A repeated name replaces the earlier joint, so the map ends up smaller than the number of
    // joint elements.
    h.joints[joint.name] = joint;
  }
  for (TiXmlElement* p : Children(Child(skeleton, "pois"), "poi"))
    h.poiBone[Attr(p, "name")] = Attr(p, "bone");
  // The root pointer stays valid when h is moved, because the document itself lives on the heap
  // behind the unique_ptr.
  return h;
}

}  // namespace datatest
