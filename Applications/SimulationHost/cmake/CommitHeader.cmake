# Writes the header that names the build the host is made from into OUTPUT:
#   cmake -DSOURCE_DIR=<work tree> -DOUTPUT=<header> -P CommitHeader.cmake
# The version is git's short name of HEAD in SOURCE_DIR; a work tree with changes not committed
# (a tracked file changed, a file git does not ignore added) adds "-dirty-" and the start of a
# SHA-256 of those changes, so that such a build never passes for the commit's, nor for another
# state of the changes. Outside a git work tree (or without git) it is "sources-" and the start of
# a SHA-256 of the source files: two builds of one version are builds of the same sources. The
# header is left untouched when it names that version already, so that a build with nothing new
# compiles nothing again.
set(_version "")
execute_process(COMMAND git rev-parse --short=12 HEAD WORKING_DIRECTORY "${SOURCE_DIR}"
                OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE _failed)
if(NOT _failed AND _commit MATCHES "^[0-9a-f]+$")
  set(_version "${_commit}")
  # What differs from the commit: the changes of tracked files, and each file git does not know
  # and does not ignore, by its name and content.
  execute_process(COMMAND git diff HEAD --binary WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE _changes ERROR_QUIET RESULT_VARIABLE _diffFailed)
  execute_process(COMMAND git ls-files --others --exclude-standard WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE _added OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(_diffFailed)
    set(_changes "git diff failed")
  endif()
  if(NOT _added STREQUAL "")
    string(REPLACE "\n" ";" _added "${_added}")
    foreach(_file IN LISTS _added)
      set(_hash "")
      if(EXISTS "${SOURCE_DIR}/${_file}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${_file}")
        file(SHA256 "${SOURCE_DIR}/${_file}" _hash)
      endif()
      string(APPEND _changes "\nadded ${_file} ${_hash}")
    endforeach()
  endif()
  if(NOT _changes STREQUAL "")
    string(SHA256 _hash "${_changes}")
    string(SUBSTRING "${_hash}" 0 12 _hash)
    set(_version "${_version}-dirty-${_hash}")
  endif()
else()
  # The sources of the suite, by path and content; build folders left out.
  file(GLOB_RECURSE _sources RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.c" "${SOURCE_DIR}/*.hpp"
       "${SOURCE_DIR}/*.i" "${SOURCE_DIR}/*.cmake" "${SOURCE_DIR}/CMakeLists.txt")
  list(FILTER _sources EXCLUDE REGEX "^(build[^/]*|\\.[^/]*)/")
  list(SORT _sources)
  set(_all "")
  foreach(_file IN LISTS _sources)
    file(SHA256 "${SOURCE_DIR}/${_file}" _hash)
    string(APPEND _all "${_file} ${_hash}\n")
  endforeach()
  string(SHA256 _hash "${_all}")
  string(SUBSTRING "${_hash}" 0 12 _hash)
  set(_version "sources-${_hash}")
endif()
set(_text "// Written by the build: the version of the sources the program is built from.\n#define VANTOR_SIM_VERSION \"${_version}\"\n")
set(_old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUTPUT}" "${_text}")
endif()
