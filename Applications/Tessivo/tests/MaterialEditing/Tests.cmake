# Tests of the material, texture, shader, state-set and uniform panels and the material wizard:
# the conversions headless, the panels each on a private X display.
if(VANTOR_BUILD_TESTS)
  vantor_add_test_folder(TessivoMaterialEditingTests ${CMAKE_CURRENT_LIST_DIR} LIBS TessivoEditor)
  target_include_directories(TessivoMaterialEditingTests PRIVATE
    ${PROJECT_SOURCE_DIR}/CommonFiles/Kestrum/tests ${CMAKE_CURRENT_LIST_DIR}/../SceneGraphEditing
    ${CMAKE_CURRENT_LIST_DIR}/../Shell)
  tessivo_working_folder(${CMAKE_BINARY_DIR}/testrun/TessivoMaterialEditingTests)
endif()
