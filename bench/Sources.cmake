target_sources(longhaul_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/HudBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobBoardBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuMapBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrefsBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoutineBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimulationBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrafficBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldBuildBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldSceneBench.cpp
)
