#include "Motion/Walk/GaitModule.h"

#include <osg/Matrixd>

#include "Body/DataConfiguration.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Walk/GaitCycle.h"
#include "Motion/Walk/GaitCycleGenerator.h"

namespace {

// Default of every parameter, in enumeration order.
const double kGaitParameterDefaults[GaitModule::NumParameters] = {
    -1.0, -1.0, 1.35, 1.2217304763960306, 0.05, 0.18, -1.0, 5.0, 1.0, 0.1, 0.0, 0.35};

const char* const kGaitStyleNames[] = {"gait_Norvak",
                                       "stairAscend_Sestrani",
                                       "stairDescend_Sestrani",
                                       "stairAscentMin_Trumov",
                                       "stairAscentNormal_Trumov",
                                       "stairAscentMax_Trumov",
                                       "stairDescentMin_Trumov",
                                       "stairDescentNormal_Trumov",
                                       "stairDescentMax_Trumov"};

}  // namespace

GaitModule::GaitModule(HumanModel* human)
    : m_human(human),
      m_generator(new GaitCycleGenerator(human)),
      m_graphics(new osg::Group()),
      m_graphGroup(new osg::Group()),
      m_pathGroup(new osg::Group()),
      m_targetMarker(
          OSGShapeCreator::CreateOSGDisc("Gait Target", 0.5, osg::Vec4d(1, 1, 0, 0.5), 8)) {
  for (int p = 0; p < NumParameters; ++p) m_parameters[p] = kGaitParameterDefaults[p];
  m_graphics->setNodeMask(0x800000);
  m_graphGroup->setNodeMask(0);
  m_pathGroup->setNodeMask(~0u);
  // No target yet: the marker shows from the first target on.
  m_targetMarker->setNodeMask(0);
  m_graphics->addChild(m_graphGroup);
  m_graphics->addChild(m_pathGroup);
  m_graphics->addChild(m_targetMarker);
}

GaitModule::~GaitModule() {
  m_graphics->removeChildren(0, m_graphics->getNumChildren());
  for (GaitCycle* cycle : m_cycles) delete cycle;
  delete m_lastFrame;
  delete m_stance;
  clearTempGaitData();
  delete m_generator;
}

void GaitModule::AddGaitCycle(GaitCycle* cycle) {
  if (GetGaitCycle(cycle->GetName())) KestrumObject::SimLogError("0251");
  m_cycles.push_back(cycle);
  m_graphics->addChild(cycle->GetOsgRepresentation());
}

GaitCycle* GaitModule::GetGaitCycle(const std::string& name) const {
  for (GaitCycle* cycle : m_cycles)
    if (cycle->GetName() == name) return cycle;
  return nullptr;
}

GaitCycle* GaitModule::GetGaitCycle(int style) const {
  if (style < 0 || style > StairDescentMax_Trumov) return nullptr;
  return GetGaitCycle(std::string(kGaitStyleNames[style]));
}

void GaitModule::SetTargetPos(double* position) {
  if (!m_scene) {
    KestrumObject::SimLogWarning("0720: Cannot set Gait target without a Scene Model.");
    return;
  }
  m_human->ConvertTransformToFloorValid(m_scene, position, nullptr, true);
  for (int i = 0; i < 3; ++i) m_target[i] = position[i];
  m_targetMarker->setNodeMask(~0u);
  m_targetMarker->setMatrix(osg::Matrixd::translate(position[0], position[1], position[2] + 0.001));
}

void GaitModule::clearTempGaitData() {
  for (std::pair<GaitData*, double>& record : m_stepRecords) delete record.first;
  m_stepRecords.clear();
}

void GaitModule::Reset() {
  m_pathChanged = false;
  m_nextSide = 1;
  delete m_lastFrame;
  m_lastFrame = nullptr;
  clearTempGaitData();
}

void GaitModule::SetStanceData(DataConfiguration* pose) {
  delete m_stance;
  m_stance = new DataConfiguration(pose);
}
