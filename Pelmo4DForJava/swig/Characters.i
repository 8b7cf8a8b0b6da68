// Animated characters and the animation tracks that Java programs hold. No wrapper of the binding
// creates or returns a track: Java gets track handles elsewhere.

%{
#include "animation/AnimationTrack.h"
#include "animation/ClipTrack.h"
#include "scene/AnimatedObject.h"

namespace Pelmo {
// A kind of track that Java programs can name. The engine has no such track and never makes one,
// so its two wrappers (the destructor and the upcast) are never handed a live object; the class
// stays abstract here.
class BoneSplineTrack : public AnimationTrack {};
}  // namespace Pelmo
%}

namespace Pelmo {

%nodefaultctor AnimatedObject;
class AnimatedObject : public SceneObject {
 public:
  ~AnimatedObject();
  void getBonePositionTS(const std::string& bone, Vect3& position);
  std::string attachMeshToBodyPartTS(const std::string& meshFile, std::string bodyPart);
  void detachMeshesFromBodyPartTS(const std::string& bodyPart);
  void detachAllAttachedMeshesTS();
  void listAttachedMeshesTS(std::vector<std::string>& names);
};

%nodefaultctor AnimationTrack;
class AnimationTrack {
 public:
  virtual ~AnimationTrack();
  std::string getName() const;
  int getID() const;
  virtual void setMaxDuration(float duration);
  virtual int getTrackState() const;
};

%nodefaultctor ClipTrack;
class ClipTrack : public AnimationTrack {
 public:
  ~ClipTrack();
  void setDieAtFirstLoop(bool on);
};

%nodefaultctor BoneSplineTrack;
class BoneSplineTrack : public AnimationTrack {
 public:
  virtual ~BoneSplineTrack();
};

%extend SceneObject {
  AnimatedObject* downcastToAnimated() { return dynamic_cast<Pelmo::AnimatedObject*>($self); }
}

}  // namespace Pelmo
