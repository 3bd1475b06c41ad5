target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FixedStepClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameLimiter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Routine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoutinePromise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoutineScheduler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Time.cpp
)
