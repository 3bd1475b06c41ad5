target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CustomTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavPercentageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrefsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RvToolsTest.cpp
)
