// The animated object's wrinkle pose bindings (".bindings" beside the mesh) and the recording of
// its poses into a mesh animations file.
#include <OgreBone.h>
#include <OgreConfigFile.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMesh.h>
#include <OgrePose.h>
#include <OgreSkeletonInstance.h>
#include <OgreStringConverter.h>

#include <fstream>
#include <sstream>

#include "core/EngineContext.h"
#include "core/OgreUtils.h"
#include "core/PelmoException.h"
#include "scene/AnimatedObject.h"

namespace Pelmo {

namespace {

// The index of the mesh pose of that name, or -1.
int meshPoseIndex(const Ogre::Mesh& mesh, const std::string& poseName) {
  // The position in this list is what the rest of the code uses as a pose's index. The comparison
  // is exact, and the first match wins if a name occurs twice.
  const Ogre::PoseList& poses = mesh.getPoseList();
  for (size_t i = 0; i < poses.size(); ++i)
    if (poses[i]->getName() == poseName) return static_cast<int>(i);
  return -1;
}

// Names (of the animation, bones and poses) are escaped, so that they read back as written.
std::string recordingAttribute(const char* name, const std::string& value) {
  // The leading space lets calls be joined directly after an element name or one another: time and
  // 1 give a space followed by time="1". Only the value is escaped, so the attribute name must
  // already be valid XML.
  return std::string(" ") + name + "=\"" + xmlEscaped(value) + "\"";
}

}  // namespace

// Old bindings are dropped before anything can fail, so they never outlive a reload: without an
// entity, or after a file that cannot be loaded, the set is empty.
void AnimatedObject::loadWrinklePoseBindings() {
  wrinklePoseBindings.clear();
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) return;
  const std::string path = siblingFile(".bindings");
  context->logPrint("Loading Wrinkle System bindings file: " + path);
  Ogre::ConfigFile file;
  try {
    // Tab, colon and equals sign all separate a key from its value, and the blanks around both are
    // trimmed.
    file.load(path, "\t:=", true);
  } catch (const Ogre::Exception& e) {
    throw PelmoException(e.what());
  }
  const Ogre::Mesh& mesh = *ownEntity->getMesh();
  const size_t available = mesh.getPoseList().size();
  bool found = false;
  for (const auto& [section, settings] : file.getSettingsBySection()) {
    if (section != "WRINKLE_SYSTEM") continue;
    found = true;
    // A difference in counts is only logged and loading goes on. With 10 settings and 8 mesh poses
    // this warning appears; with 6 settings the next one does.
    if (available < settings.size())
      context->logPrint("WARNING: more referenced poses in the '" + section +
                        "' definition than available poses in the mesh!");
    if (settings.size() < available)
      context->logPrint("WARNING: more available poses in the mesh than in the '" + section +
                        "' definition!");
    for (const auto& [key, value] : settings) {
      // An unknown pose costs only its own entry; the remaining settings are still read.
      if (meshPoseIndex(mesh, key) < 0) {
        context->logPrint("ERROR: '" + key + "' pose referenced in bindings file '" + path +
                          "' could not be found in mesh '" + mesh.getName() + "'");
        continue;
      }
      int bound = 0;
      stringToNumber(value, bound);
      wrinklePoseBindings.emplace(key, bound);
    }
  }
  if (!found)
    throw PelmoException("Exception loading Wrinkle System bindings file '" + path +
                         "': cannot find a WRINKLE_SYSTEM section in it.");
}

// Stores the names and raises the flag. The file is not opened until stopAnimationRecording, so a
// bad path shows up only there.
void AnimatedObject::startAnimationRecording(const std::string& file,
                                             const std::string& animationName) {
  recording = true;
  recordFile = file;
  recordAnimationName = animationName;
}

void AnimatedObject::stopAnimationRecording() {
  if (!recording) return;
  std::ofstream out(recordFile, std::ios::out | std::ios::trunc);
  // Opening comes before any change of state. On failure the flag and the gathered poses stay, so
  // stopping can be tried again, also after startAnimationRecording has set another file name.
  if (!out)
    throw PelmoException("Cannot open the recording file '" + recordFile +
                         "': the recording goes on");
  recording = false;
  recordStartTime = -1.0f;
  storeAnimation(out, recordAnimationName, recordedPoses);
  // Cleared only after the write, since storeAnimation reads this very map by reference.
  recordedPoses.clear();
  out.close();
}

