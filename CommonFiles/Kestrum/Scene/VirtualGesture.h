#pragma once
// A gesture of a gesture camera: an ordered series of poi sets, each a key pose of the same named
// points. The ideal motion of every point runs through its key positions by interpolation; the
// track drawing marks the way of the first point.
#include <sstream>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/ref_ptr>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class ObjectPoiSet;
class SimPath;

namespace GestureRecognition {

class VirtualGesture : public KestrumNode, public KestrumObject {
 public:
  explicit VirtualGesture(const std::string& name);
  // Member-wise: a copy holds the same poi sets (which stay the source's node children) and
  // shares the drawings; it starts outside the node tree and frees nothing of them.
  VANTOR_DEFAULT_COPY_AND_MOVE(VirtualGesture);
  // The poi sets are child nodes, released through the node tree.
  ~VirtualGesture() override;

  // Each poi set is updated with m, and the track drawing follows m.
  void Update(const osg::Matrixd& m);
  void SetVisible(bool visible);
  // A second set of one name is "0689"; a set whose pois differ from the first set's in number
  // ("0698") or in names ("0699") is refused.
  void AddPoiSet(ObjectPoiSet* set);
  // A set the gesture does not hold is "0688" unless quiet.
  void RemovePoiSet(ObjectPoiSet* set, bool quiet);
  ObjectPoiSet* GetPoiSet(const std::string& name);
  // One new path per poi of the first set (named after it) through the interpolated key
  // positions, in the sets' local frame, t stepping by step from 0 to 1 between each two sets.
  // Fewer than two sets is "0700". The caller owns the paths.
  std::vector<SimPath*> CreatePoiSetRawPaths(double step);

  const std::string& GetName() const { return m_name; }
  osg::Group* GetOsgGraphics() { return m_osgGraphics.get(); }
  unsigned GetNumPoiSets() const { return static_cast<unsigned>(m_vPoiSets.size()); }
  ObjectPoiSet* GetPoiSet(const unsigned int& i) { return m_vPoiSets[i]; }

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& removed) override;

 private:
  void createExtraGestureGraphics();

  std::string m_name;
  std::vector<ObjectPoiSet*> m_vPoiSets;
  osg::ref_ptr<osg::Group> m_osgGraphics;
  osg::ref_ptr<osg::MatrixTransform> m_osgTracks;
};

}  // namespace GestureRecognition
