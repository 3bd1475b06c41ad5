target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SkyCycleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkyDrawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkyTest.cpp
)
