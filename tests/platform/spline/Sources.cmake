target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CatmullRomSegmentTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SplineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SplineGeneratorTest.cpp
)
