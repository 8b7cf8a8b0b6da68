# Tests of the simulation-model pages, panels, dialogs and edits: the edits headless over a scene
# model built in the test, the windows each on a private X display.
if(VANTOR_BUILD_TESTS)
  vantor_add_test_folder(TessivoModelEditingTests ${CMAKE_CURRENT_LIST_DIR} LIBS TessivoEditor)
  target_include_directories(TessivoModelEditingTests PRIVATE
    ${PROJECT_SOURCE_DIR}/CommonFiles/Kestrum/tests ${CMAKE_CURRENT_LIST_DIR}/../SceneGraphEditing
    ${CMAKE_CURRENT_LIST_DIR}/../Shell)
  tessivo_working_folder(${CMAKE_BINARY_DIR}/testrun/TessivoModelEditingTests)
endif()
# The tasks page's scenarios are run by the simulation host.
if(VANTOR_BUILD_TESTS)
  target_compile_definitions(TessivoModelEditingTests PRIVATE VANTOR_SIM="$<TARGET_FILE:vantor-sim>")
  add_dependencies(TessivoModelEditingTests vantor-sim)
endif()
