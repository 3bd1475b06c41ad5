target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CabSounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DashboardButtons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Horan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Init.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavigationPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointerArrow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteGuidance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SteeringWheel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TiltIndicator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TouchControlIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TouchControlIcons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TouchControlLook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrailerCoupling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vdx_DashboardInputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vdx_MobileButtons.cpp
)
