target_sources(game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CityAreas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CityBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CityBuildings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CityFurniture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CityGround.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CityMaterials.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CityMeshBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CityMeshes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CityPlan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NightGlow.cpp
)
