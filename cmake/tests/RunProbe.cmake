# cmake -DNAME=<name> -DWORK=<folder> -DPROBE=<probe> -DEXPECT=<regex> [-DFAIL=ON]
#       [-DARGS=<a>|<b>...] -P RunProbe.cmake
# Configures the probe project (probe/) afresh in WORK/NAME with the given arguments and passes
# when the configure fails (FAIL=ON) or succeeds (otherwise) and its output matches EXPECT.
cmake_minimum_required(VERSION 3.25)
set(_build ${WORK}/${NAME})
file(REMOVE_RECURSE ${_build})
string(REPLACE "|" ";" _args "${ARGS}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/probe -B ${_build}
                        -DPROBE=${PROBE} ${_args}
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _status)
message("${_out}${_err}")
if(FAIL AND _status EQUAL 0)
  message(FATAL_ERROR "the configure succeeded; it should have failed")
elseif(NOT FAIL AND NOT _status EQUAL 0)
  message(FATAL_ERROR "the configure failed; it should have succeeded")
endif()
string(REGEX REPLACE "[ \n]+" " " _flat "${_out}${_err}")
if(NOT _flat MATCHES "${EXPECT}")
  message(FATAL_ERROR "the configure's output does not say: ${EXPECT}")
endif()
