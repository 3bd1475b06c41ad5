target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AutoShiftTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClutchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrivetrainTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FuelConsumptionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GearboxTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuspensionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TractionControlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TyreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleSettingsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WheelTest.cpp
)
