# The folders the build is made of, in build order, and what each must register with CTest.
#
# A folder listed here that lacks its CMakeLists.txt stops the configure, and so does a missing
# dependency of a deliverable: a build never leaves a deliverable out silently. The one deliverable
# that can be switched off is the Java binding (VANTOR_JAVA_BINDING=OFF, for machines without a
# JDK); CI never switches it off, and the test Deliverables.EveryTestProgramIsRegistered then fails.
#
# VANTOR_EXPECTED_TESTS: "<folder>:<test program>" (a program, script or Java class that a test's
# command runs) or "<folder>:<Name>.*" (tests named "<Name>.<case>"); the test
# Deliverables.EveryTestProgramIsRegistered checks each has a test (cmake/check_registered_tests.py).

option(VANTOR_JAVA_BINDING
       "Build the engine's Java binding (needs the full JDK 17 with JAWT and SWIG)" ON)

set(VANTOR_DELIVERABLES)
set(VANTOR_EXPECTED_TESTS)

# vantor_deliverable(<folder> [TESTS <program or Name.*>...])
macro(vantor_deliverable folder)
  cmake_parse_arguments(_DELIVERABLE "" "" "TESTS" ${ARGN})
  list(APPEND VANTOR_DELIVERABLES ${folder})
  foreach(_test ${_DELIVERABLE_TESTS})
    list(APPEND VANTOR_EXPECTED_TESTS "${folder}:${_test}")
  endforeach()
endmacro()

# vantor_add_required_subdirectory(<folder>): add_subdirectory, or a configure error when the
# folder has no CMakeLists.txt.
function(vantor_add_required_subdirectory folder)
  get_filename_component(_dir ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT EXISTS ${_dir}/CMakeLists.txt)
    message(FATAL_ERROR "${_dir} has no CMakeLists.txt: the folder is part of the build and "
                        "cannot be left out")
  endif()
  add_subdirectory(${folder})
endfunction()

vantor_deliverable(CommonFiles/Platform TESTS
  PlatformAudioOutputTests PlatformAudioSourceTests PlatformCameraTests
  PlatformCharacterLoaderTests PlatformDisplayTests PlatformHapticDeviceTests
  PlatformImageOutputTests
  PlatformMessageBoxTests PlatformProcessTests PlatformSoundFileTests PlatformSyntheticInputTests
  PlatformThreadsTests PlatformWiiRemoteTests FuzzCharacterFile)
vantor_deliverable(CommonFiles/TestSupport TESTS TestSupportTests)
vantor_deliverable(Applications/CognitiveRunner TESTS CognitiveRunnerTests FuzzCognitiveModel)
vantor_deliverable(Applications/SampleForm)
vantor_deliverable(CommonFiles/Kestrum TESTS
  KestrumFoundationTests KestrumBodyTests KestrumSceneTests KestrumHumanTests KestrumMotionTests
  KestrumSimulationTests KestrumInterfaceUseTests KestrumReportMemoryTests KestrumLayers.*
  FuzzSimXml FuzzSceneFile FuzzPoseElement FuzzUserModelSenses FuzzTaskModelFile FuzzPostureFile
  FuzzScenarioFile FuzzWheelchairFile FuzzSimulationReport FuzzDesignReport
  FuzzInterfaceScenarioFile FuzzExpPosture FuzzReachLog FuzzHumanoid FuzzUserModel)
vantor_deliverable(Pelmo4D TESTS
  Pelmo4DTests TestMeshes.* TestSounds.* FuzzPelmoTextParsers FuzzEngineSceneFile)
vantor_deliverable(KIVEN TESTS KIVENTests FuzzSignSentence FuzzSentenceList)
vantor_deliverable(CommonFiles/Ravelin TESTS
  RavelinTests FuzzRavelinXmlTools FuzzInteractionModel FuzzInteractionModelList
  FuzzInterfaceList FuzzICF FuzzAnnotatedPhrases FuzzSpeechGrammar)
vantor_deliverable(CommonFiles/Populations TESTS PopulationsTests)
vantor_deliverable(Applications/SimulationHost TESTS SimulationHost.* SimulationHostTests)
vantor_deliverable(Applications/Tessivo TESTS
  TessivoShellTests TessivoSceneGraphTests TessivoModelEditingTests TessivoMaterialTests
  FuzzStateSetEntry)
vantor_deliverable(Pelmo4DForJava TESTS
  Pelmo4DForJavaPeerTests pelmo4d.BindingTest pelmo4d.CanvasSceneTest
  pelmo4d.CanvasInitFailureTest CheckExports.cmake)
vantor_deliverable(tools TESTS DataSetTests DataSet.*)
