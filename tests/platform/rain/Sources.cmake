target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RainEffectTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RainFieldTest.cpp
)
