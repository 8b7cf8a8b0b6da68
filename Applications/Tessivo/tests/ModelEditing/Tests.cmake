# Tests of the simulation-model pages, panels and dialogs, each on a private X display.
if(VANTOR_BUILD_TESTS)
  vantor_add_test_folder(TessivoModelEditingTests ${CMAKE_CURRENT_LIST_DIR} LIBS TessivoEditor)
  target_include_directories(TessivoModelEditingTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../Shell
                                                             ${CMAKE_CURRENT_LIST_DIR}/../SceneGraphEditing)
  tessivo_working_folder(${CMAKE_BINARY_DIR}/testrun/TessivoModelEditingTests)
endif()
