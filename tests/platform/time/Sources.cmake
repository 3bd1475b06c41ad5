target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FixedStepClockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameLimiterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoutineSchedulerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoutineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeTest.cpp
)
