// A director's connection to its Java object, against a stand-in of the Java runtime's interface
// whose class and method look-ups can be made to fail: what the connect looks up (the base class
// and method, kept once found) and, through the binding's collision-listener wrappers, in which
// order, and that a listener that is no director is left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DirectorOverrides.h"
#include "physics/CollisionListener.h"

extern "C" {
// The binding's exported functions, called here directly as a Java runtime would call them. JNI
// writes an underscore of a Java name as _1, so new_1CollisionListener is new_CollisionListener.
jlong JNICALL Java_pelmo4d_Pelmo4DForJavaJNI_new_1CollisionListener(JNIEnv*, jclass);
void JNICALL Java_pelmo4d_Pelmo4DForJavaJNI_CollisionListener_1director_1connect(JNIEnv*, jclass,
                                                                                 jobject, jlong,
                                                                                 jboolean,
                                                                                 jboolean);
void JNICALL Java_pelmo4d_Pelmo4DForJavaJNI_CollisionListener_1change_1ownership(JNIEnv*, jclass,
                                                                                 jobject, jlong,
                                                                                 jboolean);
void JNICALL Java_pelmo4d_Pelmo4DForJavaJNI_delete_1CollisionListener(JNIEnv*, jclass, jlong);
}

namespace {

const char* const kBase = "pelmo4d/CollisionListener";

// The stand-in runtime: the Java base class, a class derived from it (the class of every Java
// object), look-ups that fail while told to, and a record of the calls. A reference to an object
// is the object itself, except the global reference to the base class.
struct FakeRuntime {
  // Never read: each byte only lends its address as a distinct non-null handle, so six bytes give
  // six handles that can be compared but not used as real Java objects.
  char objects[6] = {};
  bool classFound = true;
  bool methodFound = true;
  bool derivedOverrides = true;
  std::vector<std::string> calls;

