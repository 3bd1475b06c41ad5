target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CarFollowingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LanePathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficCarTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficGridTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficLaneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficLightTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficSpawnerTest.cpp
)
