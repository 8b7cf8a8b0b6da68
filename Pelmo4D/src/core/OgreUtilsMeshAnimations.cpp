// The mesh animations file (reader of both versions and writer of version "1_1") and the copy of
// a mesh's animations under a new name.
#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>
#include <OgreMesh.h>
#include <OgrePose.h>
#include <OgreSkeleton.h>
#include <OgreStringConverter.h>
#include <tinyxml.h>

#include <iostream>
#include <utility>
#include <vector>

#include "core/OgreUtils.h"
#include "core/PelmoException.h"
#include "core/XmlFile.h"

namespace Pelmo {

namespace {

// Version 1_0 requires all three transform attributes and refers to poses by index. Version 1_1
// lets transforms be left out, refers to poses by name and ends each warning with a line break.
enum class Version { V10, V11 };

// The attribute's text; throws when the element lacks it (an empty value counts as present).
std::string required(const TiXmlElement* element, const char* attribute) {
  const char* value = element->Attribute(attribute);
  if (value == nullptr)
    throw PelmoException(std::string("Missing '") + attribute + "' attribute in '" +
                         element->ValueStr() + "' element");
  return value;
}

// Fails in two ways, both as PelmoException: required throws when the attribute is absent,
// stringToNumber when its text does not start with a number. The initial 0 is therefore not
// returned in place of a bad value.
float requiredFloat(const TiXmlElement* element, const char* attribute) {
  float value = 0.0f;
  stringToNumber(required(element, attribute), value);
  return value;
}

// The transform attribute in "1_1" may be left out; in "1_0" it is required.
std::string transformText(const TiXmlElement* element, const char* attribute, Version version) {
  // An empty result stands for both an absent and an empty attribute in 1_1; readNodeKeyFrame
  // turns it into the neutral transform.
  if (version == Version::V10) return required(element, attribute);
  const char* value = element->Attribute(attribute);
  return value == nullptr ? std::string() : value;
}

void warn(const std::string& text, Version version) {
  std::cerr << text;
  if (version == Version::V11) std::cerr << "\n";
}

// Children of one name, in document order.
template <typename Visit>
void forEachChild(TiXmlElement* parent, const char* name, Visit visit) {
  // Looks at direct children only and passes over elements of other names. The next sibling is
  // found from the child after the visit, so a visitor must not remove the child from the tree.
  for (TiXmlElement* child = parent->FirstChildElement(name); child != nullptr;
       child = child->NextSiblingElement(name))
    visit(child);
}

// Runs the reading of one animation; when it fails, the partly read animation is removed before
// the error goes on, so that a corrected file can be imported later.
template <typename Read, typename Remove>
void readWhole(Read read, Remove remove) {
  // Catches everything, so errors from Ogre undo the animation just like those from the parser,
  // and the bare throw passes on the original exception. Call this only after the animation has
  // been created: remove works by name and would otherwise delete an animation that was there
  // before.
  try {
    read();
  } catch (...) {
    remove();
    throw;
  }
}

void readNodeKeyFrame(Ogre::NodeAnimationTrack* track, const TiXmlElement* element,
                      Version version) {
  const float time = requiredFloat(element, "time");
  const std::string translate = transformText(element, "translate", version);
  const std::string rotation = transformText(element, "rotation", version);
  const std::string scale = transformText(element, "scale", version);
  Ogre::TransformKeyFrame* keyFrame = track->createNodeKeyFrame(time);
  // The neutral value differs by attribute: zero for translate, identity for rotation and one per
  // axis for scale. The explicit unit scale matters because parseVector3 falls back to zero, which
  // would shrink the bone to a point.
  keyFrame->setTranslate(translate.empty() && version == Version::V11
                             ? Ogre::Vector3::ZERO
                             : Ogre::StringConverter::parseVector3(translate));
  // Ogre writes and reads a quaternion as w x y z, so "1 0 0 0" is no rotation.
  keyFrame->setRotation(rotation.empty() && version == Version::V11
                            ? Ogre::Quaternion::IDENTITY
                            : Ogre::StringConverter::parseQuaternion(rotation));
  keyFrame->setScale(scale.empty() && version == Version::V11
                         ? Ogre::Vector3::UNIT_SCALE
                         : Ogre::StringConverter::parseVector3(scale));
}

void readSkeletalAnimation(const Ogre::MeshPtr& mesh, TiXmlElement* element, Version version) {
  // Checked per animation, so a mesh without a skeleton can still read a file whose
  // skeletal_animations element is empty.
  if (!mesh->hasSkeleton()) throw PelmoException("Missing skeleton for this Mesh");
  Ogre::Skeleton* skeleton = mesh->getSkeleton().get();
  const std::string name = required(element, "name");
  const float length = requiredFloat(element, "length");
  // Tested before creation because createAnimation throws on a name in use. Name and length are
  // read first, so a duplicate with a missing length is an error and not a warning.
  if (skeleton->hasAnimation(name)) {
    warn("Warning! The mesh already has an animation named '" + name +
             "'. Discarding skeletal animation...",
         version);
    return;
  }
  Ogre::Animation* animation = skeleton->createAnimation(name, length);
  readWhole(
      [&] {
        forEachChild(element, "node_track", [&](TiXmlElement* trackElement) {
          const std::string bone = required(trackElement, "associated_node");
          if (!skeleton->hasBone(bone)) {
            warn("Warning! Missing bone named '" + bone + "' while importing animation '" + name +
                     "'. Discarding animation track...",
                 version);
            // Leaves the lambda only, so reading goes on with the next track of the same
            // animation.
            return;
          }
          // The bone's handle becomes the track's handle, by which Ogre finds the bone when it
          // applies the animation to a skeleton.
          Ogre::NodeAnimationTrack* track =
              animation->createNodeTrack(skeleton->getBone(bone)->getHandle());
          forEachChild(trackElement, "node_keyframe", [&](TiXmlElement* keyElement) {
            readNodeKeyFrame(track, keyElement, version);
          });
        });
      },
      [&] { skeleton->removeAnimation(name); });
}

// The index of the mesh pose that a "pose_reference" names by its pose attribute's text, or -1
// (with a warning) when the mesh has no such pose.
int poseIndex(const Ogre::MeshPtr& mesh, const std::string& pose, Version version) {
  const Ogre::PoseList& poses = mesh->getPoseList();
  if (version == Version::V10) {
    unsigned int index = 0;
    stringToNumber(pose, index);
    // Indices start at 0: in a mesh with 3 poses "2" is accepted, while "3" gives the warning and
    // -1.
    if (index < poses.size()) return static_cast<int>(index);
    warn("Warning! Cannot add a pose reference for index" + numberToString(index) +
             ". Pose count for this mesh is " +
             numberToString(static_cast<unsigned>(poses.size())) + ". Discarding pose reference...",
         version);
    return -1;
  }
  // Where several poses share the name, the first in the mesh's list is taken.
  for (size_t i = 0; i < poses.size(); ++i)
    if (poses[i]->getName() == pose) return static_cast<int>(i);
  warn("Warning! Pose named '" + pose + "' not found. Discarding PoseReference...", version);
  return -1;
}

void readPoseAnimation(const Ogre::MeshPtr& mesh, TiXmlElement* element, Version version) {
  const std::string name = required(element, "name");
  const float length = requiredFloat(element, "length");
  // Looks at the mesh's own animations, not the skeleton's, so a skeletal and a pose animation of
  // the same name can both be read from one file.
  if (mesh->hasAnimation(name)) {
    warn("Warning! The mesh already has an animation named '" + name +
             "'. Discarding pose animation...",
         version);
    return;
  }
  Ogre::Animation* animation = mesh->createAnimation(name, length);
  readWhole(
      [&] {
        forEachChild(element, "vertex_pose_track", [&](TiXmlElement* trackElement) {
          // In Ogre handle 0 means the shared geometry and n + 1 means submesh n, so 2 addresses
          // the second submesh.
          int handle = 0;
          stringToNumber(required(trackElement, "handle"), handle);
          Ogre::VertexAnimationTrack* track =
              animation->createVertexTrack(static_cast<unsigned short>(handle), Ogre::VAT_POSE);
          forEachChild(trackElement, "vertex_pose_keyframe", [&](TiXmlElement* keyElement) {
            Ogre::VertexPoseKeyFrame* keyFrame =
                track->createVertexPoseKeyFrame(requiredFloat(keyElement, "time"));
            forEachChild(keyElement, "pose_reference", [&](TiXmlElement* reference) {
              const std::string pose =
                  required(reference, version == Version::V10 ? "pose_index" : "pose_name");
              // Read before the pose is looked up, so a missing influence is an error even where
              // the reference itself would be skipped with a warning.
              const float influence = requiredFloat(reference, "influence");
              const int index = poseIndex(mesh, pose, version);
              if (index >= 0)
                keyFrame->addPoseReference(static_cast<unsigned short>(index), influence);
            });
          });
        });
      },
      [&] { mesh->removeAnimation(name); });
}

// Skeletal animations are read completely before the pose_animations element is looked for.
// Animations finished before an error stay in the mesh and skeleton; a second reading of the
// corrected file finds their names taken and skips them with a warning.
void readMeshAnimations(const Ogre::MeshPtr& mesh, TiXmlElement* root, Version version) {
  TiXmlElement* skeletal = root->FirstChildElement("skeletal_animations");
  if (skeletal == nullptr) throw PelmoException("Missing skeletal_animations element.");
  forEachChild(skeletal, "skeletal_animation",
               [&](TiXmlElement* element) { readSkeletalAnimation(mesh, element, version); });
  TiXmlElement* poses = root->FirstChildElement("pose_animations");
  if (poses == nullptr) throw PelmoException("Missing pose_animations element.");
  forEachChild(poses, "pose_animation",
               [&](TiXmlElement* element) { readPoseAnimation(mesh, element, version); });
}

// Writing ---------------------------------------------------------------------------------------

// An element as written: attributes in order, children below.
struct Element {
  // Written as it stands, without escaping, so it has to be a valid XML name; attribute values do
  // go through xmlEscaped.
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Element> children;

