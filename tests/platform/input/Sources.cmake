target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AccelerometerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputTest.cpp
)
