target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppLifecycleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StateHashTest.cpp
)
