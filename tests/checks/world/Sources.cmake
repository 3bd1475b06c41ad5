target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CheckSceneLayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardCorneringTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigPlacerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteAutodriveTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteCheckTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SheetImageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldDriveCommandLineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficDriveOutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldDriveTest.cpp
)
