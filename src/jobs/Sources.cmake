target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Achievements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompanyStats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeliverArea.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriverLevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobFunctions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobOffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobPayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenJobList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParkSpot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RepairAndGas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RescueTruck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetCity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TruckDamage.cpp
)
