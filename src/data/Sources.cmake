target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Custom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavPercentage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnOffPref.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Prefs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RvTools.cpp
)
