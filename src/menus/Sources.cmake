target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MenuChange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuEnable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuMusic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnSettingsEnable.cpp
)
