target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CabViewPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrivingCameraWorldTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainSceneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuNavigationCameraTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MirrorCameraTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OrbitMapTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleCameraControllerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeatherSoundsTest.cpp
)
