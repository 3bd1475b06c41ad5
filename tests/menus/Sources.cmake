target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/InGameMenuTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuMusicTest.cpp
)
