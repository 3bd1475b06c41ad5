target_sources(game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CityDestinations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CityLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoadCurve.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoadGraph.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RouteTemplate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorldMap.cpp
)
