target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AchievementsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompanyStatsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeliverAreaTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeliveryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriverLevelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobOfferTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobPayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadMapTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenJobListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RepairAndGasTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RescueTruckTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetCityTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TruckDamageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WholeJobTest.cpp
)
