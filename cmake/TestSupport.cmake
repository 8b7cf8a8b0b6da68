# vantor_add_test_folder(<name> <folder> [RECURSE] LIBS <libs...>
#                        [PCH <headers...> | REUSE_PCH <test program>] [FIXTURES <dir>]
#                        [PROPERTIES <CTest properties...>] [IMAGE_WRITERS <filter>])
# Builds every *.cpp of <folder> (with RECURSE, of its sub-folders too) into one test program and
# registers each test case with CTest, so every case runs in a process of its own (the core keeps
# one root and one world per process).
# Tests start in a working folder of their own under the build tree, with "Data" linked to the
# repository's Data folder; TEST_FIXTURES_DIR and VANTOR_SOURCE_DIR are compiled in.
# GoogleTest and the PCH headers (the heavy third-party headers the tests use) are precompiled
# once per test program, or taken over from another test program with the same compile settings
# (REUSE_PCH). PROPERTIES are set on every test case (for example a RESOURCE_LOCK that keeps the
# cases from running beside other tests that use the same outside resource).
# IMAGE_WRITERS (a GoogleTest filter, "Suite.Case:Suite.*") names the cases that save pictures
# through the engine library's image codec: OGRE 1.12's Codec_STBI hands the file that
# stb_image_write allocated with malloc to a MemoryDataStream, whose close frees it with delete[].
# AddressSanitizer cannot suppress that report for a frame, only switch its check off for a whole
# process: these cases alone run with alloc_dealloc_mismatch=0 (scripts/sanitize.sh leaves the check
# on for everything else). Without a sanitizer the setting has no effect.
function(vantor_add_test_folder name folder)
  cmake_parse_arguments(ARG "RECURSE" "FIXTURES;REUSE_PCH;IMAGE_WRITERS" "LIBS;PCH;PROPERTIES" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  endif()
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  vantor_warnings(${name})
  # Test programs are checks, not the product: optimised for debugging, which roughly halves their
  # compile time. Libraries and benchmarks keep the build type's optimisation.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-Og>)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vantor_test_support GTest::gtest_main GTest::gmock Threads::Threads)
  if(ARG_REUSE_PCH)
    target_precompile_headers(${name} REUSE_FROM ${ARG_REUSE_PCH})
  else()
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${ARG_PCH})
  endif()
  if(ARG_FIXTURES)
    target_compile_definitions(${name} PRIVATE TEST_FIXTURES_DIR="${ARG_FIXTURES}")
  endif()
  set(_wd ${CMAKE_BINARY_DIR}/testrun/${name})
  file(MAKE_DIRECTORY ${_wd})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/Data ${_wd}/Data SYMBOLIC)
  if(ARG_IMAGE_WRITERS)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${_wd} DISCOVERY_TIMEOUT 60
                         TEST_FILTER "-${ARG_IMAGE_WRITERS}"
                         PROPERTIES TIMEOUT 300 ${ARG_PROPERTIES})
    gtest_discover_tests(${name} WORKING_DIRECTORY ${_wd} DISCOVERY_TIMEOUT 60
                         TEST_FILTER "${ARG_IMAGE_WRITERS}"
                         PROPERTIES TIMEOUT 300 ${ARG_PROPERTIES} ENVIRONMENT_MODIFICATION
                           "ASAN_OPTIONS=string_append::alloc_dealloc_mismatch=0")
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${_wd} DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300 ${ARG_PROPERTIES})
  endif()
endfunction()

# The working folder of one check of a program: testrun/<kind>/<program> of the build.
function(_vantor_program_check_folder var kind program)
  set(_wd ${CMAKE_BINARY_DIR}/testrun/${kind}/${program})
  file(MAKE_DIRECTORY ${_wd})
  set(${var} ${_wd} PARENT_SCOPE)
endfunction()

# Checks that a program answers "--help" and "-h": its usage on standard output and status 0,
# without a display (so it opens no window) and without writing anything into its working
# folder (an empty one: it reads no data and starts no library). RESOURCE_LOCK names the lock of
# the tests that end or look for running copies of the program machine-wide, so that the running
# check is never taken for, or ended as, one of theirs.
function(vantor_add_help_test program)
  if(NOT VANTOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "" ${ARGN})
  _vantor_program_check_folder(_wd help ${program})
  add_test(NAME Help.${program}
           COMMAND sh -c "rm -rf ./* ./.[!.]* 2> /dev/null; env -u DISPLAY -u WAYLAND_DISPLAY $<TARGET_FILE:${program}> --help; echo long-$?; env -u DISPLAY -u WAYLAND_DISPLAY $<TARGET_FILE:${program}> -h > short.txt; echo short-$?; grep -c . short.txt > /dev/null && rm short.txt; echo left-$(ls -A | wc -l)"
           WORKING_DIRECTORY ${_wd})
  set_tests_properties(Help.${program} PROPERTIES
    PASS_REGULAR_EXPRESSION "^[Uu]sage: [^\n]*\n(.*\n)?long-0\nshort-0\nleft-0\n$")
  if(ARG_RESOURCE_LOCK)
    set_tests_properties(Help.${program} PROPERTIES RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
endfunction()

# Checks that a program started outside its run folder from a copy of its executable that lies in
# no build (and without VANTOR_BUILD) says which folder it needs and ends with status 1.
function(vantor_add_run_folder_test program)
  if(NOT VANTOR_BUILD_TESTS)
    return()
  endif()
  _vantor_program_check_folder(_wd runfolder ${program})
  add_test(NAME RunFolder.${program}
           COMMAND sh -c "rm -rf copy && mkdir copy && cp $<TARGET_FILE:${program}> copy/ && cd copy && env -u VANTOR_BUILD -u DISPLAY ./$<TARGET_FILE_NAME:${program}> one two; echo exit-$?"
           WORKING_DIRECTORY ${_wd})
  set_tests_properties(RunFolder.${program} PROPERTIES
    PASS_REGULAR_EXPRESSION "${program} needs a folder that holds [^\n]* folder\\): start it there, or set VANTOR_BUILD to the build folder\\.\nexit-1")
endfunction()
