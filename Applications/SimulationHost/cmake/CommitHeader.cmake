# Writes the header that names the commit the host is built from into OUTPUT:
#   cmake -DSOURCE_DIR=<work tree> -DOUTPUT=<header> -P CommitHeader.cmake
# The commit is git's short name of HEAD in SOURCE_DIR ("unknown" outside a git work tree or
# without git). The header is left untouched when it names that commit already, so that a build
# with no new commit compiles nothing again.
execute_process(COMMAND git rev-parse --short=12 HEAD WORKING_DIRECTORY "${SOURCE_DIR}"
                OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE _failed)
if(_failed OR NOT _commit MATCHES "^[0-9a-f]+$")
  set(_commit "unknown")
endif()
set(_text "// Written by the build: the commit the program is built from.\n#define VANTOR_SIM_VERSION \"${_commit}\"\n")
set(_old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUTPUT}" "${_text}")
endif()
