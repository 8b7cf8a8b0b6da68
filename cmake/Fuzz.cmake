# The fuzz harness: one target per reader of outside files, each a LLVMFuzzerTestOneInput in
# <deliverable>/fuzz/ with its seed corpus in <deliverable>/fuzz/corpus/<target>/.
#
# VANTOR_FUZZ (clang only, off by default) builds the targets as libFuzzer programs and every
# library with coverage instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/fuzz.sh configures a build folder of its own with it). Without it the same sources link
# against a replay driver and run as ordinary programs. Either way CTest replays each corpus once,
# so every run checks the known bad inputs.
option(VANTOR_FUZZ "Build the fuzz targets as libFuzzer programs (clang)" OFF)
if(VANTOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VANTOR_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer ${VANTOR_NO_VPTR_CHECK})
  add_link_options(-fsanitize=address,undefined)
endif()

add_custom_target(vantor_fuzz_targets)

# vantor_add_fuzz_target(<name> <source> LIBS <libs...>)
# Builds <name> from <source> and registers the replay of corpus/<name>/ as the CTest test
# Fuzz.<name>.
function(vantor_add_fuzz_target name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(_dir ${source} DIRECTORY)
  set(_corpus ${_dir}/corpus/${name})
  add_executable(${name} ${source})
  vantor_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vantor_fuzz_support)
  add_dependencies(vantor_fuzz_targets ${name})
  set(_wd ${CMAKE_BINARY_DIR}/fuzzrun/${name})
  file(MAKE_DIRECTORY ${_wd})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/Data ${_wd}/Data SYMBOLIC)
  if(VANTOR_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(_replay -runs=0 ${_corpus})
  else()
    target_link_libraries(${name} PRIVATE vantor_fuzz_replay)
    set(_replay ${_corpus})
  endif()
  add_test(NAME Fuzz.${name} COMMAND ${name} ${_replay} WORKING_DIRECTORY ${_wd})
  set_tests_properties(Fuzz.${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()
