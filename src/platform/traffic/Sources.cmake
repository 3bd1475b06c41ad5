target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CarFollowing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LanePath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficCar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficGiveWay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficGoRound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficLane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficLight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficObstacles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficSpawner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficWayAhead.cpp
)
