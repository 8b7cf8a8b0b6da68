/*
 * Compares two look-ups of the same method, one through the base class and one through the
 * object's class: an inherited method gives the same identifier both times, an override a
 * different one.
 */
#include "DirectorOverrides.h"

namespace pelmo4djava {

void findOverrides(JNIEnv* jenv, jclass objectClass, const char* baseName, jclass& baseClass,
                   DirectorMethod* methods, bool* overridden, std::size_t count) {
  if (baseClass == nullptr) {
    const jclass found = jenv->FindClass(baseName);
    if (found == nullptr) return;
    // FindClass returns a local reference, which ends with the native call; only a global one can
    // be kept for later connects.
    baseClass = static_cast<jclass>(jenv->NewGlobalRef(found));
  }
  const bool derived = !jenv->IsSameObject(baseClass, objectClass);
  for (std::size_t i = 0; i < count; ++i) {
    DirectorMethod& method = methods[i];
    if (method.baseId == nullptr) {
      method.baseId = jenv->GetMethodID(baseClass, method.name, method.signature);
      if (method.baseId == nullptr) return;
    }
    overridden[i] = false;
    if (derived) {
      const jmethodID own = jenv->GetMethodID(objectClass, method.name, method.signature);
      overridden[i] = own != method.baseId;
    }
    jenv->ExceptionClear();
  }
}

}  // namespace pelmo4djava