  jclass base() { return reinterpret_cast<jclass>(&objects[0]); }
  jclass derived() { return reinterpret_cast<jclass>(&objects[1]); }
  // Differs from base() on purpose, so that a look-up through the kept global reference can be
  // told from one through the local reference.
  jclass global() { return reinterpret_cast<jclass>(&objects[2]); }
  jobject javaObject() { return reinterpret_cast<jobject>(&objects[3]); }
  jmethodID inBase() { return reinterpret_cast<jmethodID>(&objects[4]); }
  jmethodID inDerived() { return reinterpret_cast<jmethodID>(&objects[5]); }
};
// JNI functions are plain function pointers without room for user data, so the functions below
// reach the current test's state through these two pointers.
FakeRuntime* runtime = nullptr;
JNIEnv* runtimeEnv = nullptr;

jclass JNICALL findClass(JNIEnv*, const char* name) {
  runtime->calls.push_back(std::string("FindClass ") + name);
  return runtime->classFound && std::strcmp(name, kBase) == 0 ? runtime->base() : nullptr;
}
// Only the base class gets a new handle. The record names it separately, which tells keeping the
// class from referencing the Java object.
jobject JNICALL newGlobalRef(JNIEnv*, jobject object) {
  runtime->calls.push_back(object == runtime->base() ? "NewGlobalRef base" : "NewGlobalRef");
  return object == runtime->base() ? runtime->global() : object;
}
jweak JNICALL newWeakGlobalRef(JNIEnv*, jobject object) {
  runtime->calls.push_back("NewWeakGlobalRef");
  return object;
}
void JNICALL deleteGlobalRef(JNIEnv*, jobject) { runtime->calls.push_back("DeleteGlobalRef"); }
void JNICALL deleteWeakGlobalRef(JNIEnv*, jweak) {
  runtime->calls.push_back("DeleteWeakGlobalRef");
}
// Local references are not recorded, so the expected call lists hold none of them.
jobject JNICALL newLocalRef(JNIEnv*, jobject object) { return object; }
void JNICALL deleteLocalRef(JNIEnv*, jobject) {}
// Maps the global reference back to the base class before comparing, as two references to one
// object count as the same. With global() and base() both sides become objects[0], so the base
// class does not count as derived.
jboolean JNICALL isSameObject(JNIEnv*, jobject a, jobject b) {
  const auto same = [](jobject x) { return x == runtime->global() ? runtime->base() : x; };
  return same(a) == same(b) ? JNI_TRUE : JNI_FALSE;
}
jclass JNICALL getObjectClass(JNIEnv*, jobject) {
  runtime->calls.push_back("GetObjectClass");
  return runtime->derived();
}
// Only a look-up through the global reference is recorded as "base"; one through the local base()
// would show as "own" and break the expected lists. With derivedOverrides false both look-ups
// return inBase(), as for an inherited method.
jmethodID JNICALL getMethodID(JNIEnv*, jclass type, const char* name, const char*) {
  const bool inBase = type == runtime->global();
  runtime->calls.push_back(std::string("GetMethodID ") + (inBase ? "base " : "own ") + name);
  if (!runtime->methodFound || std::strcmp(name, "collisionDetected") != 0) return nullptr;
  return inBase || !runtime->derivedOverrides ? runtime->inBase() : runtime->inDerived();
}
void JNICALL exceptionClear(JNIEnv*) {}
jint JNICALL getJavaVM(JNIEnv*, JavaVM** vm);

// Reports every thread as attached and hands out the fixture's environment, whichever thread asks.
jint JNICALL getEnv(JavaVM*, void** env, jint) {
  *env = runtimeEnv;
  return JNI_OK;
}
jint JNICALL attachCurrentThread(JavaVM*, void** env, void*) {
  *env = runtimeEnv;
  return JNI_OK;
}
jint JNICALL detachCurrentThread(JavaVM*) { return JNI_OK; }

// These two live as long as the process, while the environment and its function table belong to
// the fixture and are replaced for each test.
JNIInvokeInterface_ vmTable{};
JavaVM vm{};
jint JNICALL getJavaVM(JNIEnv*, JavaVM** out) {
  *out = &vm;
  return JNI_OK;
}

class DirectorConnectTest : public testing::Test {
 protected:
  void SetUp() override {
    runtime = &fake;
    runtimeEnv = &env;
    // Entries not set here stay null from the table's initialisation, so a JNI function the tests
    // do not foresee crashes instead of passing unnoticed.
    table.FindClass = findClass;
    table.NewGlobalRef = newGlobalRef;
    table.NewWeakGlobalRef = newWeakGlobalRef;
    table.DeleteGlobalRef = deleteGlobalRef;
    table.DeleteWeakGlobalRef = deleteWeakGlobalRef;
    table.NewLocalRef = newLocalRef;
    table.DeleteLocalRef = deleteLocalRef;
    table.IsSameObject = isSameObject;
    table.GetObjectClass = getObjectClass;
    table.GetMethodID = getMethodID;
    table.ExceptionClear = exceptionClear;
    table.GetJavaVM = getJavaVM;
    env.functions = &table;
    vmTable.GetEnv = getEnv;
    vmTable.AttachCurrentThread = attachCurrentThread;
    vmTable.DetachCurrentThread = detachCurrentThread;
    vm.functions = &vmTable;
  }
  void TearDown() override {
    // The fixture is about to be destroyed; a late call then meets a null pointer, not the remains
    // of an old test.
    runtime = nullptr;
    runtimeEnv = nullptr;
  }

  // Works on the fixture's own class and method entries, which start empty in each test, so the
  // outcome does not depend on what the binding has already kept in this process.
  void findOverrides(jclass objectClass) {
    pelmo4djava::findOverrides(&env, objectClass, kBase, baseClass, methods, overridden, 1);
  }
  jlong newListener() { return Java_pelmo4d_Pelmo4DForJavaJNI_new_1CollisionListener(&env, {}); }
  // With weakGlobal false, memOwn decides how the listener holds the Java object: the first test
  // expects a global reference for true and a weak one for false.
  void connect(jlong listener, bool memOwn, bool weakGlobal) {
    Java_pelmo4d_Pelmo4DForJavaJNI_CollisionListener_1director_1connect(
        &env, {}, fake.javaObject(), listener, memOwn ? JNI_TRUE : JNI_FALSE,
        weakGlobal ? JNI_TRUE : JNI_FALSE);
  }
  void changeOwnership(jlong listener, bool take) {
    Java_pelmo4d_Pelmo4DForJavaJNI_CollisionListener_1change_1ownership(
        &env, {}, fake.javaObject(), listener, take ? JNI_TRUE : JNI_FALSE);
  }
  void deleteListener(jlong listener) {
    Java_pelmo4d_Pelmo4DForJavaJNI_delete_1CollisionListener(&env, {}, listener);
  }

  FakeRuntime fake;
  JNINativeInterface_ table{};
  JNIEnv env{};
  jclass baseClass = nullptr;
  pelmo4djava::DirectorMethod methods[1] = {{"collisionDetected", "()V", nullptr}};
  bool overridden[1] = {false};
};

// A listener of the engine's own, no director.
class PlainListener : public Pelmo::CollisionListener {
 public:
  void collisionDetected(Pelmo::SceneObject*, Pelmo::SceneObject*, const Pelmo::Vect3&) override {}
  // Zeroed space behind the listener's own part: code that took the object for a larger director
  // and wrote to it would leave a trace here.
  char room[64] = {};
};

}  // namespace

