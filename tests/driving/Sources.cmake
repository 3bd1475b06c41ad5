target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CabSoundsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DashboardButtonsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InitTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavigationPathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteGuidanceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartSequenceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrailerCouplingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vdx_DashboardInputsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vdx_MobileButtonsTest.cpp
)
