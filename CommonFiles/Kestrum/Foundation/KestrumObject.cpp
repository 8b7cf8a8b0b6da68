/*
 * Starts, logs and ends a simulation run through static members shared by the whole process.
 * Initialize comes first: it opens the log, fills the parameter table and builds the ODE world and
 * space that the getters hand out. Warnings and errors get a prefix and go through SimLog to file
 * and console; an error then goes to the fatal handler and never returns to its caller.
 * EndSimulation closes only the log, so the world and space stay until the next Initialize
 * replaces them.
 */
#include "Foundation/KestrumObject.h"

#include <cstdlib>
#include <iostream>

#include <ode/ode.h>

#include "Foundation/KestrumNode.h"
#include "Foundation/LibraryLogFile.h"
#include "MessageBox/MessageBox.h"

std::ofstream KestrumObject::m_ofsLog;
std::time_t KestrumObject::m_time = 0;
char KestrumObject::m_charBuf[256] = {0};
double KestrumObject::m_params[KestrumObject::SP_Count] = {0};
double KestrumObject::m_globalTime = 0.0;
Simulation* KestrumObject::m_simulationPtr = nullptr;
dWorldID KestrumObject::m_odeWorldGlobal = nullptr;
dSpaceID KestrumObject::m_odeSpaceGlobal = nullptr;
KestrumObject::SimulationLevel KestrumObject::m_simulationLevel = 1;
unsigned KestrumObject::m_collisionScheme = 1927;
bool KestrumObject::m_bMovingLeftArmByHand = false;
bool KestrumObject::m_bMovingLeftLegByHand = false;
bool KestrumObject::m_bShowExtraDebugElements = false;
void (*KestrumObject::m_renderCallback)(void*) = nullptr;
void* KestrumObject::m_renderCallbackData = nullptr;
KestrumObject::FatalErrorHandler KestrumObject::s_fatalErrorHandler = nullptr;

// May run again for a new simulation, which makes world and space handles from the earlier run
// invalid. Parameters set before are overwritten, so SetParam belongs after this call, while the
// simulation level, collision scheme and global time keep their values.
void KestrumObject::Initialize() {
  if (m_ofsLog.is_open()) m_ofsLog.close();
  m_ofsLog.clear();
  m_ofsLog.open(LibraryLogFile::GetName(), std::ios::out | std::ios::trunc);
  SimLog("Simulation Start.\n");

  m_params[SP_TimeStep] = 0.005;
  m_params[SP_BodyCollidesWithStatic] = 0;
  m_params[SP_BodyCollidesWithMoveable] = 0;
  m_params[SP_CollisionAvoidance] = 1;
  m_params[SP_IKSelfCollisionTest] = 0;
  m_params[SP_IKStaticCollisionTest] = 1;
  m_params[SP_IKMoveableCollisionTest] = 0;
  m_params[SP_Angle3Degrees] = 0.05235987755982988;
  m_params[SP_Angle1Degree] = 0.017453292519943295;
  m_params[SP_RRTNodeLimit] = 5000;
  m_params[SP_Factor] = 1.0;

  dInitODE();
  if (m_odeWorldGlobal) dWorldDestroy(m_odeWorldGlobal);
  if (m_odeSpaceGlobal) dSpaceDestroy(m_odeSpaceGlobal);

  m_odeWorldGlobal = dWorldCreate();
  dWorldSetGravity(m_odeWorldGlobal, 0, 0, -9.80665);
  dWorldSetERP(m_odeWorldGlobal, 0.7);
  dWorldSetCFM(m_odeWorldGlobal, 1e-7);
  // Damping acts only above its threshold and takes half the speed in a step: a body at speed 6
  // drops to 3, while one at 4 is left alone.
  dWorldSetLinearDamping(m_odeWorldGlobal, 0.5);
  dWorldSetLinearDampingThreshold(m_odeWorldGlobal, 5);
  dWorldSetAngularDamping(m_odeWorldGlobal, 0.5);
  dWorldSetAngularDampingThreshold(m_odeWorldGlobal, 15.707963267948966);
  dWorldSetContactMaxCorrectingVel(m_odeWorldGlobal, 0.3);
  dWorldSetContactSurfaceLayer(m_odeWorldGlobal, 0.001);

  m_odeSpaceGlobal = dSimpleSpaceCreate(nullptr);

  SimLog("ODE properties: ");
  // Written straight to the stream, so the configuration reaches the log but not the console, and
  // needs its own flush.
  m_ofsLog << dGetConfiguration() << "\n";
  m_ofsLog.flush();
}

// Adds no line break, so the caller supplies it. The time stamp goes only to the file and is built
// in the shared m_time and m_charBuf, so calls must not overlap.
void KestrumObject::SimLog(const char* text) {
  m_time = std::time(nullptr);
  std::tm local{};
  localtime_r(&m_time, &local);
  std::strftime(m_charBuf, sizeof(m_charBuf), "%Y/%m/%d_%H:%M:%S", &local);
  m_ofsLog << m_charBuf << " \t" << text;
  m_ofsLog.flush();
  std::cout << text;
}

