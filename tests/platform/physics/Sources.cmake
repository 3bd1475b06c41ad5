target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurableJointTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ContactTrackerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigidbodyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TriggerTrackerTest.cpp
)
