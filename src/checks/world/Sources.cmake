target_sources(checks PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ContactSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigPlacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteAutodrive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteFollower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SheetImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldDrive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldDriveCommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldViews.cpp
)
