target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RenderOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Screen.cpp
)
