#pragma once
// Which Java methods the class of a director's Java object overrides, found with the Java
// runtime's class and method look-ups when a director is connected to its Java object. The base
// class and the methods' base identifiers are kept for the process once found; what was not
// found is looked up again at the next connect.
#include <jni.h>

#include <cstddef>

#include "CopyPolicy.h"

namespace pelmo4djava {

// A method that Java may implement: its name and signature, and its identifier in the Java base
// class (null until found).
struct DirectorMethod {
  VANTOR_DEFAULT_COPY_AND_MOVE(DirectorMethod);
  const char* name;
  const char* signature;
  jmethodID baseId;
};

// Called once a connect has set the director's Java object. Finds the base class baseName when
// baseClass is still null (keeping a global reference to it there), then, per method in order,
// its base identifier when still null, and sets overridden[i] to whether objectClass is a class
// derived from the base whose own look-up of the method gives another identifier; a pending Java
// exception left by that look-up is cleared. Stops at the first base class or base method not
// found (the flags of the methods not reached keep their values, the runtime's exception stays
// pending).
void findOverrides(JNIEnv* jenv, jclass objectClass, const char* baseName, jclass& baseClass,
                   DirectorMethod* methods, bool* overridden, std::size_t count);

}  // namespace pelmo4djava
