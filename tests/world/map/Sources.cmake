target_sources(longhaul_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CityDestinationsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CityLayoutTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoadGraphTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RouteTemplateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorldMapTest.cpp
)
