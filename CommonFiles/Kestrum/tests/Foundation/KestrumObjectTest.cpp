/*
 * Checks the static KestrumObject interface against a real ODE world and a real log file: start
 * and end of the log, fatal errors, parameters, the render callback and the two tree dumps. A log
 * test first enters its own work folder, then calls Initialize, which opens the log there, and
 * finally reads the file back and matches it against patterns. Console output is captured
 * separately, because it carries the same texts without time stamps. The log name and the fatal
 * error handler outlive a single test, so the tests that change them set them again before they
 * end.
 */
#include "Foundation/KestrumObject.h"

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "Foundation/KestrumNode.h"
#include "Foundation/LibraryLogFile.h"
#include "NodeFixtures.h"
#include "TestSupport.h"

using vantor::test::ReadFile;

namespace {

// The raw string hands the backslashes to the regex engine, which reads the final \t as a tab. The
// log puts one such stamp before the text of each SimLog call, not before each line.
const std::string kStamp = R"(\d{4}/\d{2}/\d{2}_\d{2}:\d{2}:\d{2} \t)";

// Everything after the two lines that Initialize writes.
std::string LogAfterStart(const vantor::test::ScopedWorkDir& dir) {
  // The second search starts just behind the first line end: for "a\nb\nc\n" the positions are 1
  // and 3, and "c\n" is returned. With fewer than two line ends the result is empty; if there are
  // none, npos + 1 wraps to 0 and the second search fails as well.
  const std::string log = ReadFile(dir.File("Kestrum.log"));
  std::size_t pos = log.find('\n');
  pos = log.find('\n', pos + 1);
  return pos == std::string::npos ? std::string() : log.substr(pos + 1);
}

bool Matches(const std::string& text, const std::string& pattern) {
  // regex_match has to cover the whole text, so a surplus or missing log line fails the test.
  // Literal dots in a pattern therefore need escaping.
  return std::regex_match(text, std::regex(pattern));
}

}  // namespace

TEST(KestrumObjectLog, InitializeStartsTheLogAndTheWorld) {
  vantor::test::ScopedWorkDir dir;
  testing::internal::CaptureStdout();
  KestrumObject::Initialize();
  // The console shows the label without the ODE configuration text; that part goes to the file
  // only.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Simulation Start.\nODE properties: ");

  const std::string log = ReadFile(dir.File("Kestrum.log"));
  // The configuration follows its label without a second stamp, and [^\n]* keeps the match on that
  // one line. An ODE library built for single precision fails here.
  EXPECT_TRUE(Matches(log, kStamp + "Simulation Start\\.\n" + kStamp +
                               "ODE properties: ODE [^\n]*ODE_double_precision\n"))
      << log;

  // The values stand in the order of the SimulationParam enumerators. The loop below runs to
  // SP_Count, so a new parameter needs its start value at the same position in this array.
  const double expected[] = {0.005, 0,  0, 1, 0, 1, 0, 0.05235987755982988, 0.017453292519943295,
                             5000,  1.0};
  for (int i = 0; i < KestrumObject::SP_Count; ++i)
    EXPECT_DOUBLE_EQ(KestrumObject::GetParam(static_cast<KestrumObject::SimulationParam>(i)),
                     expected[i])
        << "parameter " << i;
  EXPECT_DOUBLE_EQ(KestrumObject::GetGlobalTimeStep(), 0.005);

  dWorldID world = KestrumObject::GetOdeWorldGlobal();
  // A fatal assertion, because the ODE calls that follow would dereference a null world.
  ASSERT_NE(world, nullptr);
  dVector3 gravity;
  dWorldGetGravity(world, gravity);
  EXPECT_DOUBLE_EQ(gravity[0], 0);
  EXPECT_DOUBLE_EQ(gravity[1], 0);
  EXPECT_DOUBLE_EQ(gravity[2], -9.80665);
  EXPECT_DOUBLE_EQ(dWorldGetERP(world), 0.7);
  EXPECT_DOUBLE_EQ(dWorldGetCFM(world), 1e-7);
  EXPECT_DOUBLE_EQ(dWorldGetLinearDamping(world), 0.5);
  EXPECT_DOUBLE_EQ(dWorldGetLinearDampingThreshold(world), 5);
  EXPECT_DOUBLE_EQ(dWorldGetAngularDamping(world), 0.5);
  EXPECT_DOUBLE_EQ(dWorldGetAngularDampingThreshold(world), 15.707963267948966);
  EXPECT_DOUBLE_EQ(dWorldGetContactMaxCorrectingVel(world), 0.3);
  EXPECT_DOUBLE_EQ(dWorldGetContactSurfaceLayer(world), 0.001);
  dSpaceID space = KestrumObject::GetOdeSpaceGlobal();
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(dSpaceGetClass(space), dSimpleSpaceClass);
  // ODE spaces are themselves geometries, which is what permits the cast. A null parent shows that
  // the global space is not nested in another one.
  EXPECT_EQ(dGeomGetSpace(reinterpret_cast<dGeomID>(space)), nullptr);

  // A second start truncates the log and replaces the world and the space.
  KestrumObject::SimLog("before restart\n");
  KestrumObject::Initialize();
  EXPECT_EQ(ReadFile(dir.File("Kestrum.log")).find("before restart"), std::string::npos);
  EXPECT_NE(KestrumObject::GetOdeWorldGlobal(), nullptr);
  EXPECT_NE(KestrumObject::GetOdeSpaceGlobal(), nullptr);
}

