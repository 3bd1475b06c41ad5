target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RainEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RainField.cpp
)
