target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CameraAttachTo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraLookAt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraMouseOrbit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuNavigationCamera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MirrorCamera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OrbitMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OrbitArea.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleCameraController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeatherSounds.cpp
)