// A host whose processes share a folder names each process's log: the next start writes that file
// and leaves "Kestrum.log" as it was.
TEST(KestrumObjectLog, AHostMayNameTheLogFile) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  KestrumObject::SimLog("the default log\n");
  // The name takes effect at the next Initialize; the log that is already open keeps its file.
  LibraryLogFile::SetName("Kestrum-2of3.log");
  KestrumObject::Initialize();
  KestrumObject::SimLog("the named log\n");
  LibraryLogFile::SetName("Kestrum.log");
  // Both files are read before the last Initialize of this test, since that start truncates
  // "Kestrum.log" and would remove the text looked for here.
  EXPECT_NE(ReadFile(dir.File("Kestrum.log")).find("the default log"), std::string::npos);
  const std::string named = ReadFile(dir.File("Kestrum-2of3.log"));
  EXPECT_NE(named.find("Simulation Start."), std::string::npos) << named;
  EXPECT_NE(named.find("the named log"), std::string::npos) << named;
  EXPECT_EQ(named.find("the default log"), std::string::npos) << named;
  KestrumObject::Initialize();
}

TEST(KestrumObjectLog, TextsWithoutLineEndContinueTheLine) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  testing::internal::CaptureStdout();
  KestrumObject::SimLog("first part, ");
  KestrumObject::SimLog(std::string("second part\n"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "first part, second part\n");
  // The file is read while the log is still open, so this passes only if SimLog gets its text to
  // disk without waiting for the log to close.
  const std::string lines = LogAfterStart(dir);
  // The two calls share a line but each brings its own stamp, so the file has a stamp in the
  // middle of the line where the console has none.
  EXPECT_TRUE(Matches(lines, kStamp + "first part, " + kStamp + "second part\n")) << lines;
}

TEST(KestrumObjectLog, WarningsAndLevelChangesAreLoggedLines) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  testing::internal::CaptureStdout();
  // SimLogWarning adds both the "WARNING " prefix and the line end, so callers pass the bare text:
  // "0449" becomes "WARNING 0449\n".
  KestrumObject::SimLogWarning("0449");
  KestrumObject::SimLogWarning(std::string("0724: Humanoid.xml has not any configurations."));
  KestrumObject::SetSimulationLevel(2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING 0449\nWARNING 0724: Humanoid.xml has not any configurations.\n"
            "Simulation Level changed into: 2\n");
  EXPECT_EQ(KestrumObject::GetSimulationLevel(), 2);
  const std::string lines = LogAfterStart(dir);
  EXPECT_TRUE(Matches(lines, kStamp + "WARNING 0449\n" + kStamp +
                                 "WARNING 0724: Humanoid\\.xml has not any configurations\\.\n" +
                                 kStamp + "Simulation Level changed into: 2\n"))
      << lines;
}

TEST(KestrumObjectLog, EndSimulationClosesTheLog) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  KestrumObject::EndSimulation();
  EXPECT_FALSE(KestrumObject::GetSimLog().is_open());
  testing::internal::CaptureStdout();
  KestrumObject::SimLog("after the end\n");  // console only
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "after the end\n");
  // The match covers everything after the start lines, which also proves that the text sent after
  // the end did not reach the file.
  EXPECT_TRUE(Matches(LogAfterStart(dir), kStamp + "Simulation End\\.\n"));
}

