target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Accelerometer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputSubsystem.cpp
)
