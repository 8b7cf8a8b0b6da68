#pragma once
// Readers for the tests of the standard data set: plain TinyXML walks over the files, written
// from the file formats (not from the simulation core's readers), plus the simulation core's
// tables of bone, joint, point and chain names, which the files must use.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

namespace datatest {

std::string DataPath(const std::string& relative);

// Parses a file; the document is empty (no root) when it cannot be read.
std::unique_ptr<TiXmlDocument> LoadXml(const std::string& path);

std::vector<TiXmlElement*> Children(TiXmlElement* parent, const char* name);
TiXmlElement* Child(TiXmlElement* parent, const char* name);
std::string Attr(const TiXmlElement* e, const char* name);
std::string Text(const TiXmlElement* e);
std::vector<std::string> Split(const std::string& text, const std::string& sep);
// Comma-separated numbers; false when a part is not a number.
bool Numbers(const std::string& text, std::vector<double>& out);
bool Number(const std::string& text, double& out);
std::string Lower(std::string text);

// The value a user-model path pattern ("a/b?attr=value/c?attr") selects below an element, or
// "INVALID_ELEMENT" when it does not resolve.
std::string ValueFromPattern(TiXmlElement* base, const std::string& pattern);

// Name tables of the human model.
const std::vector<std::string>& BoneNames();   // 53 bones, by bone id
const std::vector<std::string>& JointNames();  // 52 joints, by joint id
const std::vector<std::string>& PoiNames();    // 26 points, by id (Unknown left out)
const std::vector<std::string>& ChainNames();  // 38 numeric IK chain names, by id

struct Dof {
  double min = 0, max = 0, comfort = 0;
  std::vector<double> axis;
  std::string moveNeg, movePos;
};

struct Joint {
  std::string name, bone1, bone2;
  std::vector<Dof> dofs;
  // Index of the DoF one of whose movement names equals the given one (ignoring case when
  // asked), or -1.
  int DofByName(const std::string& movement, bool ignoreCase) const;
};

// The skeleton part of Data/Humanoid.xml.
struct Humanoid {
  std::unique_ptr<TiXmlDocument> doc;
  TiXmlElement* root = nullptr;
  std::map<std::string, std::string> boneGeometry;           // bone -> geometry text
  std::map<std::string, Joint> joints;                       // by name
  std::map<std::string, std::string> poiBone;                // point -> bone
  const Joint* JointOf(const std::string& childBone) const;  // the joint whose bone2 it is
};

Humanoid LoadHumanoid();

}  // namespace datatest
