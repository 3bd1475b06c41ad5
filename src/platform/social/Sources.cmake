target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GamesService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceIcons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceSubsystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceWorker.cpp
)