TEST(KestrumObjectLog, FatalErrorEndsTheProcessWithStatusOne) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  // The statement runs in a child process, so the exit does not stop the test program. The pattern
  // is searched for in the child's stderr and need not cover the whole message.
  EXPECT_EXIT(KestrumObject::SimLogError("0415: list of the wrong length"),
              testing::ExitedWithCode(1), "\\[Kestrum Error\\] error: ERROR 0415: list");
  // The child wrote this line to the file in the shared work folder, where the parent can read it
  // after the child has ended.
  EXPECT_TRUE(Matches(LogAfterStart(dir), kStamp + "ERROR 0415: list of the wrong length\n"));
}

namespace {
// Writes to stderr because that is the stream EXPECT_EXIT compares, and returns on purpose to
// reach the code that runs after a handler.
void ReturningHandler(const std::string& text) { std::fprintf(stderr, "handled %s", text.c_str()); }
}  // namespace

TEST(KestrumObjectLog, FatalErrorHandlersCanBeReplaced) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();

  // A handler that returns still ends the process with status 1.
  EXPECT_EXIT(
      {
        KestrumObject::SetFatalErrorHandler(&ReturningHandler);
        KestrumObject::SimLogError("0560");
      },
      testing::ExitedWithCode(1), "handled ERROR 0560");

  // Set in the test process itself, unlike the handler above, which was set only in the child.
  // Throwing is what lets the error be caught here instead of ending the process.
  KestrumObject::SetFatalErrorHandler(&KestrumObject::ThrowingFatalErrorHandler);
  try {
    KestrumObject::SimLogError("0557");
    FAIL() << "no exception";
  } catch (const KestrumFatalError& e) {
    EXPECT_STREQ(e.what(), "ERROR 0557\n");
  }
  // The setter returns the handler it replaces, so this line checks that the throwing handler was
  // still in place and also takes it out before the next test.
  EXPECT_EQ(KestrumObject::SetFatalErrorHandler(nullptr),
            &KestrumObject::ThrowingFatalErrorHandler);
}

TEST(KestrumObjectParams, ParamsString) {
  // Each case sets the level and all three parameters, so no case depends on the one before it.
  // Any value other than zero counts as on: 0.5 gives "Yes" and -1 gives "On".
  struct Case {
    int level;
    double bodyStatic, bodyMoveable, avoidance;
    std::string expected;
  };
  // Ends right after the label, with no line end, because the number and its line end belong to
  // the level: for level 3 "Body can collide" follows "LEVEL: " directly.
  const std::string head = "Simulation parameters:\nLEVEL: ";
  const Case cases[] = {
      // As the facade leaves them after its initialisation.
      {1, 0, 0, 0,
       head + "1\nBody can collide with static objects: No\n"
              "Body can collide with moveable objects: No\nCollision avoidance: Off\n"},
      {2, 1, 0.5, -1,
       head + "2\nBody can collide with static objects: Yes\n"
              "Body can collide with moveable objects: Yes\nCollision avoidance: On\n"},
      {0, 0, 1, 0,
       head + "0\nBody can collide with static objects: No\n"
              "Body can collide with moveable objects: Yes\nCollision avoidance: Off\n"},
      // Levels other than 0, 1 and 2 print nothing after the label.
      {3, 0, 0, 1,
       head + "Body can collide with static objects: No\n"
              "Body can collide with moveable objects: No\nCollision avoidance: On\n"},
  };
  vantor::test::ScopedWorkDir dir;
  // SetSimulationLevel writes to the log, so the loop needs a started log in a folder of its own.
  KestrumObject::Initialize();
  for (const Case& c : cases) {
    KestrumObject::SetSimulationLevel(c.level);
    KestrumObject::SetParam(KestrumObject::SP_BodyCollidesWithStatic, c.bodyStatic);
    KestrumObject::SetParam(KestrumObject::SP_BodyCollidesWithMoveable, c.bodyMoveable);
    KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, c.avoidance);
    EXPECT_EQ(KestrumObject::GetParamsString(), c.expected) << "level " << c.level;
  }
}

namespace {
int g_renderCalls = 0;
void CountRender(void* data) {
  ++g_renderCalls;
  // Confirms that the callback receives the very pointer that was registered with it.
  EXPECT_EQ(*static_cast<int*>(data), 42);
}
}  // namespace

