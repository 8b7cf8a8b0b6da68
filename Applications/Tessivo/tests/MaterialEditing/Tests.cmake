# Tests of the material panels, the shader pages and the material wizard: the texture-unit search,
# the path translation and the material panel's conversions headless, the panels on a private X
# display each, filled from the sample images under Data/Tessivo/Textures.
if(VANTOR_BUILD_TESTS)
  vantor_add_test_folder(TessivoMaterialTests ${CMAKE_CURRENT_LIST_DIR} LIBS TessivoEditor)
  target_include_directories(TessivoMaterialTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../Shell
    ${CMAKE_CURRENT_LIST_DIR}/../SceneGraphEditing ${PROJECT_SOURCE_DIR}/CommonFiles/Kestrum/tests)
  tessivo_working_folder(${CMAKE_BINARY_DIR}/testrun/TessivoMaterialTests)
endif()
