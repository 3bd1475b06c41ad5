target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AutoShift.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clutch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Differential.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Drivetrain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FuelConsumption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Gearbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Retarder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Suspension.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TractionControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Tyre.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleSubsystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Wheel.cpp
)
