target_sources(game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GroundShape.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MeshBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoadBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScatterBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionContent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StreamingZones.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TerrainBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrafficNetwork.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TunnelBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorldBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorldMaterials.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorldSite.cpp
)
