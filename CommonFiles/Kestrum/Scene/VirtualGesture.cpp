/*
 * Keeps an ordered list of poi sets that act as the successive key poses of a gesture, and
 * interpolates between neighbours to produce paths and a drawn track. The order of AddPoiSet calls
 * is the order of the movement. Everything is computed in the local frame of the sets; Update
 * supplies the matrix that carries sets and track into the scene. Adding or removing a set
 * rebuilds the track.
 */
#include "Scene/VirtualGesture.h"

#include <algorithm>

#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimPath.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"

namespace GestureRecognition {

VirtualGesture::VirtualGesture(const std::string& name)
    : KestrumNode(CT_GestureRecognitionVirtualGesture),
      m_name(name),
      m_osgGraphics(new osg::Group),
      m_osgTracks(new osg::MatrixTransform) {
  m_osgGraphics->setName(name + "_gesture_graphics");
  m_osgTracks->setName("_gesture_tracks");
  m_osgGraphics->addChild(m_osgTracks.get());
}

VirtualGesture::~VirtualGesture() { m_vPoiSets.clear(); }

void VirtualGesture::Update(const osg::Matrixd& m) {
  for (ObjectPoiSet* set : m_vPoiSets) set->Update(m);
  m_osgTracks->setMatrix(m);
}

void VirtualGesture::SetVisible(bool visible) {
  m_osgGraphics->setNodeMask(visible ? 0xFFFFFFFFu : 0u);
}

void VirtualGesture::AddPoiSet(ObjectPoiSet* set) {
  if (GetPoiSet(set->GetName())) SimLogError("0689");
  if (!m_vPoiSets.empty()) {
    // Comparing with the front set is enough, because the others passed the same test when they
    // were added. Equal counts let one poi index serve for all sets.
    ObjectPoiSet* first = m_vPoiSets.front();
    if (set->GetNumPois() != first->GetNumPois()) SimLogError("0698");
    for (unsigned i = 0; i < set->GetNumPois(); ++i)
      if (!first->GetPoi(set->GetPoi(i)->GetName())) SimLogError("0699");
  }
  m_vPoiSets.push_back(set);
  createExtraGestureGraphics();
}

void VirtualGesture::RemovePoiSet(ObjectPoiSet* set, bool quiet) {
  std::vector<ObjectPoiSet*>::iterator it = std::find(m_vPoiSets.begin(), m_vPoiSets.end(), set);
  if (it == m_vPoiSets.end()) {
    if (quiet) return;
    SimLogError("0688");
  }
  m_vPoiSets.erase(it);
  // The neighbours of the removed set now follow each other: taking B out of A, B, C leaves one
  // track from A to C.
  createExtraGestureGraphics();
}

ObjectPoiSet* VirtualGesture::GetPoiSet(const std::string& name) {
  for (ObjectPoiSet* set : m_vPoiSets)
    if (set->GetName() == name) return set;
  return nullptr;
}

// Makes one path per poi, named after the poi in the first set and running through all sets in
// order. The caller receives ownership of the paths.
std::vector<SimPath*> VirtualGesture::CreatePoiSetRawPaths(double step) {
  if (m_vPoiSets.size() < 2) SimLogError("0700");
  // A step that is not positive (or not a number) would never reach the next set: take the
  // whole interval at once instead.
  if (!(step > 0.0)) step = 1.0;
  std::vector<SimPath*> paths;
  ObjectPoiSet* first = m_vPoiSets.front();
  for (unsigned b = 0; b < first->GetNumPois(); ++b) {
    SimPath* path = new SimPath;
    path->SetName(first->GetPoi(b)->GetName());
    for (size_t i = 1; i < m_vPoiSets.size(); ++i) {
      for (double t = 0.0;; t += step) {
        // Clamping makes each interval end exactly on the next set: a step of 0.4 samples 0, 0.4,
        // 0.8 and 1. An inner set is sampled twice, as the end of one interval and the start of
        // the next.
        const double at = std::min(t, 1.0);
        const osg::Vec3d p = m_vPoiSets[i - 1]->GetPoiPosLocalInterpolate(b, m_vPoiSets[i], at);
        const double point[3] = {p.x(), p.y(), p.z()};
        path->AddRawPoint(point);
        if (at >= 1.0) break;
      }
    }
    paths.push_back(path);
  }
  return paths;
}

void VirtualGesture::createExtraGestureGraphics() {
  m_osgTracks->removeChildren(0, m_osgTracks->getNumChildren());
  for (size_t i = 1; i < m_vPoiSets.size(); ++i) {
    // The track follows poi 0 alone, so there has to be one.
    if (m_vPoiSets[i - 1]->GetNumPois() == 0) continue;
    // Eleven quads per pair of sets, fading from yellow at t = 0 to red at t = 1; halfway the
    // colour is (1, 0.5, 0).
    for (int k = 0; k <= 10; ++k) {
      const double t = std::min(k * 0.1, 1.0);
      osg::ref_ptr<osg::MatrixTransform> quad = OSGShapeCreator::CreateOSGQuad(
          "", osg::Vec3d(-0.05, -0.09, 0), osg::Vec3d(-0.05, 0.09, 0), osg::Vec3d(0.05, 0.09, 0),
          osg::Vec3d(0.05, -0.09, 0), osg::Vec4d(1, 1 - t, 0, 0.3));
      quad->setMatrix(m_vPoiSets[i - 1]->GetMatrixLocalInterpolate(0, m_vPoiSets[i], t));
      m_osgTracks->addChild(quad.get());
    }
  }
}

void VirtualGesture::connectPersonal() {
  SetNodeName(m_name);
  for (ObjectPoiSet* set : m_vPoiSets) set->SetNodeParent(this);
}

void VirtualGesture::validatePersonal(std::stringstream&, std::stringstream&) {}

void VirtualGesture::informRemovalOf(KestrumNode*& removed) {
  // Quiet, since the set may not be in the list; the rebuilt track no longer refers to it.
  if (removed && removed->GetNodeClassType() == CT_ObjectPoiSet)
    RemovePoiSet(static_cast<ObjectPoiSet*>(removed), true);
}

}  // namespace GestureRecognition
