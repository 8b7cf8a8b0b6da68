# Builds the two layer probes of the Body layer: the one including a Foundation header must
# build, the one including a Scene header must fail because the header is not found.
function(build_probe target result_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

build_probe(KestrumLayerProbeAllowed allowed_result allowed_output)
if(NOT allowed_result EQUAL 0)
  message(FATAL_ERROR "The Body layer cannot include a Foundation header:\n${allowed_output}")
endif()
build_probe(KestrumLayerProbeRefused refused_result refused_output)
if(refused_result EQUAL 0)
  message(FATAL_ERROR "The Body layer included a Scene header")
endif()
# GCC's words, then clang's.
if(NOT refused_output MATCHES "Scene/SceneModel.h(: No such file or directory|' file not found)")
  message(FATAL_ERROR "The Scene probe failed for another reason:\n${refused_output}")
endif()
message(STATUS "Upward include refused")
