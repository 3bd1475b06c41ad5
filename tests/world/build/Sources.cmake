target_sources(longhaul_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/WorldBuilderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorldMaterialsTest.cpp
)
