target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MenuMapBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuMapLabels.cpp
)
