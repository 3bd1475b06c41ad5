target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceConfigTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceRecordTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceScreenTapTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceScreenTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceSubsystemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamesServiceTest.cpp
)
