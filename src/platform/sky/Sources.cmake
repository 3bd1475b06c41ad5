target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SkyCycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sky.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkyPattern.cpp
)
