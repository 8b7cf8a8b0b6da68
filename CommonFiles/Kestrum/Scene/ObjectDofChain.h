#pragma once
// An ordered series of degrees of freedom that ties a moveable object (the chain start) to an end
// object, static or moveable. After Finalize the bodies hang together as
//   start body - dof 0 - intermediate body 0 - dof 1 - ... - dof n-1 - end body (or the world),
// and every joint's zero is the scene's initial pose. A moveable object may own several chains,
// of which at most one is enabled: its current chain.
//
// The chain keeps a pool of named configurations (one value per dof: radians for rotational
// dofs, metres for translational ones) that can be measured, applied, turned into the start
// object's transform, interpolated and turned into the paths a poi set travels along.
//
// The chain does not delete its dofs and configurations: they are its children in the node tree.
#include <sstream>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/Matrixd>
#include <osg/ref_ptr>
#include <xercesc/util/XercesDefs.hpp>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class ObjectDof;
class ObjectConfiguration;
class ObjectPoi;
class ObjectPoiSet;
class SimPath;

class ObjectDofChain : public KestrumNode, public KestrumObject {
 public:
  explicit ObjectDofChain(const std::string& name);
  // InsertDof and RemoveDof delete the pooled configurations: a copy would share the pool, and
  // the chain and its copy would each delete them.
  VANTOR_NO_COPY_NO_MOVE(ObjectDofChain);
  // Empties both lists (deleting nothing) and releases the drawing.
  ~ObjectDofChain() override;

  // Reads a "dofChain" element of a scene file: the chain is listed by its start object, its
  // dofs finalized, its configurations pooled and it is enabled when flagStartEnabled is "true".
  static ObjectDofChain* CreateFromXml(XERCES_CPP_NAMESPACE::DOMElement* element,
                                       const std::vector<StaticObject*>& statics,
                                       const std::vector<MoveableObject*>& moveables);

  // "0299" for null; the object lists the chain ("0451", "0452").
  void SetChainStart(MoveableObject* object);
  // "0300" for null, "0301" when the chain already has an end.
  void SetChainEnd(StaticObject* object);
  // Inserts at the index (the count appends; above it is "0447"), empties the pool (its
  // configurations no longer fit the dofs and are deleted) and adds the dof's drawing to the
  // chain's.
  void InsertDof(ObjectDof* dof, unsigned index);
  // A dof the chain does not hold is "0445" unless quiet. Otherwise the chain is finalized
  // again and its pool emptied as by InsertDof; the last dof removed logs the warning "0446".
  void RemoveDof(ObjectDof* dof, bool quiet);
  // Puts the start and end objects back to their initial pose and attaches the dofs there
  // ("0302" without start, "0448" without end, the warning "0449" without dofs).
  void Finalize();

  // The current joint values; the caller owns the result.
  ObjectConfiguration* CreateConfiguration();
  // Places every body of the chain, from the end object back to the start, where the
  // configuration puts it, at rest; the joints' stops and motors play no part.
  void ApplyConfiguration(ObjectConfiguration* configuration);
  // The start object's transform in the configuration, the end object held where it is.
  osg::Matrixd GetConfigurationTransform(ObjectConfiguration* configuration);
  // How far the poi is now from where the configuration would put it.
  double GetDistanceFromConfigurationByPoi(ObjectConfiguration* configuration, ObjectPoi* poi);

  // Null or an id already pooled is "0313".
  void AddPredefinedConfigurationToPool(ObjectConfiguration* configuration);
  // A configuration not pooled is "0450" unless quiet; it is not deleted.
  void RemovePredefinedConfigurationFromPool(ObjectConfiguration* configuration, bool quiet);
  // Null when no pooled configuration has the id.
  ObjectConfiguration* GetPredefinedConfigurationFromPool(const std::string& id);

  // Copies of from and to with evenly spaced blends between them, spaced so that no dof moves
  // more than its step (stepT for translational, stepR for rotational dofs) between two of them.
  // All are new and belong to the caller.
  std::vector<ObjectConfiguration*> CreateLinearInterpolationSet(ObjectConfiguration* from,
                                                                 ObjectConfiguration* to,
                                                                 const double& stepT,
                                                                 const double& stepR);
  // One path per poi of the set (named after it) with the poi's position in each configuration
  // as raw points; the caller owns the paths.
  std::vector<SimPath*> CreatePoiSetRawPaths(std::vector<ObjectConfiguration*>& configurations,
                                             ObjectPoiSet* poiSet);

  // Enabling makes the chain its start object's current chain (disabling the one before).
  void SetEnable(const bool& enable);
  void Reset();
  // Updates the dof drawings and places the chain's label.
  void Update();
  void SetVisible(const bool& visible);
  // Writes the dof values ("r:" degrees or "t:" metres) to standard output.
  void CoutState();

  // Inline interface.
  const std::string& GetName() { return m_name; }
  void SetName(std::string name) { m_name = name; }
  MoveableObject* GetChainStart() { return m_chainStart; }
  StaticObject* GetChainEnd() { return m_chainEnd; }
  unsigned GetNumDof() { return static_cast<unsigned>(m_vDofs.size()); }
  ObjectDof* GetDof(const unsigned& i) { return m_vDofs[i]; }
  unsigned GetNumPredefinedConfigurationsFromPool() {
    return static_cast<unsigned>(m_vConfigurationPool.size());
  }
  ObjectConfiguration* GetPredefinedConfigurationFromPool(const unsigned& i) {
    return m_vConfigurationPool[i];
  }
  const bool& IsEnabled() { return m_bEnabled; }
  const bool& IsStartEnabled() { return m_bStartEnabled; }
  void SetStartEnable(bool enabled) { m_bStartEnabled = enabled; }
  osg::Group* GetOsgGraphics() { return m_osgGraphics.get(); }

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& node) override;

 private:
  // Empties the pool and deletes its configurations, except those the node tree is deleting.
  void dropConfigurationPool();
  // Walks from the end object back to the start; with place, every body on the way is set.
  osg::Matrixd walkConfiguration(ObjectConfiguration* configuration, bool place);

  std::string m_name;
  MoveableObject* m_chainStart;
  StaticObject* m_chainEnd;
  std::vector<ObjectDof*> m_vDofs;
  std::vector<ObjectConfiguration*> m_vConfigurationPool;
  bool m_bEnabled;
  bool m_bStartEnabled;
  osg::ref_ptr<osg::Group> m_osgGraphics;
};
