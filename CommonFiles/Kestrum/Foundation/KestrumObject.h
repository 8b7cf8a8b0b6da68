#pragma once
// Process-wide state of the simulation core: the library log and its three log calls, the one
// rigid-body world with the process-wide collision space, the simulation level, the parameter
// table, the simulated global time, the current simulation, the collision scheme and the render
// callback. Every member is static; model classes name this class as a base to call them
// unqualified.
#include "CopyPolicy.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <ode/common.h>

class KestrumNode;
class Simulation;

// Thrown by KestrumObject::ThrowingFatalErrorHandler, which tests and fuzzers install so that a
// fatal numbered message can be observed without ending the process.
class KestrumFatalError : public std::runtime_error {
 public:
  explicit KestrumFatalError(const std::string& message) : std::runtime_error(message) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(KestrumFatalError);
};

// The record attached as user data to every collision geometry and collision space that a model
// class creates: the owning node and a text (its class text or a space name).
struct ODEGeomUserData {
  ODEGeomUserData(KestrumNode* node, const std::string& text) : m_node(node), m_text(text) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(ODEGeomUserData);
  KestrumNode* m_node;
  std::string m_text;
};

class KestrumObject {
 public:
  typedef int SimulationLevel;
  enum SimulationParam {
    SP_TimeStep = 0,
    SP_BodyCollidesWithStatic = 1,
    SP_BodyCollidesWithMoveable = 2,
    SP_CollisionAvoidance = 3,
    SP_IKSelfCollisionTest = 4,
    SP_IKStaticCollisionTest = 5,
    SP_IKMoveableCollisionTest = 6,
    SP_Angle3Degrees = 7,
    SP_Angle1Degree = 8,
    SP_RRTNodeLimit = 9,
    SP_Factor = 10,
    SP_Count = 11
  };

  // Called with the full "ERROR ..." text of a fatal message after it was logged. The default
  // handler shows it in a message box captioned "Kestrum Error" and ends the process with exit
  // status 1. A handler may throw; if it returns, the process still ends with status 1.
  typedef void (*FatalErrorHandler)(const std::string& text);

  static void Initialize();
  static void SimLog(const char* text);
  static void SimLogWarning(const char* text);
  [[noreturn]] static void SimLogError(const char* text);
  static void SimLog(const std::string& text) { SimLog(text.c_str()); }
  static void SimLogWarning(const std::string& text) { SimLogWarning(text.c_str()); }
  [[noreturn]] static void SimLogError(const std::string& text) { SimLogError(text.c_str()); }

  // Replaces the fatal-error handler; returns the previous one. Null restores the default.
  static FatalErrorHandler SetFatalErrorHandler(FatalErrorHandler handler);
  static void DefaultFatalErrorHandler(const std::string& text);
  static void ThrowingFatalErrorHandler(const std::string& text);

  static void SetSimulationLevel(const SimulationLevel& level);
  static void SetParam(const SimulationParam& which, const double& value);
  static void SetCollisionScheme(unsigned scheme);
  static std::string GetParamsString();
  static void GetOdeSpaceTreeStr(std::stringstream& out, dGeomID geom, int depth);
  static void SimLogDependencyTree(KestrumNode* node);
  static void EndSimulation();
  static void SetRenderCallback(void (*callback)(void*), void* data);
  static void Render();

  static dWorldID const& GetOdeWorldGlobal() { return m_odeWorldGlobal; }
  static dSpaceID const& GetOdeSpaceGlobal() { return m_odeSpaceGlobal; }
  static const SimulationLevel& GetSimulationLevel() { return m_simulationLevel; }
  static const double& GetParam(const SimulationParam& which) { return m_params[which]; }
  static void SetGlobalTime(const double& t) { m_globalTime = t; }
  static const double& GetGlobalTime() { return m_globalTime; }
  static const double& GetGlobalTimeStep() { return m_params[SP_TimeStep]; }
  static void SetSimulationPointer(Simulation* simulation) { m_simulationPtr = simulation; }
  static Simulation* GetSimulationPointer() { return m_simulationPtr; }
  static const unsigned& GetCollisionScheme() { return m_collisionScheme; }
  static void SetEnableCreationOfDebugElements(bool on) { m_bShowExtraDebugElements = on; }
  static bool& GetShowExtraDebugElements() { return m_bShowExtraDebugElements; }
  static std::ofstream& GetSimLog() { return m_ofsLog; }

  KestrumObject() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(KestrumObject);

  static std::ofstream m_ofsLog;
  static std::time_t m_time;
  static char m_charBuf[256];
  static double m_params[SP_Count];
  static double m_globalTime;
  static Simulation* m_simulationPtr;
  static dWorldID m_odeWorldGlobal;
  static dSpaceID m_odeSpaceGlobal;
  static SimulationLevel m_simulationLevel;
  static unsigned m_collisionScheme;
  static bool m_bMovingLeftArmByHand;
  static bool m_bMovingLeftLegByHand;
  static bool m_bShowExtraDebugElements;
  static void (*m_renderCallback)(void*);
  static void* m_renderCallbackData;

 private:
  static FatalErrorHandler s_fatalErrorHandler;
};