TEST(KestrumObjectParams, RenderCallsTheCallbackOnlyWithData) {
  KestrumObject::Render();  // nothing set
  KestrumObject::SetRenderCallback(&CountRender, nullptr);
  KestrumObject::Render();
  EXPECT_EQ(g_renderCalls, 0);
  int data = 42;
  KestrumObject::SetRenderCallback(&CountRender, &data);
  KestrumObject::Render();
  EXPECT_EQ(g_renderCalls, 1);
}

TEST(KestrumObjectTrees, DependencyTreeIsLoggedOnlyWithASimulation) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  KestrumObject::SimLogDependencyTree(nullptr);
  // No simulation exists yet, so a null argument gives the dump nothing to start from and not even
  // the heading is logged. Once one exists, null means the whole simulation.
  EXPECT_EQ(LogAfterStart(dir), "");

  nodetest::TestSimulation sim;
  // The simulation fixture deletes this node through the tree in its destructor, so the test must
  // not delete it.
  nodetest::TestNode* child =
      sim.Own(new nodetest::TestNode(KestrumNode::CT_StaticObject, "table"));
  KestrumNode::CleanUp();
  KestrumObject::SimLogDependencyTree(nullptr);
  std::ostringstream addrSim, addrChild, addrManager;
  // The dump prints the address of the KestrumNode part, which may differ from that of the whole
  // simulation object; the inner cast picks the same one.
  addrSim << static_cast<const void*>(static_cast<KestrumNode*>(&sim));
  addrManager << static_cast<const void*>(sim.TaskManagerNode());
  addrChild << static_cast<const void*>(child);
  const std::string rule(58, '=');
  const std::string logged = LogAfterStart(dir);
  // Cutting at "Printing" drops the stamp before the heading and whatever was logged earlier. The
  // rest must match exactly, with children one tab deeper than their parent.
  EXPECT_EQ(logged.substr(logged.find("Printing")),
            "Printing Dependency Tree...\n" + rule + "\nSimulation:MySim(" + addrSim.str() +
                ") {\n\tTaskManager:TaskManager(" + addrManager.str() + ") }\n" +
                "\tStaticObject:table(" + addrChild.str() + ") }\n" + rule + "\n");
}

TEST(KestrumObjectTrees, SpaceTreeNamesOwnersAndNesting) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  nodetest::TestSimulation sim;
  nodetest::TestNode* object =
      sim.Own(new nodetest::TestNode(KestrumNode::CT_StaticObject, "table"));
  KestrumNode::CleanUp();

  dSpaceID objectSpace = dSimpleSpaceCreate(KestrumObject::GetOdeSpaceGlobal());
  // Names the owning node and a label for the space, which the dump joins to "table
  // (StaticObject_space)". The sphere and the box get no such data and appear by address alone.
  ODEGeomUserData spaceData(object, "StaticObject_space");
  dGeomSetData(reinterpret_cast<dGeomID>(objectSpace), &spaceData);
  dGeomID anonymous = dCreateSphere(objectSpace, 1);
  dGeomID loose = dCreateBox(KestrumObject::GetOdeSpaceGlobal(), 1, 1, 1);

  std::stringstream out;
  // The dump has to replace what the stream holds, not append to it.
  out << "stale text";
  KestrumObject::GetOdeSpaceTreeStr(out, nullptr, 0);
  std::ostringstream a1, a2;
  a1 << static_cast<const void*>(anonymous);
  a2 << static_cast<const void*>(loose);
  // Geometries follow the space's index order (a simple space puts the newest first).
  ASSERT_EQ(dSpaceGetGeom(KestrumObject::GetOdeSpaceGlobal(), 0), loose);
  // The box was added to the global space after the object space and so comes first. Tabs follow
  // the nesting: none for the global space, one for its members, two for the sphere.
  EXPECT_EQ(out.str(), "Space: MySim (Simulation) [LVL: " +
                           std::to_string(dSpaceGetSublevel(KestrumObject::GetOdeSpaceGlobal())) +
                           "]\n" + "\tGeom: " + a2.str() + "\n" +
                           "\tSpace: table (StaticObject_space) [LVL: " +
                           std::to_string(dSpaceGetSublevel(objectSpace)) + "]\n" +
                           "\t\tGeom: " + a1.str() + "\n");
  // The user data is a local of this test while the space stays in the global space, so the
  // pointer is cleared before its target goes out of scope.
  dGeomSetData(reinterpret_cast<dGeomID>(objectSpace), nullptr);
}
