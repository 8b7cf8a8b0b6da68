# Runs after the wrapper generator: gives the upcast wrappers their names of the form
# SWIG<Class>Upcast and the director's missing-object message its plain text, in the C++ wrappers
# (WRAP) and the Java files under DIR, gives the collision listener's connect its order and checks,
# then writes the absolute paths of the Java files, one per line, to OUT.
file(READ ${WRAP} text)
string(REGEX REPLACE "_([A-Za-z0-9]+)_1SWIGUpcast" "_SWIG\\1Upcast" text "${text}")
string(REGEX REPLACE "\"null upcall object in [^\"]*\"" "\"null upcall object\"" text "${text}")

# Replaces the text `old` of the generated wrappers by `new`; stops the build when the generator
# wrote no such text, so that a changed generator cannot leave the generated form in place.
function(replace_generated old new)
  string(FIND "${text}" "${old}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The generated wrappers hold no text\n${old}")
  endif()
  string(REPLACE "${old}" "${new}" replaced "${text}")
  set(text "${replaced}" PARENT_SCOPE)
endfunction()

# The collision listener's connect wrapper converts the handle's listener with a checked
# conversion and leaves a listener that is no director alone.
replace_generated(
  [=[  SwigDirector_CollisionListener *director = static_cast<SwigDirector_CollisionListener *>(obj);
  director->swig_connect_director(]=]
  [=[  SwigDirector_CollisionListener *director = dynamic_cast<SwigDirector_CollisionListener *>(obj);
  if (director) director->swig_connect_director(]=])

# A connect sets the director's Java object first, then finds the base class and its method,
# looking them up again at the next connect when they were not found (DirectorOverrides.h).
set(_connect "void SwigDirector_CollisionListener::swig_connect_director(")
string(FIND "${text}" "${_connect}" _start)
if(_start EQUAL -1)
  message(FATAL_ERROR "The generated wrappers hold no collision-listener connect")
endif()
string(SUBSTRING "${text}" ${_start} -1 _rest)
string(FIND "${_rest}" "\n}\n" _length)
math(EXPR _length "${_length} + 3")
string(SUBSTRING "${_rest}" 0 ${_length} _generated)
replace_generated("${_generated}"
  [=[void SwigDirector_CollisionListener::swig_connect_director(JNIEnv *jenv, jobject jself, jclass jcls, bool swig_mem_own, bool weak_global) {
  if (!swig_set_self(jenv, jself, swig_mem_own, weak_global)) return;
  static jclass baseclass = nullptr;
  static pelmo4djava::DirectorMethod methods[] = {
      {"collisionDetected", "(Lpelmo4d/SceneObject;Lpelmo4d/SceneObject;Lpelmo4d/Vect3;)V", nullptr}};
  bool overridden[1] = {swig_override[0]};
  pelmo4djava::findOverrides(jenv, jcls, "pelmo4d/CollisionListener", baseclass, methods,
                             overridden, 1);
  swig_override[0] = overridden[0];
}
]=])
file(WRITE ${WRAP} "${text}")

file(GLOB_RECURSE sources ${DIR}/*.java)
list(SORT sources)
foreach(source IN LISTS sources)
  file(READ ${source} text)
  string(REGEX REPLACE "([ .])([A-Za-z0-9]+)_SWIGUpcast\\(" "\\1SWIG\\2Upcast(" text "${text}")
  file(WRITE ${source} "${text}")
endforeach()
list(JOIN sources "\n" list)
file(WRITE ${OUT} "${list}\n")
