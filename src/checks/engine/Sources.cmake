target_sources(checks PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CheckBlinker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CheckRecorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CheckSpawner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CheckSpinner.cpp
)