// First in this program: the connect's look-ups are kept by the process from the first connect.
TEST_F(DirectorConnectTest, ConnectSetsTheJavaObjectFirstAndLooksUpAgainAfterAFailure) {
  const jlong first = newListener();
  fake.classFound = false;
  connect(first, true, false);
  // NewGlobalRef for the Java object comes before FindClass, so the object is set even though the
  // look-up then fails. No GetMethodID follows, as the missing class ends the look-ups.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"GetObjectClass", "NewGlobalRef",
                                                  std::string("FindClass ") + kBase}));
  // A second connect of the connected listener changes nothing and looks nothing up.
  fake.classFound = true;
  fake.calls.clear();
  // Both flags are the opposite of the first connect's, so replacing the held reference would show
  // up as further calls.
  connect(first, false, true);
  EXPECT_EQ(fake.calls, std::vector<std::string>{"GetObjectClass"});

  const jlong second = newListener();
  fake.calls.clear();
  connect(second, false, false);
  // The failed connect kept no class, so FindClass runs again. Once found, the base class gets its
  // global reference before the method is looked up, first in the base and then in the object's
  // class.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{
                            "GetObjectClass", "NewWeakGlobalRef", std::string("FindClass ") + kBase,
                            "NewGlobalRef base", "GetMethodID base collisionDetected",
                            "GetMethodID own collisionDetected"}));

  fake.calls.clear();
  deleteListener(first);
  deleteListener(second);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{
                            "GetObjectClass", "GetMethodID own swigDirectorDisconnect",
                            "DeleteGlobalRef", "GetObjectClass",
                            "GetMethodID own swigDirectorDisconnect", "DeleteWeakGlobalRef"}));
}

TEST_F(DirectorConnectTest, ConnectAndOwnershipLeaveAListenerThatIsNoDirectorAlone) {
  PlainListener plain;
  // The cast to the base class comes first, so that the handle holds the address of the
  // CollisionListener part, whatever the layout of the derived class.
  const jlong handle = reinterpret_cast<jlong>(static_cast<Pelmo::CollisionListener*>(&plain));
  connect(handle, true, false);
  changeOwnership(handle, false);
  changeOwnership(handle, true);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(fake.calls.empty()) << fake.calls.front();
  // Both strings are built with an explicit length; otherwise they would end at the first zero
  // byte and compare nothing.
  EXPECT_EQ(std::string(plain.room, sizeof plain.room), std::string(sizeof plain.room, '\0'));
}

TEST_F(DirectorConnectTest, OverridesAreThoseOfADerivedClassWithItsOwnMethod) {
  findOverrides(fake.derived());
  // The object's class gives objects[5] and the base objects[4]; the identifiers differ, so the
  // method counts as overridden.
  EXPECT_TRUE(overridden[0]);
  EXPECT_EQ(baseClass, fake.global());
  EXPECT_EQ(methods[0].baseId, fake.inBase());
  // A later look-up asks only the object's class.
  fake.calls.clear();
  // The class is still a derived one, but its look-up now gives the base's identifier: being
  // derived alone does not set the flag.
  fake.derivedOverrides = false;
  findOverrides(fake.derived());
  EXPECT_FALSE(overridden[0]);
  EXPECT_EQ(fake.calls, std::vector<std::string>{"GetMethodID own collisionDetected"});
  // An object of the base class itself overrides nothing and is not asked.
  fake.calls.clear();
  // Set beforehand, so that the false below must have been written by the call.
  overridden[0] = true;
  findOverrides(fake.base());
  EXPECT_FALSE(overridden[0]);
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(DirectorConnectTest, AMissingBaseMethodKeepsTheFlagAndIsLookedUpAgain) {
  fake.methodFound = false;
  overridden[0] = true;
  findOverrides(fake.derived());
  // The look-up returns at the missing base method before it resets the flag, so the value set
  // above survives.
  EXPECT_TRUE(overridden[0]);
  EXPECT_EQ(methods[0].baseId, nullptr);
  fake.methodFound = true;
  fake.derivedOverrides = false;
  fake.calls.clear();
  findOverrides(fake.derived());
  EXPECT_FALSE(overridden[0]);
  // No FindClass here: the base class was kept by the failed call, and only the method identifier
  // was still null.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"GetMethodID base collisionDetected",
                                                  "GetMethodID own collisionDetected"}));
}