// Builds the bone tracks and the vertex track as text first and writes the document afterwards.
// The checks at the top therefore throw before anything reaches the stream.
void AnimatedObject::storeAnimation(std::ostream& stream, const std::string& animationName,
                                    const std::map<float, Pose>& poses) {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) throw PelmoException("No Mesh loaded for this object");
  if (!ownEntity->hasSkeleton()) throw PelmoException("No skeleton for Object '" + getName() + "'");
  if (!ownEntity->getMesh()) throw PelmoException("No mesh for Object '" + getName() + "'!!!\n");
  Ogre::SkeletonInstance* skeleton = ownEntity->getSkeleton();
  const Ogre::Mesh& mesh = *ownEntity->getMesh();
  // The map is ordered by time, so its last key is the length: poses at 0, 0.5 and 1.2 give 1.2.
  // An empty map gives 0.
  const std::string length = numberToString(poses.empty() ? 0.0f : poses.rbegin()->first);
  // Only the first root bone can receive a translation; the other bones get rotations alone.
  const unsigned short root = skeleton->getRootBones().front()->getHandle();

  // Key frames per bone handle, as offsets from the binding pose.
  std::map<unsigned short, std::string> nodeTracks;
  // Walking the poses in time order appends each bone's key frames in ascending time.
  for (const auto& [time, pose] : poses) {
    for (const auto& [handle, rotation] : pose.boneRotations) {
      // Poses given directly may hold bones of a larger skeleton; they have no track here.
      if (handle >= skeleton->getNumBones()) continue;
      const Ogre::Bone* bone = skeleton->getBone(handle);
      std::string key = "<node_keyframe" + recordingAttribute("time", numberToString(time));
      // Removes the binding orientation from the pose's rotation. If a bone is bound at 30 degrees
      // about X and posed at 50 about the same axis, the key holds 20.
      const Ogre::Quaternion relative = bone->getInitialOrientation().Inverse() * rotation;
      if (relative != Ogre::Quaternion::IDENTITY)
        key += recordingAttribute("rotation", Ogre::StringConverter::toString(relative));
      if (handle == root && pose.hasRootTranslation()) {
        // The translation is an offset too: a root bound at height 1 and posed at 1.5 is written
        // as 0.5. A zero offset is left out, but the key frame itself is still written.
        const Ogre::Vector3 moved = pose.rootTranslation - bone->getInitialPosition();
        if (moved != Ogre::Vector3::ZERO)
          key += recordingAttribute("translate", Ogre::StringConverter::toString(moved));
      }
      nodeTracks[handle] += key + " />\n";
    }
  }
  std::string vertexTrack;
  if (!poses.empty()) {
    vertexTrack = "<vertex_pose_track" + recordingAttribute("handle", "0") + ">\n";
    for (const auto& [time, pose] : poses) {
      vertexTrack += "<vertex_pose_keyframe" + recordingAttribute("time", numberToString(time)) +
                     ">";  // the first reference follows on the same line
      for (const auto& [index, weight] : pose.blendShapeWeights) {
        // Weights with an index past the mesh's pose list have no name to refer to and are
        // skipped.
        if (index >= mesh.getPoseList().size()) continue;
        vertexTrack += "<pose_reference" +
                       recordingAttribute("pose_name", mesh.getPoseList()[index]->getName()) +
                       recordingAttribute("influence", numberToString(weight)) + " />\n";
      }
      vertexTrack += "</vertex_pose_keyframe>\n";
    }
    vertexTrack += "</vertex_pose_track>\n";
  }

  stream << "<mesh_animations" << recordingAttribute("version", "1_1") << ">\n";
  stream << "<skeletal_animations>\n<skeletal_animation"
         << recordingAttribute("name", animationName) << recordingAttribute("length", length)
         << ">\n";
  // Bones without a key in any pose have no entry in the map and so get no track.
  for (const auto& [handle, keys] : nodeTracks)
    stream << "<node_track"
           << recordingAttribute("associated_node", skeleton->getBone(handle)->getName()) << ">\n"
           << keys << "</node_track>\n";
  stream << "</skeletal_animation>\n</skeletal_animations>\n";
  stream << "<pose_animations>\n<pose_animation" << recordingAttribute("name", animationName)
         << recordingAttribute("length", length) << ">\n"
         << vertexTrack << "</pose_animation>\n</pose_animations>\n</mesh_animations>\n";
}

}  // namespace Pelmo