  // The reference points into the children vector and may dangle after the next add on the same
  // parent, because push_back can move the elements. Finish one child, with all below it, before
  // adding its sibling, as the describe functions do.
  Element& add(std::string childName) {
    children.push_back(Element{std::move(childName), {}, {}});
    return children.back();
  }
  // Returns the element itself, so a chain of add and set ends in a reference to the new child.
  Element& set(const std::string& attribute, const std::string& value) {
    attributes.emplace_back(attribute, value);
    return *this;
  }
};

void write(const Element& element, std::ostream& stream) {
  stream << "<" << element.name;
  for (const auto& attribute : element.attributes)
    stream << " " << attribute.first << "=\"" << xmlEscaped(attribute.second) << "\"";
  // A childless element closes itself, so a keyframe at 0.5 with no transform becomes one
  // node_keyframe tag with just its time. Other elements put their opening and closing tags on
  // separate lines, without indentation.
  if (element.children.empty()) {
    stream << " />\n";
    return;
  }
  stream << ">\n";
  for (const Element& child : element.children) write(child, stream);
  stream << "</" << element.name << ">\n";
}

void describeSkeletalAnimations(const Ogre::MeshPtr& mesh, Element& parent) {
  // The parent element then stays empty but is still written, which the reader needs since it
  // rejects a file without it.
  if (!mesh->hasSkeleton()) return;
  Ogre::Skeleton* skeleton = mesh->getSkeleton().get();
  for (unsigned short a = 0; a < skeleton->getNumAnimations(); ++a) {
    const Ogre::Animation* animation = skeleton->getAnimation(a);
    // Lengths, times and influences pass through numberToString and keep six significant digits:
    // 1.2345678 is written as 1.23457.
    Element& animationElement = parent.add("skeletal_animation")
                                    .set("name", animation->getName())
                                    .set("length", numberToString(animation->getLength()));
    // The list is keyed by track handle, which is the bone's handle; the file stores the bone's
    // name instead.
    for (const auto& entry : animation->_getNodeTrackList()) {
      Element& trackElement =
          animationElement.add("node_track")
              .set("associated_node", skeleton->getBone(entry.first)->getName());
      const Ogre::NodeAnimationTrack* track = entry.second;
      for (unsigned short k = 0; k < track->getNumKeyFrames(); ++k) {
        const Ogre::TransformKeyFrame* keyFrame = track->getNodeKeyFrame(k);
        Element& keyElement =
            trackElement.add("node_keyframe").set("time", numberToString(keyFrame->getTime()));
        // Neutral parts are left out because the 1_1 reader fills in the same values. The
        // comparison is exact, so a translation of 0.000001 is still written.
        if (keyFrame->getTranslate() != Ogre::Vector3::ZERO)
          keyElement.set("translate", Ogre::StringConverter::toString(keyFrame->getTranslate()));
        if (keyFrame->getRotation() != Ogre::Quaternion::IDENTITY)
          keyElement.set("rotation", Ogre::StringConverter::toString(keyFrame->getRotation()));
        if (keyFrame->getScale() != Ogre::Vector3::UNIT_SCALE)
          keyElement.set("scale", Ogre::StringConverter::toString(keyFrame->getScale()));
      }
    }
  }
}

void describePoseAnimations(const Ogre::MeshPtr& mesh, Element& parent) {
  const Ogre::PoseList& poses = mesh->getPoseList();
  for (unsigned short a = 0; a < mesh->getNumAnimations(); ++a) {
    const Ogre::Animation* animation = mesh->getAnimation(a);
    Element& animationElement = parent.add("pose_animation")
                                    .set("name", animation->getName())
                                    .set("length", numberToString(animation->getLength()));
    for (const auto& entry : animation->_getVertexTrackList()) {
      const Ogre::VertexAnimationTrack* track = entry.second;
      // The format describes keyframes by pose references alone, so morph tracks are left out. An
      // animation made up of morph tracks is still written, with its name and length but no
      // tracks.
      if (track->getAnimationType() != Ogre::VAT_POSE) continue;
      Element& trackElement = animationElement.add("vertex_pose_track")
                                  .set("handle", numberToString(static_cast<int>(entry.first)));
      for (unsigned short k = 0; k < track->getNumKeyFrames(); ++k) {
        const Ogre::VertexPoseKeyFrame* keyFrame = track->getVertexPoseKeyFrame(k);
        Element& keyElement = trackElement.add("vertex_pose_keyframe")
                                  .set("time", numberToString(keyFrame->getTime()));
        for (const Ogre::VertexPoseKeyFrame::PoseRef& reference : keyFrame->getPoseReferences()) {
          if (reference.poseIndex >= poses.size()) continue;  // no pose to name
          keyElement.add("pose_reference")
              .set("pose_name", poses[reference.poseIndex]->getName())
              .set("influence", numberToString(reference.influence));
        }
      }
    }
  }
}

}  // namespace

std::string xmlEscaped(const std::string& text) {
  std::string out;
  // Works in one pass over the source, so the ampersands it adds are not escaped again. An
  // apostrophe stays as it is, which is valid because write puts values in double quotes.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void loadMeshAnimationsFile(const std::string& file, const Ogre::MeshPtr& mesh) {
  TiXmlDocument document;
  if (!loadXmlDocument(file, document))
    throw PelmoException("Exception loading '" + file + "' at line " +
                         numberToString(document.ErrorRow()) + ": " + document.ErrorDesc());
  TiXmlElement* root = document.RootElement();
  // A document without a root gives an empty name, which fails the test below, so root is not null
  // from there on.
  const std::string rootName = root != nullptr ? root->ValueStr() : std::string();
  if (rootName != "mesh_animations")
    throw PelmoException("Root element must be named 'mesh_animations': found '" + rootName + "'");
  const char* version = root->Attribute("version");
  // A missing version counts as 1_0. The text has to match exactly: "1.1" with a dot ends in the
  // unsupported version error.
  if (version == nullptr || std::string(version) == "1_0")
    readMeshAnimationsV10(mesh, root);
  else if (std::string(version) == "1_1")
    readMeshAnimationsV11(mesh, root);
  else
    throw PelmoException(std::string("Unsupported mesh_animations version ") + version);
}

// Leaves the root's name and version attribute unchecked, so the caller has to have chosen the
// version; the same holds for the 1_1 function.
void readMeshAnimationsV10(const Ogre::MeshPtr& mesh, TiXmlElement* root) {
  readMeshAnimations(mesh, root, Version::V10);
}

void readMeshAnimationsV11(const Ogre::MeshPtr& mesh, TiXmlElement* root) {
  readMeshAnimations(mesh, root, Version::V11);
}

// Builds the whole tree before writing, so an exception while describing the animations leaves the
// stream untouched. Both section elements are added even if they stay empty, because the reader
// requires both.
void writeMeshAnimations(const Ogre::MeshPtr& mesh, std::ostream& stream) {
  Element root{"mesh_animations", {{"version", "1_1"}}, {}};
  describeSkeletalAnimations(mesh, root.add("skeletal_animations"));
  describePoseAnimations(mesh, root.add("pose_animations"));
  write(root, stream);
}

void copyMeshAnimation(std::string newName, const Ogre::MeshPtr& mesh,
                       const std::string& sourceName) {
  if (mesh->hasSkeleton()) {
    Ogre::Skeleton* skeleton = mesh->getSkeleton().get();
    // Throws when the skeleton has no such animation, before anything has been created. The new
    // name has to be free in both the skeleton and the mesh, as createAnimation throws on a name
    // in use.
    const Ogre::Animation* source = skeleton->getAnimation(sourceName);
    Ogre::Animation* copy = skeleton->createAnimation(newName, source->getLength());
    // A new animation starts with Ogre's default interpolation modes, so without these two lines
    // the copy could move differently between the same keyframes.
    copy->setInterpolationMode(source->getInterpolationMode());
    copy->setRotationInterpolationMode(source->getRotationInterpolationMode());
    for (const auto& entry : source->_getNodeTrackList()) {
      const Ogre::NodeAnimationTrack* track = entry.second;
      // Keeps the source's handle and ties the track to the same bone, as source and copy live in
      // one skeleton.
      Ogre::NodeAnimationTrack* trackCopy =
          copy->createNodeTrack(entry.first, skeleton->getBone(entry.first));
      // This setting belongs to the track and not to the animation, so it is copied for each one.
      trackCopy->setUseShortestRotationPath(track->getUseShortestRotationPath());
      for (unsigned short k = 0; k < track->getNumKeyFrames(); ++k) {
        const Ogre::TransformKeyFrame* keyFrame = track->getNodeKeyFrame(k);
        Ogre::TransformKeyFrame* keyCopy = trackCopy->createNodeKeyFrame(keyFrame->getTime());
        keyCopy->setTranslate(keyFrame->getTranslate());
        keyCopy->setRotation(keyFrame->getRotation());
        keyCopy->setScale(keyFrame->getScale());
      }
    }
  }
  // A skeletal animation may come without a pose animation of its name.
  if (mesh->hasSkeleton() && !mesh->hasAnimation(sourceName)) return;
  // Reached without a skeleton, or with one when the mesh has a pose animation of this name; in
  // the first case a missing source throws here.
  const Ogre::Animation* source = mesh->getAnimation(sourceName);
  Ogre::Animation* copy = mesh->createAnimation(newName, source->getLength());
  for (const auto& entry : source->_getVertexTrackList()) {
    const Ogre::VertexAnimationTrack* track = entry.second;
    // Morph tracks are not carried over, so a source that holds nothing else gives a copy with the
    // same length and no tracks.
    if (track->getAnimationType() != Ogre::VAT_POSE) continue;
    Ogre::VertexAnimationTrack* trackCopy = copy->createVertexTrack(entry.first, Ogre::VAT_POSE);
    for (unsigned short k = 0; k < track->getNumKeyFrames(); ++k) {
      const Ogre::VertexPoseKeyFrame* keyFrame = track->getVertexPoseKeyFrame(k);
      Ogre::VertexPoseKeyFrame* keyCopy = trackCopy->createVertexPoseKeyFrame(keyFrame->getTime());
      // The indices can be reused unchanged because the copy belongs to the same mesh and so to
      // the same pose list.
      for (const Ogre::VertexPoseKeyFrame::PoseRef& reference : keyFrame->getPoseReferences())
        keyCopy->addPoseReference(reference.poseIndex, reference.influence);
    }
  }
}

}  // namespace Pelmo
