# Checks the native functions the binding's library exports to Java: per wrapped class, as many as
# the binding declares (its constructors, destructor, upcast and every member and variant), and
# nothing else. An enumeration's values are Java constants, so they add no export.
#
# usage: cmake -DNM=<nm> -DLIB=<libPelmo4DForJava.so> -P CheckExports.cmake
set(expected
  SceneObject=89 PelmoViewer=67 PelmoScene=43 CameraObject=33 LightObject=21 Vect3=16
  CollisionInfo=15 Color3=13 BBox=10 AnimatedObject=7 Rotation=6 AnimationTrack=5
  CollisionListener=5 PathObject=4 Pelmo4DCanvasPeer=4 UserInputHandler=4 ClipTrack=3
  BoneSplineTrack=2 NavigationController=2 AudioFile=1
  StringVector=11 FloatVector=11 Vect3Vector=11 SceneObjectVector=11 CameraObjectVector=11
  LightObjectVector=11 PathObjectVector=11 AnimatedObjectVector=11
  module=1 canvas=1)
set(total 440)

execute_process(COMMAND ${NM} -D --defined-only ${LIB} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not list the symbols of ${LIB}")
endif()
string(REGEX MATCHALL "[ \t]T[ \t]+Java_[A-Za-z0-9_]+" exports "${symbols}")

# The class of an export: the wrapped class its name starts with once "new_1", "delete_1" and the
# upcast's "SWIG...Upcast" are taken off; the module initialisation and the canvas's paint
# function count apart.
set(classes)
set(count 0)
foreach(line IN LISTS exports)
  string(REGEX REPLACE ".*(Java_[A-Za-z0-9_]+)$" "\\1" name "${line}")
  math(EXPR count "${count} + 1")
  if(name STREQUAL "Java_pelmo4dforjava_Pelmo4DCanvas_nativePaint")
    set(class canvas)
  elseif(name MATCHES "^Java_pelmo4d_Pelmo4DForJavaJNI_swig_1module_1init$")
    set(class module)
  elseif(name MATCHES "^Java_pelmo4d_Pelmo4DForJavaJNI_SWIG([A-Za-z0-9]+)Upcast$")
    set(class ${CMAKE_MATCH_1})
  elseif(name MATCHES "^Java_pelmo4d_Pelmo4DForJavaJNI_(new_1|delete_1)?([A-Za-z0-9]+)")
    set(class ${CMAKE_MATCH_2})
  else()
    set(class "unknown (${name})")
  endif()
  list(APPEND classes "${class}")
endforeach()

set(faults)
foreach(entry IN LISTS expected)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 class)
  list(GET pair 1 want)
  set(have 0)
  foreach(c IN LISTS classes)
    if(c STREQUAL class)
      math(EXPR have "${have} + 1")
    endif()
  endforeach()
  if(NOT have EQUAL want)
    list(APPEND faults "${class}: ${have} exports, ${want} expected")
  endif()
  list(REMOVE_ITEM classes "${class}")
endforeach()
list(REMOVE_DUPLICATES classes)
foreach(c IN LISTS classes)
  list(APPEND faults "exports of no wrapped class: ${c}")
endforeach()
if(NOT count EQUAL total)
  list(APPEND faults "${count} exports in all, ${total} expected")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The library's exports differ:\n  ${text}")
endif()
message(STATUS "${count} exports, as many per class as declared")
