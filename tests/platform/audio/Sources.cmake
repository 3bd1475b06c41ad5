target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AudioClipTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioClipsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioDeviceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioSourceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioSubsystemTest.cpp
)
