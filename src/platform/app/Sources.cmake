target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppLifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppSubsystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberOption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StateHash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowEvents.cpp
)
