# Tests of the scene-graph node panels and the paged level-of-detail conversion: the node
# operations run headless, the panels on a private X display each.
if(VANTOR_BUILD_TESTS)
  vantor_add_test_folder(TessivoSceneGraphTests ${CMAKE_CURRENT_LIST_DIR} LIBS TessivoEditor)
  target_include_directories(TessivoSceneGraphTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../Shell)
  tessivo_working_folder(${CMAKE_BINARY_DIR}/testrun/TessivoSceneGraphTests)
endif()
