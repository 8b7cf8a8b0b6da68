// How values cross between Java and the engine: handles, strings, unsigned 32-bit integers and
// native exceptions. Every wrapper includes these rules.

%include "enums.swg"
// An enumeration's values are compiled into its Java enum as constants, so no native function is
// exported to read them. The values given in these files are checked against the engine's when
// the wrappers are compiled (the static assertions beside each class's header).
%javaconst(1);
%include "stdint.i"
%apply unsigned int { std::uint32_t };

// Every native exception becomes a Java exception before the wrapper returns: a native exception
// must never unwind through the Java runtime. Index errors of the list types are
// IndexOutOfBoundsException, exhausted memory OutOfMemoryError, a length beyond what a list can
// hold IllegalArgumentException, every other standard exception (the engine's PelmoException
// among them) a java.lang.Exception carrying its text, and anything else UnknownError.
%exception {
  try {
    $action
  } catch (const std::out_of_range& e) {
    SWIG_JavaThrowException(jenv, SWIG_JavaIndexOutOfBoundsException, e.what());
    return $null;
  } catch (const std::length_error& e) {
    SWIG_JavaThrowException(jenv, SWIG_JavaIllegalArgumentException, e.what());
    return $null;
  } catch (const std::bad_alloc& e) {
    SWIG_JavaThrowException(jenv, SWIG_JavaOutOfMemoryError, e.what());
    return $null;
  } catch (const std::exception& e) {
    pelmo4djava::throwJavaException(jenv, e.what());
    return $null;
  } catch (...) {
    SWIG_JavaThrowException(jenv, SWIG_JavaUnknownError, "unknown native exception");
    return $null;
  }
}

%{
#include <new>
#include <stdexcept>
#include <string>
namespace pelmo4djava {
// Throws a java.lang.Exception with the text; a pending exception is kept as it is.
inline void throwJavaException(JNIEnv* jenv, const char* text) {
  jclass type = jenv->FindClass("java/lang/Exception");
  if (type != nullptr) jenv->ThrowNew(type, text);
}
}  // namespace pelmo4djava
%}

// Byte strings of the engine, crossing as Java Strings in the runtime's modified UTF-8.
namespace std {
%naturalvar string;
class string;
}

%typemap(jni) std::string, const std::string & "jstring"
%typemap(jtype) std::string, const std::string & "String"
%typemap(jstype) std::string, const std::string & "String"
%typemap(javain) std::string, const std::string & "$javainput"
%typemap(javaout) std::string, const std::string & { return $jnicall; }
%typemap(javadirectorin) std::string, const std::string & "$jniinput"
%typemap(javadirectorout) std::string, const std::string & "$javacall"

%typemap(in) std::string %{
  if (!$input) {
    SWIG_JavaThrowException(jenv, SWIG_JavaNullPointerException, "null std::string");
    return $null;
  }
  {
    const char* $1_chars = jenv->GetStringUTFChars($input, 0);
    if (!$1_chars) return $null;
    $1.assign($1_chars);
    jenv->ReleaseStringUTFChars($input, $1_chars);
  }
%}

%typemap(in) const std::string & %{
  if (!$input) {
    SWIG_JavaThrowException(jenv, SWIG_JavaNullPointerException, "null std::string");
    return $null;
  }
  const char* $1_chars = jenv->GetStringUTFChars($input, 0);
  if (!$1_chars) return $null;
  $*1_ltype $1_str($1_chars);
  $1 = &$1_str;
  jenv->ReleaseStringUTFChars($input, $1_chars);
%}

%typemap(out) std::string %{ $result = jenv->NewStringUTF($1.c_str()); %}
%typemap(out) const std::string & %{ $result = jenv->NewStringUTF($1->c_str()); %}

%typemap(typecheck) std::string, const std::string & = char *;

// A null reference argument stops the wrapper with a NullPointerException naming its type.
%typemap(in) SWIGTYPE & %{
  $1 = *($&1_ltype)&$input;
  if (!$1) {
    SWIG_JavaThrowException(jenv, SWIG_JavaNullPointerException, "$1_type reference is null");
    return $null;
  }
%}