void KestrumObject::SimLogWarning(const char* text) {
  const std::string line = std::string("WARNING ") + text + "\n";
  SimLog(line.c_str());
}

void KestrumObject::SimLogError(const char* text) {
  const std::string line = std::string("ERROR ") + text + "\n";
  SimLog(line.c_str());
  // Flushed first because the handler may block in a message box, throw or end the process.
  std::cout.flush();
  FatalErrorHandler handler = s_fatalErrorHandler ? s_fatalErrorHandler : &DefaultFatalErrorHandler;
  handler(line);
  // Reached only when the handler returns; it keeps the noreturn promise.
  std::exit(1);
}

KestrumObject::FatalErrorHandler KestrumObject::SetFatalErrorHandler(FatalErrorHandler handler) {
  FatalErrorHandler previous = s_fatalErrorHandler;
  s_fatalErrorHandler = handler;
  return previous;
}

void KestrumObject::DefaultFatalErrorHandler(const std::string& text) {
  platform::ShowMessageBox("Kestrum Error", text, platform::MessageIcon::Error);
  std::exit(1);
}

void KestrumObject::ThrowingFatalErrorHandler(const std::string& text) {
  throw KestrumFatalError(text);
}

void KestrumObject::SetSimulationLevel(const SimulationLevel& level) {
  m_simulationLevel = level;
  SimLog("Simulation Level changed into: " + std::to_string(level) + "\n");
}

// The parameter indexes the table directly, so it must lie below SP_Count.
void KestrumObject::SetParam(const SimulationParam& which, const double& value) {
  m_params[which] = value;
}

std::string KestrumObject::GetParamsString() {
  std::string s = "Simulation parameters:\n";
  s += "LEVEL: ";
  if (m_simulationLevel == 0)
    s += "0\n";
  else if (m_simulationLevel == 1)
    s += "1\n";
  else if (m_simulationLevel == 2)
    s += "2\n";
  s += "Body can collide with static objects: ";
  s += m_params[SP_BodyCollidesWithStatic] != 0 ? "Yes\n" : "No\n";
  s += "Body can collide with moveable objects: ";
  s += m_params[SP_BodyCollidesWithMoveable] != 0 ? "Yes\n" : "No\n";
  s += "Collision avoidance: ";
  s += m_params[SP_CollisionAvoidance] != 0 ? "On\n" : "Off\n";
  return s;
}

// Messages logged after this reach only the console, until Initialize reopens the file.
void KestrumObject::EndSimulation() {
  SimLog("Simulation End.\n");
  m_ofsLog.close();
  m_ofsLog.clear();
}

// The data pointer is kept but not owned, and must stay valid while Render may use it. Render
// skips the callback when data is null.
void KestrumObject::SetRenderCallback(void (*callback)(void*), void* data) {
  m_renderCallback = callback;
  m_renderCallbackData = data;
}

void KestrumObject::Render() {
  if (m_renderCallback && m_renderCallbackData) m_renderCallback(m_renderCallbackData);
}

void KestrumObject::SetCollisionScheme(unsigned scheme) {
  m_collisionScheme = scheme;
  KestrumNode::CleanUp();
}

void KestrumObject::GetOdeSpaceTreeStr(std::stringstream& out, dGeomID geom, int depth) {
  // A null geometry marks the outermost call: it empties the stream and starts at the global
  // space. The recursive calls pass the child geometries and so append.
  if (!geom) {
    out.str("");
    out.clear();
    geom = reinterpret_cast<dGeomID>(m_odeSpaceGlobal);
    if (!geom) return;
  }
  for (int i = 0; i < depth; ++i) out << "\t";
  const bool isSpace = dGeomIsSpace(geom) != 0;
  out << (isSpace ? "Space: " : "Geom: ");
  // User data must be an ODEGeomUserData with a non-null node, since the node is used unchecked.
  if (const ODEGeomUserData* data = static_cast<const ODEGeomUserData*>(dGeomGetData(geom)))
    out << data->m_node->GetNodeName() << " (" << data->m_text << ")";
  else
    out << static_cast<const void*>(geom);
  if (isSpace) {
    dSpaceID space = reinterpret_cast<dSpaceID>(geom);
    out << " [LVL: " << dSpaceGetSublevel(space) << "]\n";
    const int count = dSpaceGetNumGeoms(space);
    for (int i = 0; i < count; ++i) GetOdeSpaceTreeStr(out, dSpaceGetGeom(space, i), depth + 1);
  } else {
    out << std::endl;
  }
}

void KestrumObject::SimLogDependencyTree(KestrumNode* node) {
  if (!m_simulationPtr) return;
  const std::string rule(58, '=');
  SimLog("Printing Dependency Tree...\n" + rule + "\n");
  KestrumNode* start = node ? node : KestrumNode::t_root;
  // The tree goes to the log file only, while the heading above also reaches the console.
  start->PrintNodeRecursive(m_ofsLog, 0);
  m_ofsLog << rule << "\n";
  m_ofsLog.flush();
}
