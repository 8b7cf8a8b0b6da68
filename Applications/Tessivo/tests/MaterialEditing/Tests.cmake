# Tests of the material panels: the texture-unit search and the path translation headless, the
# panels on a private X display each, filled from the sample images under Data/Tessivo/Textures.
if(VANTOR_BUILD_TESTS)
  vantor_add_test_folder(TessivoMaterialTests ${CMAKE_CURRENT_LIST_DIR} LIBS TessivoEditor)
  target_include_directories(TessivoMaterialTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../Shell
    ${CMAKE_CURRENT_LIST_DIR}/../SceneGraphEditing)
  tessivo_working_folder(${CMAKE_BINARY_DIR}/testrun/TessivoMaterialTests)
endif()
