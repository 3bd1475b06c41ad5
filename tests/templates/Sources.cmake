target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TrailerTemplatesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TruckTemplatesTest.cpp
)
