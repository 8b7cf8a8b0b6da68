# vantor_find_java_binding_dependencies(): finds what the Java binding needs, the full JDK 17
# (JNI with JAWT, javac, java) and SWIG 4.1 for Java, or stops the configure with a message that
# names what is missing. Only VANTOR_JAVA_BINDING=OFF builds without the binding.
macro(vantor_find_java_binding_dependencies)
  find_package(JNI 17 COMPONENTS AWT)
  find_package(Java 17 COMPONENTS Development Runtime)
  find_package(SWIG 4.1 COMPONENTS java)
  set(_java_missing)
  if(NOT JNI_FOUND)
    list(APPEND _java_missing "JNI 17 with JAWT (jni.h, jawt.h, libjawt.so)")
  endif()
  if(NOT Java_FOUND)
    list(APPEND _java_missing "javac and java 17")
  endif()
  if(NOT SWIG_FOUND)
    list(APPEND _java_missing "SWIG 4.1 with Java support")
  endif()
  if(_java_missing)
    string(REPLACE ";" ", " _java_missing "${_java_missing}")
    message(FATAL_ERROR
      "Pelmo4DForJava, the engine's Java binding, cannot be built: missing ${_java_missing}.\n"
      "Install the full JDK 17 and SWIG (openjdk-17-jdk and swig, as scripts/install-deps.sh does) "
      "and point JAVA_HOME at the JDK (/usr/lib/jvm/java-17-openjdk-amd64), or configure with "
      "-DVANTOR_JAVA_BINDING=OFF to build everything else without the binding.")
  endif()
endmacro()
